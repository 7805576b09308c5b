// Printing on the PDF printer, read back with poppler's pdftoppm: the picture is where
// the placement rules put it, in its own colours; a job that fails leaves no file and
// never replaces a good one.
#include "batch/print_page.h"
#include "document/dib_image.h"
#include "platform/print.h"
#include "platform/steering.h"
#include "platform/win_steering.h"
#include "print_pdf_reader.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace printtest;

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// A page of 8 x 10.5 inches: at 300 dpi the 2400 x 3150 pixels of the printing cases,
// printed here at 100 dpi (800 x 1050) to keep the renderings small.
DEVMODE PageMode(int xDpi, int yDpi) {
    DEVMODE m{};
    EXPECT_TRUE(DefaultDevMode("PDF", "PDF file", &m));
    m.dmPaperSize = 0;
    m.dmPaperWidth = 2032; // tenths of a millimetre
    m.dmPaperLength = 2667;
    m.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    m.dmPrintQuality = short(xDpi);
    m.dmYResolution = short(yDpi);
    return m;
}

class PdfPrinting : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window layer's application first, as on the desktop.
        steering::ResetWindowLayer();
        steering::ClearShownMessageBoxes();
        steering::ClearMessageBoxAnswers();
        steering::ResetPrintFailures();
        steering::ClearPrintedJobs();
        settings = Settings{};
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        dir = testsupport::TempDir("print");
        // Four quadrants: red, blue / lime, yellow.
        picture = dir + "/quadrants.ppm";
        std::string im = testsupport::ImConvert();
        ASSERT_FALSE(im.empty());
        ASSERT_EQ(testsupport::Run(im + " -size 640x480 xc:red -fill blue -draw 'rectangle 320,0 639,239'"
                                        " -fill lime -draw 'rectangle 0,240 319,479'"
                                        " -fill yellow -draw 'rectangle 320,240 639,479' '" +
                                   picture + "'"),
                  0);
        ASSERT_TRUE(image.Load(picture.c_str()));
    }
    void TearDown() override {
        image.Clear();
        steering::ResetPrintFailures();
        steering::ResetWindowLayer();
    }
    std::string dir, picture;
    DIBImage image;
};

TEST_F(PdfPrinting, ThePageHasTheSizeAndAspectOfItsResolution) {
    DEVMODE square = PageMode(100, 100);
    PrintDevice* d = OpenPrintDevice("PDF", "PDF file", (dir + "/a.pdf").c_str(), &square);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(PrintDeviceCaps(d, HORZRES), 800);
    EXPECT_EQ(PrintDeviceCaps(d, VERTRES), 1050);
    EXPECT_EQ(PrintDeviceCaps(d, ASPECTX), PrintDeviceCaps(d, ASPECTY));
    EXPECT_TRUE(PrintDeviceCaps(d, RASTERCAPS) & RC_STRETCHDIB);
    EXPECT_EQ(PrintDeviceCaps(d, TECHNOLOGY), DT_RASPRINTER);
    ClosePrintDevice(d);
    // Half the vertical resolution: half the rows, pixels twice as tall as wide.
    DEVMODE tall = PageMode(100, 50);
    d = OpenPrintDevice("PDF", "PDF file", (dir + "/a.pdf").c_str(), &tall);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(PrintDeviceCaps(d, VERTRES), 525);
    EXPECT_EQ(PrintDeviceCaps(d, ASPECTY), 2 * PrintDeviceCaps(d, ASPECTX));
    ClosePrintDevice(d);
    // Nothing but the PDF printer (and the system's queues, with the window layer).
    EXPECT_EQ(OpenPrintDevice("EPSON9", "FX-80", "LPT1:", nullptr), nullptr);
}

struct GeometryCase {
    const char* what;
    int xDpi, yDpi;
    PrintOptions options;
    // Where the picture must appear in a 100 dpi rendering (inclusive).
    int left, top, right, bottom;
};

