// Files with restart markers, decoded in bands on several threads, against djpeg: the
// same pixels for every sampling, size and decoding option, the DCT-scaled reads of
// previews included; files the bands do not take read as before; damaged intervals give
// the messages of one decode of the whole file.
#include "codecs/jpeg_codec.h"
#include "codecs/jpeg_options.h"
#include "codecs/jpeg_restart_split.h"
#include "jpeg_tiff_test_helpers.h"

#include <algorithm>
#include <cstring>
#include <thread>

void SimulateInterrupt();

namespace {
using namespace jttest;
using testsupport::ImConvert;
using testsupport::ReadFile;
using testsupport::WriteFile;

class JpegBands : public ::testing::Test {
  protected:
    static inline std::string dir, source, odd, small;
    static void SetUpTestSuite() {
        dir = testsupport::TempDir("jpeg-bands");
        source = dir + "/source.ppm";
        odd = dir + "/odd.ppm";
        small = dir + "/small.ppm";
        // Textured, so that every interval holds real entropy-coded data.
        Tool(ImConvert() + " rose: -resize 1200x900! -seed 5 -attenuate 0.3 +noise Gaussian " + Q(source));
        Tool(ImConvert() + " rose: -resize 1203x901! " + Q(odd));
        Tool(ImConvert() + " rose: -resize 300x200! " + Q(small));
    }
    CodecTestState state;
    DIBImage image;

    static std::string Make(const std::string& name, const std::string& cjpegArgs,
                            const std::string& from) {
        std::string path = dir + "/" + name + ".jpg";
        Tool("cjpeg " + cjpegArgs + " -outfile " + Q(path) + " " + Q(from));
        return path;
    }

    std::vector<uint8_t> Djpeg(const std::string& path, const std::string& args, int& w, int& h,
                               std::string* warnings = nullptr) {
        std::string out = dir + "/djpeg.pnm";
        std::string command = "djpeg " + args + " -outfile " + Q(out) + " " + Q(path);
        std::string err;
        // 2: the library warned (the picture is written all the same).
        const int status = testsupport::Run(command + " 2>&1", &err);
        EXPECT_TRUE(status == 0 || status == 2) << command;
        if (warnings) *warnings = err;
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(ReadPnm(out, w, h, rgb)) << command;
        return rgb;
    }

    bool Read(const std::string& path) { return ReadAs(JpegCodec::Read, image, path); }

    void ExpectSameAsDjpeg(const std::string& path, const std::string& djpegArgs) {
        SCOPED_TRACE(djpegArgs);
        int w = 0, h = 0;
        const std::vector<uint8_t> expected = Djpeg(path, djpegArgs, w, h);
        ASSERT_TRUE(Read(path));
        EXPECT_EQ(image.Width(), w);
        EXPECT_EQ(image.Height(), h);
        EXPECT_TRUE(ImageRgb(image) == expected) << "pixels differ from djpeg " << djpegArgs;
        EXPECT_TRUE(ShownTexts().empty());
    }

    // Going on after the warning: djpeg's pixels, and its first warning as the one
    // question (none when it does not warn). True when djpeg warned.
    bool ExpectGoingOnAsDjpeg(const std::string& path) {
        int w = 0, h = 0;
        std::string warnings;
        const std::vector<uint8_t> expected = Djpeg(path, "-ppm", w, h, &warnings);
        const std::string first = warnings.substr(0, warnings.find('\n'));
        steering::ClearShownMessageBoxes();
        steering::ClearMessageBoxAnswers();
        steering::QueueMessageBoxAnswer(IDNO);
        EXPECT_TRUE(Read(path));
        EXPECT_TRUE(ImageRgb(image) == expected);
        if (first.empty())
            EXPECT_TRUE(ShownTexts().empty());
        else
            EXPECT_EQ(ShownTexts(), std::vector<std::string>{first + ".\nAbort decompression?"});
        steering::ClearMessageBoxAnswers();
        return !first.empty();
    }

    static std::vector<size_t> RestartMarkers(const std::vector<uint8_t>& bytes) {
        std::vector<size_t> at;
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] >= 0xD0 && bytes[i + 1] <= 0xD7) at.push_back(i);
        return at;
    }

    static bool Splits(const std::string& path) {
        const std::vector<uint8_t> bytes = ReadFile(path);
        auto layout = JpegCodec::detail::FindRestartIntervals(bytes.data(), bytes.size());
        return layout && JpegCodec::detail::PlanRestartBands(*layout, 4, true).size() >= 2;
    }
};

