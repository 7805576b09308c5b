// Cut, Copy and Paste with the desktop's clipboard, as another program sees it: what a
// copy offers (image/png, image/bmp) decodes to the picture's pixels, and pictures that
// other programs offer paste with theirs, whatever header, row order or depth they use.
#include "shell/clipboard_commands.h"
#include "shell/selection.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/menu_rules.h"
#include "shell_fixture.h"

#include <cstring>

namespace {
// The picture's pixels as RGB bytes, top row first.
std::vector<uint8_t> PixelsOf(DIBImage& image) {
    // An image that can't be locked gives an empty vector, which then fails the comparison with
    // real pixels.
    std::vector<uint8_t> rgb;
    if (!image.Lock()) return rgb;
    RGBQUAD table[256]{};
    image.GetColorTable(table);
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.RowPtr(y);
        for (int x = 0; x < image.Width(); ++x) {
            // A true colour row has three bytes per pixel in the order blue, green, red; a palette
            // row has one index byte that goes through the colour table. Both end up as RGB, so
            // pictures of either kind compare with ImageMagick's pixels.
            if (image.IsTrueColor()) {
                rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            } else {
                const RGBQUAD& c = table[row[x]];
                rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
            }
        }
    }
    image.Unlock();
    return rgb;
}

// Reads four bytes, lowest first, without a bounds check: the caller must make sure that at + 3 is
// inside the vector.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
// Overwrites four bytes in place and never grows the vector, so the bytes must already exist.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A BMP file with a 40-byte header rewritten with a 124-byte header and top-down rows.
std::vector<uint8_t> As124TopDown(const std::vector<uint8_t>& bmp) {
    // Expects a complete file with a 40-byte header and a positive height, meaning rows stored
    // bottom-up. A negative height would leave the row loop below without a single pass.
    uint32_t offset = Le32(bmp, 10);
    int32_t width = int32_t(Le32(bmp, 18)), height = int32_t(Le32(bmp, 22));
    int bits = bmp[28] | bmp[29] << 8;
    // Rows are padded to a multiple of four bytes. A 31-pixel row at 24 bits has 744 bits and
    // takes 96 bytes; a 20-pixel row at 4 bits has 80 bits and takes 12.
    size_t stride = ((size_t(width) * size_t(bits) + 31) / 32) * 4;
    // The colour table lies between the two headers (14 + 40 bytes) and the pixel data; it is
    // empty when the offset is 54.
    std::vector<uint8_t> table(bmp.begin() + 54, bmp.begin() + offset);
    std::vector<uint8_t> out(14 + 124, 0);
    out[0] = 'B';
    out[1] = 'M';
    // The old header is copied first because the next lines patch its size and height; copying
    // later would undo them. The fields past the first 40 bytes stay zero except for the colour
    // space.
    std::memcpy(out.data() + 14, bmp.data() + 14, 40);
    Put32(out, 14, 124);
    // A negative height marks the rows as top-down, so the rows must be written in reverse order
    // below.
    Put32(out, 22, uint32_t(-height));
    Put32(out, 14 + 56, 0x73524742); // sRGB colour space
    out.insert(out.end(), table.begin(), table.end());
    // The last stored row is the top of the picture, so it is copied first.
    for (int32_t y = height - 1; y >= 0; --y) {
        auto row = bmp.begin() + offset + long(size_t(y) * stride);
        out.insert(out.end(), row, row + long(stride));
    }
    // File size and pixel offset are filled in last, when the lengths are known. With a 16-colour
    // table the offset is 14 + 124 + 64 = 202.
    Put32(out, 2, uint32_t(out.size()));
    Put32(out, 10, uint32_t(14 + 124 + table.size()));
    return out;
}

// Compares the program's clipboard work with ImageMagick as an independent witness. LoadMade makes
// the document and its reference pixels from the same file, and OfferedPixels decodes what a copy
// offers. The clipboard is emptied before and after each test, so that no offer carries over.
class ClipboardTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        steering::ClearClipboard();
        dir = testsupport::TempDir("clipboard");
    }
    void TearDown() override {
        steering::ClearClipboard();
        ShellTest::TearDown();
    }
    // A picture made by ImageMagick, loaded as the document; its pixels in `rgb`.
    void LoadMade(const std::string& args, const std::string& name, std::vector<uint8_t>& rgb) {
        // The reference pixels come from ImageMagick's own reading of the file, not from the
        // loaded document. A failed ASSERT leaves this helper but not the test that called it.
        std::string path = dir + "/" + name;
        ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " " + args + " " + path), 0);
        int w = 0, h = 0;
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, rgb));
        ASSERT_TRUE(currentImage.Load(path.c_str()));
        ASSERT_EQ(currentImage.Width(), w);
        ASSERT_EQ(currentImage.Height(), h);
    }
    // What another program would make of the offer of `mime`.
    std::vector<uint8_t> OfferedPixels(const std::string& mime, int& w, int& h) {
        std::vector<uint8_t> bytes = steering::ClipboardOffer(mime);
        std::vector<uint8_t> rgb;
        std::string path = dir + "/offer." + (mime == "image/png" ? "png" : "bmp");
        // Without an offer, or if the file can't be written, the result is empty and w and h keep
        // the caller's values. The callers start them at 0, so the size checks fail as well.
        if (bytes.empty() || !testsupport::WriteFile(path, bytes)) return rgb;
        testsupport::ImPixels(path, w, h, rgb);
        return rgb;
    }
    std::string dir;
};

