// Building a contact sheet from real files: thumbnails where the layout puts them, the
// labels under them, failures before and during the thumbnails, the same sheet and
// messages on one processor and on all.
#include "platform/busy_host.h"
#include "batch/contact_labels.h"
#include "batch/contact_sheet.h"
#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "settings/settings.h"
#include "settings/text_style.h"
#include "batch_test_support.h"

#include <gtest/gtest.h>

#include <sched.h>

// From the command-line busy state: a Ctrl+C that the next poll takes.
void SimulateInterrupt();

namespace {
using batchtest::Make;
using batchtest::Messages;

// A label service that draws each label as a block of its foreground colour.
void Extent(const std::string& text, int& w, int& h) {
    // Seven pixels a character and a fixed height of 16 keep the layout independent of installed
    // fonts: "red.bmp" measures 49 x 16.
    w = int(text.size()) * 7;
    h = 16;
}
// The style holds red in its low byte, while the fill takes red in its high byte, so the outer two
// bytes change places. The fixture's yellow 0x0000FFFF becomes 0xFFFF00, the value the layout test
// looks for under each thumbnail.
bool Draw(DIBImage& sheet, const LabelBox& b, const std::string&, const TextStyle& style) {
    RECT r{b.left, b.top, b.right - 1, b.bottom - 1};
    const uint32_t c = style.foreground; // 0x00BBGGRR
    sheet.FillRectRgb(&r, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    return true;
}

// Each test starts from the same label service, sheet settings and empty message list. The sheet
// and the loader belong to the fixture, so a test can look at the sheet after the build has
// returned.
class ContactSheet : public ::testing::Test {
  protected:
    void SetUp() override {
        ContactLabelService s;
        s.extent = Extent;
        s.draw = Draw;
        InstallContactLabelService(s);
        // Copied before the first change below, because TearDown puts the whole structure back
        // from here.
        saved = settings;
        settings.ContaDim = 0;
        // Blue 255 alone makes the bare sheet read as 0x0000FF in Pixel(), a colour that none of
        // the test pictures checked by pixel uses.
        settings.ContaBackR = 0;
        settings.ContaBackG = 0;
        settings.ContaBackB = 255;
        settings.NeedQuantizeRead = 0;
        settings.ResizeOnLoad = 101;
        // The defaults go in first; the other way round they could overwrite the yellow that the
        // label checks depend on.
        SetDefaultTextStyle(contactStyle);
        contactStyle.foreground = 0x0000FFFF; // yellow
        dir = testsupport::TempDir("contact");
        steering::ClearShownMessageBoxes();
        EnterSequence(); // clears the cancel flag
    }
    void TearDown() override {
        InstallContactLabelService(ContactLabelService{});
        settings = saved;
        sheet.Clear();
        loader.Clear();
    }
    // Pixels are three bytes in the order blue, green, red, and come back packed as 0xRRGGBB. The
    // row pointer is used only between Lock and Unlock.
    uint32_t Pixel(int x, int y) {
        sheet.Lock();
        const uint8_t* p = sheet.RowPtr(y) + x * 3;
        uint32_t v = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        sheet.Unlock();
        return v;
    }
    // Returns a copy, so the result outlives both the lock and a later build into the same sheet.
    // The cast makes the size a 64-bit product.
    std::vector<uint8_t> Bits() {
        sheet.Lock();
        const uint8_t* p = sheet.BitsPtr();
        std::vector<uint8_t> bits(p, p + sheet.RowBytes() * uint64_t(sheet.Height()));
        sheet.Unlock();
        return bits;
    }
    Settings saved;
    std::string dir;
    DIBImage sheet, loader;
};

TEST_F(ContactSheet, ThumbnailsAndLabelsWhereTheLayoutPutsThem) {
    Make(dir + "/red.bmp", "-size 400x200 xc:red");
    Make(dir + "/green.jpg", "-size 1600x1200 xc:lime -quality 95");
    Make(dir + "/gray.gif", "-size 50x100 xc:gray50");
    std::vector<std::string> names = {dir + "/red.bmp", dir + "/green.jpg", dir + "/gray.gif"};
    std::vector<ContactCell> seen;
    // The build calls this with the finished layout and the sheet size before it draws any
    // thumbnail. Returning true lets it go on; the copied cells tell the checks below where to
    // look.
    auto keep = [&](std::vector<ContactCell>& cells, int w, int h) {
        seen = cells;
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        return true;
    };
    ASSERT_EQ(BuildContactSheetInto(names, sheet, loader, keep), ContactResult::Built);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(sheet.Width(), 640);
    EXPECT_EQ(sheet.Height(), 480);
    EXPECT_EQ(seen[1].format, kTypeJpeg);
    // The size recorded is the file's own 1600, not the width of the thumbnail.
    EXPECT_EQ(seen[1].imageWidth, 1600);
    // 3 files: 2 columns, 2 rows; cells of 312 x 217 under 16-pixel labels.
    for (size_t i = 0; i < 3; ++i) {
        const ContactCell& c = seen[i];
        const int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
        const uint32_t expected[] = {0xFF0000, 0x00FF00, 0x7F7F7F};
        uint32_t got = Pixel(cx, cy);
        // Compares blue, green and red in turn, each within 3 levels, since the JPEG is lossy and
        // a mid grey may round either way.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(int((got >> (8 * k)) & 255), int((expected[i] >> (8 * k)) & 255), 3) << i;
        // Outside the thumbnail the sheet colour; under it the label.
        EXPECT_EQ(Pixel(c.left - 1, cy), 0x0000FFu) << i;
        // Four rows below the thumbnail's last row is still inside the 16-pixel label.
        EXPECT_EQ(Pixel(cx, c.bottom + 4), 0xFFFF00u) << i;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ContactSheet, AFileThatFailsToLoadDrawsNothing) {
    Make(dir + "/a.bmp", "-size 100x100 xc:red");
    // White, so that a thumbnail drawn by mistake would stand out from the blue sheet.
    Make(dir + "/b.bmp", "-size 100x100 xc:white");
    std::vector<std::string> names = {dir + "/a.bmp", dir + "/b.bmp"};
    std::vector<ContactCell> seen;
    // The second file is spoilt after the probe, as if it changed on disk meanwhile.
    auto spoil = [&](std::vector<ContactCell>& cells, int, int) {
        seen = cells;
        // The write's own result goes back to the build, so a failed write ends it instead of
        // letting the intact file be drawn.
        return testsupport::WriteFile(dir + "/b.bmp", std::string("BMnot a bitmap"));
    };
    BuildContactSheetInto(names, sheet, loader, spoil);
    ASSERT_EQ(seen.size(), 2u);
    const ContactCell& c = seen[1];
    EXPECT_EQ(Pixel((c.left + c.right) / 2, (c.top + c.bottom) / 2), 0x0000FFu);
    EXPECT_FALSE(Messages().empty()); // the reader said why
}

TEST_F(ContactSheet, ProbeFailuresEndTheBuildBeforeAnythingChanges) {
    Make(dir + "/ok.bmp", "-size 10x10 xc:red");
    testsupport::WriteFile(dir + "/Notes.TXT", std::string("just text"));
    // A 20 x 10 sheet serves as a marker: the good first file must not cause it to be replaced
    // before the second has been probed.
    sheet.Create(20, 10, true);
    std::vector<std::string> names = {dir + "/ok.bmp", dir + "/Notes.TXT"};
    EXPECT_EQ(BuildContactSheetInto(names, sheet, loader), ContactResult::Failed);
    EXPECT_EQ(sheet.Width(), 20); // untouched
    std::vector<std::string> missing = {dir + "/gone.bmp"};
    EXPECT_EQ(BuildContactSheetInto(missing, sheet, loader), ContactResult::Failed);
    // One message from each of the two builds, in call order, as nothing clears the list between
    // them.
    const std::vector<std::string> expected = {
        "File format is not supported: " + dir + "/Notes.TXT",
        "Cannot open file: " + dir + "/gone.bmp"};
    EXPECT_EQ(Messages(), expected);
}

TEST_F(ContactSheet, CancelInThePreviewLeavesNoSheet) {
    Make(dir + "/ok.bmp", "-size 10x10 xc:red");
    std::vector<std::string> names = {dir + "/ok.bmp"};
    // False from the preview gives Abandoned, which is distinct from Failed for a bad file and
    // Stopped for a cancel during the thumbnails.
    auto cancel = [](std::vector<ContactCell>&, int, int) { return false; };
    EXPECT_EQ(BuildContactSheetInto(names, sheet, loader, cancel), ContactResult::Abandoned);
    EXPECT_FALSE(sheet.HasBlock());
}

TEST_F(ContactSheet, CancelStopsTheThumbnails) {
    for (const char* n : {"a", "b", "c"}) Make(dir + "/" + n + ".bmp", "-size 40x40 xc:red");
    std::vector<std::string> names = {dir + "/a.bmp", dir + "/b.bmp", dir + "/c.bmp"};
    std::vector<ContactCell> seen;
    auto keep = [&](std::vector<ContactCell>& cells, int, int) {
        seen = cells;
        return true;
    };
    // The first poll after the first thumbnail meets a cancel.
    SimulateInterrupt();
    EXPECT_EQ(BuildContactSheetInto(names, sheet, loader, keep), ContactResult::Stopped);
    EnterSequence(); // clears the cancel flag
    ASSERT_EQ(seen.size(), 3u);
    // Unlike a cancel in the preview, a stop here keeps the partly drawn sheet.
    ASSERT_TRUE(sheet.HasImage());
    EXPECT_EQ(Pixel(seen[2].left + 2, seen[2].top + 2), 0x0000FFu); // never drawn
}
// The sheet and its messages when the calling thread may run on the first processor
// only (one reader) or on every one it had.
struct OneProcessor {
    // The mask found at construction, which the destructor puts back even when a failed ASSERT
    // leaves the scope early.
    cpu_set_t all;
    OneProcessor() {
        sched_getaffinity(0, sizeof all, &all);
        cpu_set_t one;
        CPU_ZERO(&one);
        // Takes the first processor in the thread's own mask rather than number 0, which the
        // process may not be allowed to use. Threads started later inherit the mask.
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof all, &all); }
};

TEST_F(ContactSheet, EveryProcessorDrawsTheSheetOfOneInTheSameOrder) {
    std::vector<std::string> names;
    for (int i = 0; i < 14; ++i) {
        const std::string name = dir + "/p" + std::to_string(i);
        // Four formats in rotation, with JPEG widths growing from 300 (i = 0) to 1464 (i = 12), so
        // the files differ in reading cost. The seeds follow i.
        switch (i % 4) {
        case 0:
            Make(name + ".jpg", "-seed " + std::to_string(i) + " -size " +
                                    std::to_string(300 + 97 * i) + "x400 plasma:fractal");
            names.push_back(name + ".jpg");
            break;
        case 1:
            Make(name + ".gif", "-seed " + std::to_string(i) + " -size 120x90 plasma:fractal");
            names.push_back(name + ".gif");
            break;
        case 2:
            Make(name + ".bmp", "-size 64x256 gradient:red-blue");
            names.push_back(name + ".bmp");
            break;
        default:
            Make(name + ".tif", "-seed " + std::to_string(i) +
                                    " -size 500x300 plasma:fractal -depth 8 -compress lzw");
            names.push_back(name + ".tif");
        }
    }
    // Files that warn and ask while they are read, and one that fails after the probe.
    const std::vector<uint8_t> jpeg = testsupport::ReadFile(names[0]);
    // Keeps the first 3000 bytes of p0.jpg: the header is whole but the picture data ends early.
    testsupport::WriteFile(dir + "/short.jpg", std::string(jpeg.begin(), jpeg.begin() + 3000));
    names.insert(names.begin() + 3, dir + "/short.jpg");
    Make(dir + "/whole.ppm", "-size 40x30 xc:red -depth 8");
    const std::vector<uint8_t> ppm = testsupport::ReadFile(dir + "/whole.ppm");
    // The pixels alone need 40 * 30 * 3 = 3600 bytes, so 1000 leaves a readable header and less
    // than a third of the rows.
    testsupport::WriteFile(dir + "/cut.ppm", std::string(ppm.begin(), ppm.begin() + 1000));
    names.insert(names.begin() + 9, dir + "/cut.ppm");
    // The insertions run from front to back, so none moves an earlier one: the damaged files end
    // at indexes 3, 9 and 12 of 17. The same short file appears twice and must be reported twice.
    names.insert(names.begin() + 12, dir + "/short.jpg");

    std::vector<uint8_t> one, every;
    std::vector<std::string> oneMessages;
    {
        // Lives only to the end of this block, so the second build runs with the full mask again.
        OneProcessor only;
        ASSERT_EQ(BuildContactSheetInto(names, sheet, loader), ContactResult::Built);
        one = Bits();
        oneMessages = Messages();
    }
    steering::ClearShownMessageBoxes();
    ASSERT_EQ(BuildContactSheetInto(names, sheet, loader), ContactResult::Built);
    every = Bits();
    // Without this, two empty copies would pass as equal sheets.
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(one == every);
    EXPECT_EQ(Messages(), oneMessages);
    // Two for short.jpg and one for cut.ppm.
    EXPECT_EQ(oneMessages.size(), 3u) << testing::PrintToString(oneMessages);
}
} // namespace