TEST_F(PdfPrinting, ThePictureIsWhereThePlacementPutsIt) {
    const GeometryCase cases[] = {
        // 2400 x 1800 at (0, 675) on the 300 dpi page, a third of that here.
        {"fit and centred", 100, 100, {true, true, 100, 100}, 0, 225, 799, 824},
        {"fit off, centred", 100, 100, {false, true, 100, 100}, 80, 285, 719, 764},
        {"fit off, top left", 100, 100, {false, false, 100, 100}, 0, 0, 639, 479},
        {"twice the columns, fitted", 100, 100, {true, true, 200, 100}, 0, 375, 799, 674},
        // Rows of 1/50 inch: 1280 x 480 device pixels fitted to 800 x 525 gives
        // 800 x 300, which is 8 x 6 inches: the picture keeps its shape.
        {"pixels twice as tall as wide", 100, 50, {true, true, 100, 100}, 0, 224, 799, 823},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pdf = dir + "/geometry.pdf";
        DEVMODE mode = PageMode(c.xDpi, c.yDpi);
        PrintDevice* d = OpenPrintDevice("PDF", "PDF file", pdf.c_str(), &mode);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(PrintPictureOnDevice(d, image, c.options, "quadrants.ppm", ""),
                  PrintOutcome::Printed);
        ClosePrintDevice(d);
        EXPECT_TRUE(steering::ShownMessageBoxes().empty());
        ASSERT_EQ(PdfPages(pdf), 1);
        PdfPage page;
        ASSERT_TRUE(RenderPdf(pdf, 100, page));
        EXPECT_EQ(page.width, 800);
        EXPECT_EQ(page.height, 1050);
        InkBox ink = FindInk(page);
        // Edges may fall on either side of a rendered pixel.
        EXPECT_NEAR(ink.left, c.left, 1);
        EXPECT_NEAR(ink.top, c.top, 1);
        EXPECT_NEAR(ink.right, c.right, 1);
        EXPECT_NEAR(ink.bottom, c.bottom, 1);
        // Each quadrant in its colour, up the right way.
        int qx[2] = {c.left + (c.right - c.left) / 4, c.left + 3 * (c.right - c.left) / 4};
        int qy[2] = {c.top + (c.bottom - c.top) / 4, c.top + 3 * (c.bottom - c.top) / 4};
        EXPECT_TRUE(Near(page.At(qx[0], qy[0]), 0xFF0000)) << std::hex << page.At(qx[0], qy[0]);
        EXPECT_TRUE(Near(page.At(qx[1], qy[0]), 0x0000FF)) << std::hex << page.At(qx[1], qy[0]);
        EXPECT_TRUE(Near(page.At(qx[0], qy[1]), 0x00FF00)) << std::hex << page.At(qx[0], qy[1]);
        EXPECT_TRUE(Near(page.At(qx[1], qy[1]), 0xFFFF00)) << std::hex << page.At(qx[1], qy[1]);
    }
    ASSERT_EQ(steering::PrintedJobs().size(), std::size(cases));
    EXPECT_EQ(steering::PrintedJobs()[0].docName, "quadrants.ppm");
    EXPECT_EQ(steering::PrintedJobs()[0].pages, 1);
}

TEST_F(PdfPrinting, APalettePictureKeepsItsColours) {
    std::string gif = dir + "/pal.gif";
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " '" + picture + "' -colors 4 '" + gif + "'"),
              0);
    DIBImage pal;
    ASSERT_TRUE(pal.Load(gif.c_str()));
    ASSERT_FALSE(pal.IsTrueColor());
    std::string pdf = dir + "/pal.pdf";
    DEVMODE mode = PageMode(100, 100);
    PrintDevice* d = OpenPrintDevice("PDF", "PDF file", pdf.c_str(), &mode);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(PrintPictureOnDevice(d, pal, {false, false, 100, 100}, "pal.gif", ""),
              PrintOutcome::Printed);
    ClosePrintDevice(d);
    PdfPage page;
    ASSERT_TRUE(RenderPdf(pdf, 100, page));
    EXPECT_TRUE(Near(page.At(160, 120), 0xFF0000, 24));
    EXPECT_TRUE(Near(page.At(480, 360), 0xFFFF00, 24));
    pal.Clear();
}