// The gradient and the two single points make a flipped or shifted picture visible; the white one
// sits in the last column and row. The odd width gives rows of 93 bytes padded to 96, so a mistake
// in the padding shows too.
const char* kPhoto = "-size 31x17 gradient:red-blue -fill lime -draw \"point 3,4\" "
                     "-fill white -draw \"point 30,16\"";
} // namespace

TEST_F(ClipboardTest, CopyOffersThePicturesPixelsAsPngAndBmp) {
    struct Case {
        const char* args;
        const char* name;
        bool palette;
    } cases[] = {
        {kPhoto, "photo.ppm", false},
        {"-size 23x9 plasma:fractal -seed 4 -colors 7 -type palette", "few.gif", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rgb;
        LoadMade(c.args, c.name, rgb);
        // Makes sure the document has the kind the case is about before the formats are checked.
        ASSERT_EQ(currentImage.IsTrueColor(), !c.palette);
        DispatchCommand(kCmdCopy, 0);
        EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
        // The palette format goes with palette pictures and must be absent for true colour. The
        // cast turns the BOOL into a bool, so that the comparison is between plain truth values.
        EXPECT_EQ(bool(IsClipboardFormatAvailable(CF_PALETTE)), c.palette);
        for (const char* mime : {"image/png", "image/bmp"}) {
            int w = 0, h = 0;
            EXPECT_EQ(OfferedPixels(mime, w, h), rgb) << mime;
            EXPECT_EQ(w, currentImage.Width());
            EXPECT_EQ(h, currentImage.Height());
        }
        // The picture is still the document.
        EXPECT_EQ(PixelsOf(currentImage), rgb);
    }
}

TEST_F(ClipboardTest, DeviceDependentCopyPutsABitmapAndItsPaletteButNoDib) {
    std::vector<uint8_t> rgb;
    LoadMade("-size 23x9 plasma:fractal -seed 4 -colors 7 -type palette", "few.gif", rgb);
    // With this setting the copy puts CF_BITMAP on the clipboard in place of CF_DIB, the reverse
    // of the test above.
    settings.CopyClipbdFmt = 139;
    DispatchCommand(kCmdCopy, 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_PALETTE));
    // Other programs still see the picture.
    EXPECT_EQ(steering::ClipboardOfferedTypes(), std::vector<std::string>{"image/png"});
    int w = 0, h = 0;
    EXPECT_EQ(OfferedPixels("image/png", w, h), rgb);
    // Back into an empty document from the bitmap.
    DispatchCommand(kCmdDelete, 0);
    // An empty document here proves that the picture checked below comes from the paste.
    ASSERT_FALSE(currentImage.HasImage());
    DispatchCommand(kCmdPaste, 0);
    ASSERT_TRUE(currentImage.HasImage());
    // The bitmap and the palette together must bring back the exact colours, not just similar
    // ones.
    EXPECT_EQ(PixelsOf(currentImage), rgb);
}

