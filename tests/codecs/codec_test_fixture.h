// Helpers of the PCX, PNM and Targa tests: pictures as RGB bytes, a test picture, the
// codec calls as the dispatch makes them, the last message shown, a write under a file
// size limit, and fixtures with a fresh folder (and a source picture for the readers).
#pragma once
#include "codecs/pcx_pnm_tga_io.h"
#include "document/dib_image.h"
#include "platform/steering.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

void SimulateInterrupt(); // tests/test_support.cpp: the next poll reports a cancel

namespace codectest {

inline int Sh(const std::string& command) {
    return testsupport::Run("(" + command + ")");
}

// The picture as red, green, blue bytes, top row first. Indices at or beyond the colour
// count show as colour 0 where `beyondAsZero` (what the writers store for them); a
// reader must leave none, so otherwise each one fails the test.
inline std::vector<uint8_t> RgbPixels(DIBImage& image, bool beyondAsZero) {
    std::vector<uint8_t> rgb;
    if (!image.Lock()) return rgb;
    int n = image.NumColors();
    const RGBQUAD* colors = image.ColorsPtr();
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < image.Width(); ++x) {
            if (n == 0) {
                rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            } else {
                if (!beyondAsZero) {
                    EXPECT_LT(row[x], n);
                }
                const RGBQUAD& c = colors[row[x] < n ? row[x] : 0];
                rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            }
        }
    }
    image.Unlock();
    return rgb;
}

// Pictures that a reader made.
inline std::vector<uint8_t> PixelsOf(DIBImage& image) {
    return RgbPixels(image, false);
}

// Pictures given to a writer, and what reads back from its files.
inline std::vector<uint8_t> PixelsAsWritten(DIBImage& image) {
    return RgbPixels(image, true);
}

struct PictureOptions {
    int beyondTable = 0;  // index values past the colour table that the picture uses
    bool flatRun = false; // the first third of every row is one colour (a long run)
};

// A picture with detail: true colour (n = 0), or n colours of a spread table.
inline void MakePicture(DIBImage& image, int width, int height, int n,
                        PictureOptions options = {}) {
    RGBQUAD table[256] = {};
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 101 + 7), 0};
    ASSERT_TRUE(image.Create(width, height, n == 0, n ? table : nullptr, n));
    ASSERT_TRUE(image.Lock());
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < width; ++x) {
            bool flat = options.flatRun && x < width / 3;
            if (n == 0)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = flat ? uint8_t(200 + c) : uint8_t(x * 7 + y * 13 + c * 50);
            else
                row[x] = flat ? 0 : uint8_t((x * 7 + y * 3) % (n + options.beyondTable));
        }
    }
    image.Unlock();
}

// A read or write as the dispatch makes it (I/O mode set around the codec call).
inline bool ReadWith(bool (*read)(DIBImage&), const std::string& path, DIBImage& image) {
    image.SetFileName(path);
    bool ok = read(image);
    return ok;
}

inline bool WriteWith(bool (*write)(DIBImage&), int fileType, DIBImage& image,
                      const std::string& path) {
    image.SetFileName(path);
    image.SetFileType(fileType);
    bool ok = write(image);
    return ok;
}

// A tool command with its placeholders filled in: {S} the source picture, {P} the
// prepared picture, {O} the output.
inline std::string ExpandCommand(std::string cmd, const std::string& source,
                                 const std::string& prepared, const std::string& out) {
    for (auto [key, value] : {std::pair{"{S}", source}, {"{P}", prepared}, {"{O}", out}})
        for (size_t at; (at = cmd.find(key)) != std::string::npos;)
            cmd.replace(at, 3, value);
    return cmd;
}

// Reads `path` again through stream buffers of each of the given sizes, so that buffer
// boundaries fall everywhere; every read must give `expected`.
inline void ExpectSameThroughSmallBuffers(bool (*read)(DIBImage&), const std::string& path,
                                          const std::vector<uint8_t>& expected,
                                          const std::string& name,
                                          std::initializer_list<size_t> windows) {
    for (size_t window : windows) {
        pptio::SetInStreamWindow(window);
        DIBImage small;
        bool ok = ReadWith(read, path, small);
        pptio::SetInStreamWindow(0);
        ASSERT_TRUE(ok) << name << " window " << window;
        EXPECT_EQ(PixelsOf(small), expected) << name << " window " << window;
    }
}

inline std::string LastBox() {
    const auto& boxes = steering::ShownMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
}

// Runs in a child process: 0 when the write under a file size limit (4000 bytes unless
// given) failed with `message` and left no file behind.
inline int WriteUnderSizeLimit(bool (*write)(DIBImage&, const std::string&), DIBImage& image,
                               const std::string& path, const std::string& message,
                               rlim_t bytes = 4000) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = write(image, path);
    bool exists = access(path.c_str(), F_OK) == 0;
    return !ok && !exists && LastBox() == message ? 0 : 1;
}

// A fresh folder for each test, and no message boxes shown yet.
class FolderTest : public ::testing::Test {
protected:
    explicit FolderTest(std::string folderTag) : tag(std::move(folderTag)) {}
    void SetUp() override {
        steering::ClearShownMessageBoxes();
        dir = testsupport::TempDir(tag);
    }
    std::string dir;

private:
    std::string tag;
};

// In addition, a picture with smooth areas (long runs) and detail (literals), of odd
// width, made by ImageMagick; and files written into the folder.
class SourcePictureTest : public FolderTest {
protected:
    using FolderTest::FolderTest;
    void SetUp() override {
        FolderTest::SetUp();
        ASSERT_FALSE(testsupport::ImConvert().empty());
        source = dir + "/source.ppm";
        ASSERT_EQ(Sh(testsupport::ImConvert() + " rose: -resize 37x23! -depth 8 " + source), 0);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    std::string source;
};

} // namespace codectest