TEST_F(PdfPrinting, APhotographIsStoredAsJpegAndADrawingLosslessly) {
    // A photograph-like picture (ImageMagick's plasma) and a drawing of flat colours,
    // both true colour and of one size.
    std::string photo = dir + "/photo.ppm";
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " -size 800x600 plasma:fractal -seed 7 '" +
                               photo + "'"),
              0);
    struct Case {
        const char* what;
        std::string source, filter;
    };
    const Case cases[] = {{"photograph", photo, "/DCTDecode"}, {"drawing", picture, "/FlateDecode"}};
    // (ThePictureIsWhereThePlacementPutsIt reads the drawing's colours back.)
    for (const Case& c : cases) {
        DIBImage pic;
        ASSERT_TRUE(pic.Load(c.source.c_str())) << c.what;
        std::string pdf = dir + "/" + c.what + ".pdf";
        DEVMODE mode = PageMode(100, 100);
        PrintDevice* d = OpenPrintDevice("PDF", "PDF file", pdf.c_str(), &mode);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(PrintPictureOnDevice(d, pic, {false, false, 100, 100}, c.what, ""),
                  PrintOutcome::Printed);
        ClosePrintDevice(d);
        std::vector<uint8_t> file = testsupport::ReadFile(pdf);
        std::string bytes(file.begin(), file.end());
        size_t image = bytes.find("/Subtype /Image");
        ASSERT_NE(image, std::string::npos) << c.what;
        size_t end = bytes.find("stream", image);
        EXPECT_NE(bytes.substr(image, end - image).find(c.filter), std::string::npos) << c.what;
        // Far below the 1.4 MB of the raw pixels.
        EXPECT_LT(bytes.size(), 400u * 1024u) << c.what;
        pic.Clear();
    }
}

TEST_F(PdfPrinting, AFailedJobLeavesTheOldFileAndNoPart) {
    std::string pdf = dir + "/keep.pdf";
    ASSERT_TRUE(testsupport::WriteFile(pdf, std::string("an older file")));
    DEVMODE mode = PageMode(100, 100);
    for (steering::PrintStep step : {steering::PrintStep::StartDoc, steering::PrintStep::EndPage,
                                     steering::PrintStep::EndDoc}) {
        SCOPED_TRACE(int(step));
        steering::ClearShownMessageBoxes();
        steering::FailPrintStep(step, true);
        PrintDevice* d = OpenPrintDevice("PDF", "PDF file", pdf.c_str(), &mode);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(PrintPictureOnDevice(d, image, {true, true, 100, 100}, "q", ""),
                  PrintOutcome::Failed);
        ClosePrintDevice(d);
        steering::FailPrintStep(step, false);
        ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(steering::ShownMessageBoxes()[0].text, "Error printing image!");
        auto bytes = testsupport::ReadFile(pdf);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "an older file");
        EXPECT_FALSE(Exists(pdf + ".part"));
    }
    EXPECT_TRUE(steering::PrintedJobs().empty());
    // A folder that does not exist: the job cannot start.
    steering::ClearShownMessageBoxes();
    std::string nowhere = dir + "/missing/out.pdf";
    PrintDevice* d = OpenPrintDevice("PDF", "PDF file", nowhere.c_str(), &mode);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(PrintPictureOnDevice(d, image, {true, true, 100, 100}, "q", ""), PrintOutcome::Failed);
    ClosePrintDevice(d);
    EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_FALSE(Exists(nowhere));
}

TEST_F(PdfPrinting, APrinterThatCannotStretchIsRefusedBeforeAnyJob) {
    steering::PrinterWithoutStretch(true);
    DEVMODE mode = PageMode(100, 100);
    std::string pdf = dir + "/none.pdf";
    PrintDevice* d = OpenPrintDevice("PDF", "PDF file", pdf.c_str(), &mode);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(PrintPictureOnDevice(d, image, {true, true, 100, 100}, "q", ""),
              PrintOutcome::NoStretch);
    ClosePrintDevice(d);
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(steering::ShownMessageBoxes()[0].text, "Printer driver does not support StretchDIBits");
    EXPECT_FALSE(Exists(pdf));
}

TEST_F(PdfPrinting, SkippingAnOverflowingPictureWritesNothing) {
    DEVMODE mode = PageMode(100, 100);
    std::string pdf = dir + "/skip.pdf";
    PrintDevice* d = OpenPrintDevice("PDF", "PDF file", pdf.c_str(), &mode);
    ASSERT_NE(d, nullptr);
    steering::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(PrintPictureOnDevice(d, image, {false, true, 900, 900}, "q", ""),
              PrintOutcome::Skipped);
    EXPECT_FALSE(Exists(pdf));
    // No prints it anyway, clipped by the page.
    steering::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(PrintPictureOnDevice(d, image, {false, true, 900, 900}, "q", ""),
              PrintOutcome::Printed);
    ClosePrintDevice(d);
    PdfPage page;
    ASSERT_TRUE(RenderPdf(pdf, 100, page));
    // 5760 x 4320 centred on 800 x 1050: the page shows the middle, where the four
    // quadrants meet.
    EXPECT_TRUE(Near(page.At(390, 515), 0xFF0000));
    EXPECT_TRUE(Near(page.At(410, 535), 0xFFFF00));
}

} // namespace