TEST_F(ClipboardTest, PicturesFromOtherProgramsPasteWithTheirPixels) {
    // Each case makes a file with ImageMagick, reads its pixels as the reference, reshapes the
    // bytes if asked and offers them as a foreign program would. The bits column shows the two
    // depths a paste ends in: 4-bit pictures become 8-bit and 32-bit ones become 24-bit.
    struct Case {
        const char* name;
        const char* args;   // ImageMagick's picture
        const char* mime;
        int bits;           // the pasted picture: 8 (palette) or 24
        bool rewrite124;    // offered with a 124-byte header and top-down rows
        bool packed;        // offered without the file header
    } cases[] = {
        {"24-bit BMP", kPhoto, "image/bmp", 24, false, false},
        {"4-bit BMP", "-size 20x12 xc:white -fill red -draw \"rectangle 0,0 4,5\" -fill blue "
                      "-draw \"rectangle 10,3 18,11\" -type palette",
         "image/bmp", 8, false, false},
        {"4-bit packed DIB", "-size 13x5 xc:yellow -fill navy -draw \"point 12,4\" -type palette",
         "image/bmp", 8, false, true},
        {"124-byte header, top-down", kPhoto, "image/bmp", 24, true, false},
        {"124-byte header, top-down, 4 bits",
         "-size 20x12 xc:white -fill red -draw \"rectangle 0,0 4,5\" -type palette", "image/bmp", 8,
         true, false},
        {"32-bit bit fields", "-size 9x7 gradient:yellow-purple -alpha opaque -define bmp:format=bmp4",
         "image/bmp", 24, false, false},
        {"PNG", "-size 31x17 gradient:red-blue -depth 8 -define png:color-type=2", "image/png", 24, false, false},
        {"palette PNG", "-size 23x9 plasma:fractal -seed 4 -colors 7 -type palette PNG8:",
         "image/png", 8, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ext = std::string(c.mime) == "image/png" ? "png" : "bmp";
        std::string path = dir + "/source." + ext;
        std::string target = std::string(c.args);
        // The format prefix goes before the file name.
        std::string prefix = ext == "png" ? "" : (std::string(c.args).find("bmp4") == std::string::npos ? "BMP3:" : "BMP:");
        // A trailing "PNG8:" in the arguments is moved in front of the path, where ImageMagick
        // expects a format prefix. The size test comes first because size() - 5 would wrap around
        // on a shorter string and compare would throw.
        if (target.size() > 5 && target.compare(target.size() - 5, 5, "PNG8:") == 0) {
            target.erase(target.size() - 5);
            prefix = "PNG8:";
        }
        ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " " + target + " " + prefix + path), 0);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        // The reference is read before the bytes are reshaped, so it doesn't depend on
        // As124TopDown being right.
        ASSERT_TRUE(testsupport::ImPixels(path, w, h, rgb));
        std::vector<uint8_t> bytes = testsupport::ReadFile(path);
        if (c.rewrite124) bytes = As124TopDown(bytes);
        // Dropping the 14-byte file header also drops the stored pixel offset, so the reader has
        // to work it out from the info header and the colour table.
        if (c.packed) bytes.erase(bytes.begin(), bytes.begin() + 14);
        steering::SetForeignClipboard(c.mime, bytes);

        DispatchCommand(kCmdDelete, 0); // an empty document
        Pump();
        EXPECT_TRUE(RuleHolds(EnableRule::ClipboardPicture, CurrentMenuFacts()));
        DispatchCommand(kCmdPaste, 0);
        ASSERT_TRUE(currentImage.HasImage());
        EXPECT_EQ(currentImage.Width(), w);
        EXPECT_EQ(currentImage.Height(), h);
        // Checks the depth apart from the pixels, since a palette picture widened to 24 bits would
        // still compare equal.
        EXPECT_EQ(currentImage.BitCount(), c.bits);
        EXPECT_EQ(PixelsOf(currentImage), rgb);
        EXPECT_TRUE(DocumentUntitled());
        EXPECT_TRUE(DocumentModified());
        // The list isn't cleared between cases, so deleting the modified picture of the case
        // before must not have raised a box either.
        EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    }
}

TEST_F(ClipboardTest, AFourBitDibKeepsItsOwnColours) {
    std::string path = dir + "/four.bmp";
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() +
                               " -size 8x4 xc:white -fill red -draw \"rectangle 0,0 3,3\" -fill "
                               "lime -draw \"point 7,3\" -type palette BMP3:" + path),
              0);
    std::vector<uint8_t> bytes = testsupport::ReadFile(path);
    // Guards the test's premise: with any other depth the checks below would say nothing about
    // 4-bit pictures.
    ASSERT_EQ(bytes[28], 4); // ImageMagick wrote 4 bits per pixel
    // The colour count is at byte 46 of the file; zero there means the full table, which is 16
    // colours at 4 bits.
    uint32_t colors = Le32(bytes, 46) ? Le32(bytes, 46) : 16;
    steering::SetForeignClipboard("image/bmp", bytes);
    DispatchCommand(kCmdPaste, 0);
    ASSERT_TRUE(currentImage.HasImage());
    EXPECT_EQ(currentImage.BitCount(), 8);
    EXPECT_EQ(uint32_t(currentImage.NumColors()), colors);
    RGBQUAD table[256]{};
    currentImage.GetColorTable(table);
    // RGBQUAD has the same byte order as the file's table, which starts at byte 54, so the two can
    // be compared directly as memory.
    EXPECT_EQ(std::memcmp(table, bytes.data() + 54, colors * 4), 0);
}