// Decoding options of the Normal set, with the djpeg switches that ask for the same.
const struct {
    const char* name;
    void (*set)(JpegDecodeSet&);
    const char* djpeg;
} kOptions[] = {
    {"defaults", [](JpegDecodeSet&) {}, "-ppm"},
    {"scale 1/2", [](JpegDecodeSet& s) { s.denom = 2; }, "-ppm -scale 1/2"},
    {"scale 1/4", [](JpegDecodeSet& s) { s.denom = 4; }, "-ppm -scale 1/4"},
    {"scale 1/8", [](JpegDecodeSet& s) { s.denom = 8; }, "-ppm -scale 1/8"},
    {"fast upsampling", [](JpegDecodeSet& s) { s.fastUpsampling = 1; }, "-ppm -nosmooth"},
    {"integer fast", [](JpegDecodeSet& s) { s.dctMethod = 1; }, "-ppm -dct fast"},
    {"floating point", [](JpegDecodeSet& s) { s.dctMethod = 2; }, "-ppm -dct float"},
    {"grey", [](JpegDecodeSet& s) { s.loadGray = 1; }, "-pnm -grayscale"},
    {"grey at 1/4 without smoothing",
     [](JpegDecodeSet& s) {
         s.loadGray = 1;
         s.denom = 4;
         s.fastUpsampling = 1;
     },
     "-pnm -grayscale -scale 1/4 -nosmooth"},
};

TEST_F(JpegBands, EveryFileAndOptionDecodesAsDjpegDoes) {
    const struct {
        const char* name;
        const char* args;
        const std::string& from;
        bool splits;
    } files[] = {
        {"rows-420", "-sample 2x2 -restart 1", source, true},
        {"two-rows-422", "-sample 2x1 -restart 2", source, true},
        {"rows-444", "-sample 1x1 -restart 1", source, true},
        {"rows-440", "-sample 1x2 -restart 1", source, true},
        {"rows-grey", "-grayscale -restart 1", source, true},
        {"rows-optimised", "-optimize -quality 95 -restart 1", source, true},
        {"odd-size-420", "-sample 2x2 -restart 1", odd, true},
        {"odd-size-444", "-sample 1x1 -restart 3", odd, true},
        // 75 MCUs a row: 25 blocks make three intervals a row; 7 blocks meet a row's end
        // every 7 rows; 149 blocks, too seldom to cut the picture in two.
        {"third-rows", "-sample 2x2 -restart 25B", source, true},
        {"seven-blocks", "-sample 2x2 -restart 7B", source, true},
        {"149-blocks", "-sample 2x2 -restart 149B", source, false},
        {"no-restarts", "-sample 2x2", source, false},
        {"progressive", "-progressive -restart 1", source, false},
        {"arithmetic", "-arithmetic -restart 1", source, false},
        {"small", "-restart 1", small, true}, // splits, but too small to pay for threads
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = Make(f.name, f.args, f.from);
        EXPECT_EQ(Splits(path), f.splits);
        for (const auto& o : kOptions) {
            SCOPED_TRACE(o.name);
            JpegDecodeSet set;
            o.set(set);
            StoreJpegDecodeSet(kJpegSetNormal, set);
            settings.JpegDecompressionSetup = kJpegSetNormal;
            ExpectSameAsDjpeg(path, o.djpeg);
        }
    }
}

// The quiet read of previews and contact sheets picks its DCT scale from the box.
TEST_F(JpegBands, PreviewsAtEachScaleDecodeAsDjpegDoes) {
    const struct {
        int box[2];
        const char* scale;
    } cases[] = {{{1200, 900}, "1/1"}, {{600, 450}, "1/2"}, {{300, 225}, "1/4"}, {{150, 113}, "1/8"}};
    for (const char* sampling : {"2x2", "1x1"}) {
        const std::string path = Make(std::string("preview-") + sampling,
                                      "-restart 1 -sample " + std::string(sampling), source);
        for (int grey : {0, 1}) {
            settings.ImagePreviewGray = grey;
            for (const auto& c : cases) {
                SCOPED_TRACE(sampling + std::string(grey ? " grey " : " ") + c.scale);
                int w = 0, h = 0;
                const std::vector<uint8_t> expected =
                    Djpeg(path,
                          std::string(grey ? "-pnm -grayscale" : "-ppm") +
                              " -dct fast -nosmooth -scale " + c.scale,
                          w, h);
                FILE* stream = std::fopen(path.c_str(), "rb");
                ASSERT_NE(stream, nullptr);
                EXPECT_EQ(JpegCodec::ReadPreview(image, stream, c.box[0], c.box[1]), 0);
                std::fclose(stream);
                EXPECT_EQ(image.Width(), w);
                EXPECT_EQ(image.Height(), h);
                EXPECT_TRUE(ImageRgb(image) == expected);
            }
        }
    }
    EXPECT_TRUE(ShownTexts().empty());
}