TEST_F(ClipboardTest, BrokenPicturesFromOtherProgramsAreNoPicture) {
    std::string path = dir + "/good.bmp";
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " " + kPhoto + " BMP3:" + path), 0);
    std::vector<uint8_t> good = testsupport::ReadFile(path);
    std::vector<std::vector<uint8_t>> broken;
    // A row of this photo takes 96 bytes, so cutting 40 leaves the last stored row incomplete.
    broken.push_back(std::vector<uint8_t>(good.begin(), good.end() - 40)); // rows cut short
    auto wide = good;
    Put32(wide, 18, 70000); // wider than any picture
    broken.push_back(wide);
    auto tall = good;
    // This height has no positive counterpart in 32 bits, so a reader that simply flips the sign
    // to get the row count would overflow.
    Put32(tall, 22, 0x80000000u); // the most negative height
    broken.push_back(tall);
    auto header = good;
    Put32(header, 14, 39); // no header has that size
    broken.push_back(header);
    broken.push_back({'B', 'M', 1, 2});
    broken.push_back({});
    for (size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE(i);
        steering::SetForeignClipboard("image/bmp", broken[i]);
        // A broken picture must be turned down when the formats are listed, not just on pasting,
        // so that the menu rule fails too. Paste is dispatched anyway to show that it leaves the
        // document empty.
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
        EXPECT_FALSE(RuleHolds(EnableRule::ClipboardPicture, CurrentMenuFacts()));
        DispatchCommand(kCmdPaste, 0);
        EXPECT_FALSE(currentImage.HasImage());
    }
    // Other types are no picture either.
    steering::SetForeignClipboard("text/plain", {'h', 'i'});
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(ClipboardTest, IndicesBeyondTheColourCountBecomeTheFirstColour) {
    // An 8-bit packed DIB, 2 x 1, with two colours and a pixel of index 200.
    std::vector<uint8_t> dib(40 + 8 + 4, 0);
    // The block is a 40-byte header, two colours of four bytes and one row of two pixels padded to
    // four bytes.
    Put32(dib, 0, 40);
    Put32(dib, 4, 2);
    Put32(dib, 8, 1);
    dib[12] = 1;
    dib[14] = 8;
    // The count says two colours, so 0 and 1 are the valid indices and 200 points past the table.
    Put32(dib, 32, 2);
    dib[40] = 0x10, dib[41] = 0x20, dib[42] = 0x30; // colour 0: red 0x30, green 0x20, blue 0x10
    dib[44] = 0xFF, dib[45] = 0xFF, dib[46] = 0xFF; // colour 1: white
    dib[48] = 1;
    dib[49] = 200;
    steering::SetForeignClipboard("image/bmp", dib);
    DispatchCommand(kCmdPaste, 0);
    ASSERT_TRUE(currentImage.HasImage());
    // Index 1 gives white; index 200 is replaced by colour 0, which is stored as blue, green, red
    // and so reads 0x30, 0x20, 0x10 here.
    EXPECT_EQ(PixelsOf(currentImage), (std::vector<uint8_t>{255, 255, 255, 0x30, 0x20, 0x10}));
}

TEST_F(ClipboardTest, CutWithoutAnAreaEmptiesTheDocumentAndPasteBringsItBack) {
    std::vector<uint8_t> rgb;
    LoadMade(kPhoto, "photo.ppm", rgb);
    // With no area selected, Cut takes the whole picture and leaves an untitled, empty document.
    DispatchCommand(kCmdCut, 0);
    EXPECT_EQ(LastCommandRoute(), CommandRoute::Handled);
    EXPECT_FALSE(currentImage.HasImage());
    EXPECT_TRUE(DocumentUntitled());
    Pump();
    EXPECT_TRUE(RuleHolds(EnableRule::ClipboardPicture, CurrentMenuFacts()));
    DispatchCommand(kCmdPaste, 0);
    ASSERT_TRUE(currentImage.HasImage());
    EXPECT_EQ(PixelsOf(currentImage), rgb);
    EXPECT_TRUE(DocumentUntitled());
    EXPECT_TRUE(DocumentModified());
}

TEST_F(ClipboardTest, AFailedCopyOrPasteSaysSoAndChangesNothing) {
    std::vector<uint8_t> rgb;
    LoadMade(kPhoto, "photo.ppm", rgb);
    steering::FailOpenClipboard(true);
    DispatchCommand(kCmdCut, 0);
    // The failure is lifted before the checks, so the format query and the copy below work on a
    // clipboard that can be opened again.
    steering::FailOpenClipboard(false);
    EXPECT_EQ(LastBoxText(), "Not enough memory !");
    EXPECT_EQ(PixelsOf(currentImage), rgb); // Cut stopped before Delete
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));

    DispatchCommand(kCmdCopy, 0);
    DispatchCommand(kCmdDelete, 0);
    // The same text is expected a second time, so the box from the failed Cut has to go first.
    steering::ClearShownMessageBoxes();
    // Allocations start failing after the copy has succeeded, so the failure hits the paste and
    // not the picture on the clipboard.
    steering::FailAllocationsFrom(1000);
    DispatchCommand(kCmdPaste, 0);
    steering::ResetAllocationFailures();
    EXPECT_EQ(LastBoxText(), "Not enough memory !");
    EXPECT_FALSE(currentImage.HasImage());
}

// With the real area module: the pasted picture floats as a detached area at the corner
// and Apply puts it into the picture.
TEST_F(ClipboardTest, PasteOverAPictureMakesADetachedAreaThatApplies) {
    std::vector<uint8_t> rgb;
    LoadMade(kPhoto, "photo.ppm", rgb);
    DispatchCommand(kCmdCopy, 0);
    // The photo is replaced by a larger picture, so the pasted 31 x 17 piece fits inside it.
    ASSERT_TRUE(currentImage.Create(64, 48, true));
    Pump();
    ASSERT_TRUE(RuleHolds(EnableRule::ClipboardPicture, CurrentMenuFacts()));
    DispatchCommand(kCmdPaste, 0);
    EXPECT_TRUE(AreaDetached());
    RECT r{};
    ASSERT_TRUE(SelectionRect(r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // The right and bottom edges are inclusive: a width of 31 starting at 0 ends at column 30, and
    // a height of 17 ends at row 16.
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 16);
    DispatchCommand(kCmdApply, 0); // Apply
    EXPECT_FALSE(AreaExists());
}

TEST_F(ClipboardTest, PasteOverAPictureFloatsItAsAnAreaAtTheCorner) {
    std::vector<uint8_t> rgb;
    LoadMade(kPhoto, "photo.ppm", rgb);
    DispatchCommand(kCmdCopy, 0);
    Pump();
    EXPECT_TRUE(RuleHolds(EnableRule::ClipboardPicture, CurrentMenuFacts()));
    DispatchCommand(kCmdPaste, 0);
    EXPECT_TRUE(AreaDetached());
    const RECT floated = AreaRect();
    EXPECT_EQ(floated.left, 0);
    EXPECT_EQ(floated.top, 0);
    EXPECT_EQ(floated.right, 30);
    EXPECT_EQ(floated.bottom, 16);
    // The floating area holds the pasted pixels, while the document underneath keeps its own until
    // the area is applied.
    EXPECT_EQ(PixelsOf(selectionImage), rgb);
    EXPECT_EQ(PixelsOf(currentImage), rgb);
    DropArea(false);
}

TEST_F(ClipboardTest, PasteIntoAnAreaScalesThePictureToTheAreaAndACopyKeepsItPlain) {
    std::vector<uint8_t> rgb;
    LoadMade(kPhoto, "photo.ppm", rgb);
    // A plain area over a 5 x 4 piece of the picture.
    SelectPlainArea(RECT{2, 3, 6, 6});

    // The area's edges are inclusive, so columns 2 to 6 and rows 3 to 6 make 5 x 4 pixels, or 60
    // bytes of RGB. Copying must leave the area plain, not detached.
    DispatchCommand(kCmdCopy, 0);
    EXPECT_TRUE(AreaExists());
    EXPECT_FALSE(AreaDetached());
    int w = 0, h = 0;
    EXPECT_EQ(OfferedPixels("image/png", w, h).size(), size_t(5 * 4 * 3));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);

    // The whole picture on the clipboard, pasted into the plain area: 5 x 4 again.
    DIBImage whole;
    // The Copy command would take just the area while one exists, so the whole picture is put on
    // the clipboard through a separate image.
    ASSERT_TRUE(whole.CopyFrom(currentImage));
    ASSERT_TRUE(whole.CopyToClipboard(140, hMainWnd));
    // The plain area sets the size: the 31 x 17 picture is scaled to 5 x 4 and the area becomes
    // detached.
    DispatchCommand(kCmdPaste, 0);
    EXPECT_TRUE(AreaDetached());
    EXPECT_EQ(selectionImage.Width(), 5);
    EXPECT_EQ(selectionImage.Height(), 4);
    DropArea(false);
}