// jpegtran adds restart markers without touching the coefficients: the file with them
// decodes to the pixels of the file without, here for CMYK, which djpeg cannot write.
TEST_F(JpegBands, CmykWithRestartsReadsAsWithout) {
    const std::string plain = dir + "/cmyk.jpg", marked = dir + "/cmyk-rst.jpg";
    Tool(ImConvert() + " " + Q(source) + " -colorspace CMYK -quality 90 " + Q(plain));
    Tool("jpegtran -restart 1 -outfile " + Q(marked) + " " + Q(plain));
    ASSERT_TRUE(Splits(marked));
    for (int grey : {0, 1}) {
        SCOPED_TRACE(grey);
        JpegDecodeSet set;
        set.loadGray = grey;
        StoreJpegDecodeSet(kJpegSetNormal, set);
        settings.JpegDecompressionSetup = kJpegSetNormal;
        ASSERT_TRUE(Read(plain));
        const std::vector<uint8_t> expected = ImageRgb(image);
        ASSERT_TRUE(Read(marked));
        EXPECT_TRUE(ImageRgb(image) == expected);
    }
    EXPECT_TRUE(ShownTexts().empty());
}

// Damage inside the intervals: the one question, the pixels of going on, the failure of
// aborting and the quiet read's result are those of one decode of the whole file.
TEST_F(JpegBands, DamagedIntervalsGiveTheMessagesOfTheWholeFile) {
    const std::string good = Make("damage-source", "-sample 2x2 -restart 1", source);
    const std::vector<uint8_t> bytes = ReadFile(good);
    const std::vector<size_t> markers = RestartMarkers(bytes);
    ASSERT_GT(markers.size(), 40u);
    const size_t middle = markers[markers.size() / 2];

    std::vector<uint8_t> garbled = bytes; // coded data overwritten inside one interval
    for (size_t i = middle - 40; i < middle - 30; ++i)
        garbled[i] = 0x55;
    std::vector<uint8_t> extra = bytes; // bytes left over before a marker
    extra.insert(extra.begin() + long(middle), {0x12, 0x34, 0x56});
    std::vector<uint8_t> renumbered = bytes; // a marker out of sequence
    renumbered[middle + 1] = uint8_t(0xD0 + (renumbered[middle + 1] - 0xD0 + 3) % 8);
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + long(bytes.size() * 6 / 10));
    std::vector<uint8_t> lastInterval = bytes; // bytes left over before EOI
    lastInterval.insert(lastInterval.end() - 2, {0x12, 0x34});

    const struct {
        const char* name;
        const std::vector<uint8_t>& file;
    } cases[] = {{"garbled", garbled},
                 {"extraneous bytes", extra},
                 {"renumbered marker", renumbered},
                 {"truncated", truncated},
                 {"bytes before EOI", lastInterval}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/damaged.jpg";
        WriteFile(path, c.file);
        if (!ExpectGoingOnAsDjpeg(path)) continue;

        steering::ClearShownMessageBoxes();
        steering::QueueMessageBoxAnswer(IDYES); // abort
        EXPECT_FALSE(Read(path));
        EXPECT_EQ(ShownTexts().size(), 1u);
        EXPECT_TRUE(image.HasBlock()) << "the rows read so far stay";
        EXPECT_FALSE(image.IsLocked());
        steering::ClearMessageBoxAnswers();

        steering::ClearShownMessageBoxes();
        FILE* stream = std::fopen(path.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(JpegCodec::ReadPreview(image, stream, 300, 225), 1);
        std::fclose(stream);
        EXPECT_TRUE(ShownTexts().empty());
    }
}

// Bytes left over or overwritten in the intervals next to where bands meet, for the band
// counts of two to four cores: what the library says of them depends on how many bytes
// it had read ahead at the marker, which a band must see as the whole file does.
TEST_F(JpegBands, DamageWhereBandsMeet) {
    int warned = 0;
    // With and without the rows of context above the bands.
    for (const char* sampling : {"2x2", "1x1"}) {
        const std::string good =
            Make("meet-source", "-restart 1 -sample " + std::string(sampling), source);
        const std::vector<uint8_t> bytes = ReadFile(good);
        const std::vector<size_t> markers = RestartMarkers(bytes);
        auto layout = JpegCodec::detail::FindRestartIntervals(bytes.data(), bytes.size());
        ASSERT_TRUE(layout);
        std::vector<size_t> near; // markers that end an interval next to a band boundary
        for (int n = 2; n <= 4; ++n)
            for (const auto& band : JpegCodec::detail::PlanRestartBands(*layout, n, true))
                for (int row : {band.ownEnd - 1, band.ownEnd, band.ownEnd + 1})
                    if (row >= 1 && size_t(row) <= markers.size())
                        near.push_back(markers[size_t(row) - 1]);
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        for (size_t at : near) {
            for (int kind = 0; kind < 4; ++kind) {
                SCOPED_TRACE(sampling + std::string(" at ") + std::to_string(at) + " kind " +
                             std::to_string(kind));
                std::vector<uint8_t> damaged = bytes;
                if (kind < 3) {
                    const size_t count = size_t(1 + 2 * kind); // 1, 3 or 5 bytes more
                    damaged.insert(damaged.begin() + long(at), count, uint8_t(0x5A));
                } else {
                    for (size_t i = at - 6; i < at; ++i)
                        damaged[i] = 0x3C;
                }
                const std::string path = dir + "/meet.jpg";
                WriteFile(path, damaged);
                warned += ExpectGoingOnAsDjpeg(path);
            }
        }
    }
    EXPECT_GT(warned, 0);
}

TEST_F(JpegBands, CancelAndMemoryFailuresEndTheReadAsBefore) {
    const std::string path = Make("cancel", "-restart 1", source);
    SimulateInterrupt();
    EXPECT_FALSE(Read(path));
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_FALSE(image.IsLocked());

    steering::FailAllocationsFrom(100000);
    EXPECT_FALSE(Read(path));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Not enough memory !"});
    EXPECT_FALSE(image.HasBlock());
    steering::ResetAllocationFailures();
    steering::ClearShownMessageBoxes();

    // The next read is not affected.
    ExpectSameAsDjpeg(path, "-ppm");

    // A ceiling that leaves the bands little room beside the picture: the same pixels.
    for (uint64_t room : {uint64_t(256) << 10, uint64_t(4) << 20}) {
        SCOPED_TRACE(room);
        SetPictureMemoryCeiling(uint64_t(1200) * 900 * 3 + room);
        ExpectSameAsDjpeg(path, "-ppm");
    }
    SetPictureMemoryCeiling(0);
}

// The calling thread reports the bands' rows as the one decoder's; a reporter that says
// stop ends the read, and so does a run cancelled from elsewhere.
TEST_F(JpegBands, ProgressAndStopOnTheCallingThread) {
    const std::string path = Make("progress", "-restart 1", source);
    struct Steps final : BoxReporter {
        std::vector<long long> shown;
        bool stop = false;
        const std::thread::id caller = std::this_thread::get_id();
        bool Progress(long long done, long long total) override {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(total, 100);
            shown.push_back(done);
            return !stop;
        }
        bool Poll() override {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            return !stop;
        }
    } steps;
    {
        CodecRun run(image, CodecMode::Read, path, path, steps);
        ASSERT_TRUE(JpegCodec::Read(run));
    }
    ASSERT_FALSE(steps.shown.empty());
    EXPECT_TRUE(std::is_sorted(steps.shown.begin(), steps.shown.end()));
    EXPECT_EQ(steps.shown.back(), 100);

    steps.stop = true;
    {
        CodecRun run(image, CodecMode::Read, path, path, steps);
        EXPECT_FALSE(JpegCodec::Read(run));
    }
    steps.stop = false;
    {
        CodecRun run(image, CodecMode::Read, path, path, steps);
        run.Cancel();
        EXPECT_FALSE(JpegCodec::Read(run));
    }
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_FALSE(image.IsLocked());
}

// A file read from the middle of a stream: the bands start at its SOI.
TEST_F(JpegBands, PreviewFromAStreamPosition) {
    const std::string path = Make("offset", "-restart 1 -sample 1x1", source);
    std::vector<uint8_t> bytes(100, 0x20);
    const std::vector<uint8_t> file = ReadFile(path);
    bytes.insert(bytes.end(), file.begin(), file.end());
    const std::string padded = dir + "/padded.bin";
    WriteFile(padded, bytes);
    int w = 0, h = 0;
    const std::vector<uint8_t> expected = Djpeg(path, "-ppm -dct fast -nosmooth -scale 1/2", w, h);
    settings.ImagePreviewGray = 0;
    FILE* stream = std::fopen(padded.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    std::fseek(stream, 100, SEEK_SET);
    EXPECT_EQ(JpegCodec::ReadPreview(image, stream, 600, 450), 0);
    std::fclose(stream);
    EXPECT_TRUE(ImageRgb(image) == expected);
}

} // namespace
