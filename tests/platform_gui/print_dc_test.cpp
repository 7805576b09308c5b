// Printer DCs and the print dialog of the layer: the GDI calls on a printer DC write a
// PDF that reads back as drawn, the job calls refuse other DCs, and PrintDlg answers
// the default printer, scripted setups and a headless setup.
#include "../batch/print_pdf_reader.h"
#include "gui_fixture.h"
#include "platform/print.h"
#include "platform/steering.h"
#include "test_support.h"

#include <cstring>

using namespace printtest;

namespace {

class PrinterDc : public guitest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        dir = testsupport::TempDir("printdc");
        out = dir + "/dc.pdf";
        steering::ClearPrintDlgAnswers();
        steering::ClearPrintedJobs();
        steering::ResetPrintFailures();
        steering::SetDefaultPdfOutput(dir + "/default.pdf");
        ASSERT_TRUE(DefaultDevMode("PDF", "PDF file", &mode));
        mode.dmPrintQuality = mode.dmYResolution = 100;
    }
    void TearDown() override {
        steering::SetDefaultPdfOutput("");
        steering::ClearPrintDlgAnswers();
        GuiTest::TearDown();
    }
    std::string dir, out;
    DEVMODE mode{};
};

// An 8-bit DIB of 2 x 4 pixels, bottom-up: the rows from the top are red, green, blue,
// white.
struct SmallDib {
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};
    uint8_t bits[4 * 4]{}; // rows of 4 bytes
    SmallDib() {
        header.biSize = sizeof header;
        header.biWidth = 2;
        header.biHeight = 4;
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biClrUsed = 4;
        colors[0] = {0, 0, 255, 0};
        colors[1] = {0, 255, 0, 0};
        colors[2] = {255, 0, 0, 0};
        colors[3] = {255, 255, 255, 0};
        // Stored bottom row first.
        const uint8_t topDown[4] = {0, 1, 2, 3};
        for (int stored = 0; stored < 4; ++stored)
            std::memset(bits + stored * 4, topDown[3 - stored], 2);
    }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }
};

TEST_F(PrinterDc, GdiCallsOnAPrinterDcWriteThePage) {
    HDC dc = CreateDC("PDF", "PDF file", out.c_str(), &mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 100);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 826); // A4 at 100 dpi
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB);
    DOCINFO info{sizeof(DOCINFO), "small", nullptr};
    ASSERT_GT(StartDoc(dc, &info), 0);
    SetStretchBltMode(dc, COLORONCOLOR);
    SmallDib dib;
    // Each source pixel 100 x 50 device pixels at (100, 100).
    EXPECT_EQ(StretchDIBits(dc, 100, 100, 200, 200, 0, 0, 2, 4, dib.bits, dib.Info(), DIB_RGB_COLORS,
                            SRCCOPY),
              200);
    // Other raster operations and palette indices are not for printers.
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 10, 10, 0, 0, 2, 4, dib.bits, dib.Info(), DIB_RGB_COLORS,
                            SRCPAINT),
              0);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 10, 10, 0, 0, 2, 4, dib.bits, dib.Info(), DIB_PAL_COLORS,
                            SRCCOPY),
              0);
    // The lower two rows again, 1:1 as a band, at (400, 100).
    EXPECT_EQ(SetDIBitsToDevice(dc, 400, 100, 2, 2, 0, 0, 0, 2, dib.bits, dib.Info(), DIB_RGB_COLORS),
              2);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    ASSERT_EQ(steering::PrintedJobs().size(), 1u);
    EXPECT_EQ(steering::PrintedJobs()[0].docName, "small");

    PdfPage page;
    ASSERT_TRUE(RenderPdf(out, 100, page));
    EXPECT_TRUE(Near(page.At(150, 125), 0xFF0000)); // top row: red
    EXPECT_TRUE(Near(page.At(250, 175), 0x00FF00));
    EXPECT_TRUE(Near(page.At(150, 225), 0x0000FF));
    EXPECT_TRUE(Near(page.At(150, 290), 0xFFFFFF));
    EXPECT_TRUE(Near(page.At(150, 310), 0xFFFFFF)); // below the picture
    // The band, 2 x 2 device pixels: blue above white (seen four times larger).
    PdfPage band;
    ASSERT_TRUE(RenderPdf(out, 400, band, 1600, 400, 8, 8));
    EXPECT_TRUE(Near(band.At(2, 1), 0x0000FF, 40)) << std::hex << band.At(2, 1);
    EXPECT_TRUE(Near(band.At(2, 6), 0xFFFFFF, 40)) << std::hex << band.At(2, 6);
    EXPECT_TRUE(Near(band.At(6, 1), 0x0000FF, 40));
}

TEST_F(PrinterDc, NegativeSizesMirrorATrueColourPicture) {
    // 2 x 2, bottom-up: top row red, green; bottom row blue, white.
    struct {
        BITMAPINFOHEADER header{};
        uint8_t bits[2 * 8]{};
    } dib;
    dib.header.biSize = sizeof dib.header;
    dib.header.biWidth = 2;
    dib.header.biHeight = 2;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 24;
    const uint8_t rows[2][6] = {{255, 0, 0, 255, 255, 255}, {0, 0, 255, 0, 255, 0}}; // BGR, stored bottom first
    std::memcpy(dib.bits, rows[0], 6);
    std::memcpy(dib.bits + 8, rows[1], 6);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&dib.header);
    HDC dc = CreateDC("PDF", "PDF file", out.c_str(), &mode);
    ASSERT_NE(dc, nullptr);
    DOCINFO doc{sizeof(DOCINFO), "mirror", nullptr};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    // As it is at (0, 0); mirrored left to right at (300, 0); upside down at (0, 300).
    EXPECT_GT(StretchDIBits(dc, 0, 0, 200, 200, 0, 0, 2, 2, dib.bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_GT(StretchDIBits(dc, 500, 0, -200, 200, 0, 0, 2, 2, dib.bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_GT(StretchDIBits(dc, 0, 500, 200, -200, 0, 0, 2, 2, dib.bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    PdfPage page;
    ASSERT_TRUE(RenderPdf(out, 100, page));
    struct {
        int x, y;
        uint32_t rgb;
    } expected[] = {
        {50, 50, 0xFF0000},   {150, 50, 0x00FF00},  {50, 150, 0x0000FF},  {150, 150, 0xFFFFFF},
        {350, 50, 0x00FF00},  {450, 50, 0xFF0000},  {350, 150, 0xFFFFFF}, {450, 150, 0x0000FF},
        {50, 350, 0x0000FF},  {150, 350, 0xFFFFFF}, {50, 450, 0xFF0000},  {150, 450, 0x00FF00},
    };
    for (const auto& e : expected)
        EXPECT_TRUE(Near(page.At(e.x, e.y), e.rgb)) << e.x << "," << e.y << " " << std::hex
                                                      << page.At(e.x, e.y);
}

TEST_F(PrinterDc, JobCallsRefuseOtherDcsAndUnknownPrinters) {
    HDC screen = GetDC(nullptr);
    DOCINFO info{sizeof(DOCINFO), "x", nullptr};
    EXPECT_EQ(StartDoc(screen, &info), -1);
    EXPECT_EQ(StartPage(screen), -1);
    EXPECT_EQ(EndPage(screen), -1);
    EXPECT_EQ(EndDoc(screen), -1);
    EXPECT_EQ(AbortDoc(screen), -1);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(CreateDC("EPSON9", "FX-80", "LPT1:", nullptr), nullptr);
    EXPECT_EQ(CreateDC("CUPS", "no such queue anywhere", "", nullptr), nullptr);
    // A job aborted on a printer DC leaves nothing.
    HDC dc = CreateDC("PDF", "PDF file", out.c_str(), &mode);
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDoc(dc, &info), 0);
    EXPECT_EQ(StartDoc(dc, &info), -1); // one job at a time
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(EndDoc(dc), -1);
    DeleteDC(dc);
    EXPECT_TRUE(testsupport::ReadFile(out).empty());
    EXPECT_TRUE(testsupport::ReadFile(out + ".part").empty());
}

TEST_F(PrinterDc, TheResolutionListComesFromThePrintSystem) {
    EXPECT_EQ(DeviceCapabilities("PDF", "PDF file", "", DC_ENUMRESOLUTIONS, nullptr, nullptr), 5);
    LONG pairs[10] = {};
    ASSERT_EQ(DeviceCapabilities("PDF", "PDF file", "", DC_ENUMRESOLUTIONS, pairs, nullptr), 5);
    EXPECT_EQ(pairs[4], 300);
    EXPECT_EQ(pairs[5], 300);
    EXPECT_EQ(DeviceCapabilities("EPSON9", "FX-80", "LPT1:", DC_ENUMRESOLUTIONS, nullptr, nullptr), -1);
}

TEST_F(PrinterDc, PrintDlgAnswersTheDefaultPrinterWithoutShowingAnything) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDevNames, nullptr);
    ASSERT_NE(pd.hDevMode, nullptr);
    ASSERT_NE(pd.hDC, nullptr);
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
    PrinterNames n = ReadDevNames(names);
    GlobalUnlock(pd.hDevNames);
    EXPECT_TRUE(n.isDefault);
    // Without a printer of the print system, the PDF printer is the default.
    if (n.driver == "PDF") EXPECT_EQ(n.output, dir + "/default.pdf");
    else EXPECT_EQ(n.driver, "CUPS");
    EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(pd.hDC);
    // Blocks given to PD_RETURNDEFAULT are a caller's mistake.
    PRINTDLG again = pd;
    again.Flags = PD_RETURNDEFAULT;
    EXPECT_FALSE(PrintDlg(&again));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
    GlobalFree(pd.hDevNames);
    GlobalFree(pd.hDevMode);
}

TEST_F(PrinterDc, SetupIsScriptedOrCancelledWhenNobodyCanAnswer) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.hDevNames = MakeDevNamesBlock("PDF", "PDF file", out, false);
    DEVMODE named = mode;
    named.dmPrintQuality = DMRES_MEDIUM;
    pd.hDevMode = MakeDevModeBlock(named);
    pd.Flags = PD_PRINTSETUP | PD_RETURNDC;
    // Headless, without a script: cancelled, the blocks kept.
    HGLOBAL keptNames = pd.hDevNames;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(pd.hDevNames, keptNames);
    // Scripted: a new PDF file; the old blocks are replaced and a DC comes back.
    steering::PrintDlgAnswer a;
    a.output = dir + "/new.pdf";
    steering::QueuePrintDlgAnswer(a);
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
    EXPECT_EQ(ReadDevNames(names).output, dir + "/new.pdf");
    GlobalUnlock(pd.hDevNames);
    auto* m = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(m->dmPrintQuality, 300); // the printer's own default mode
    GlobalUnlock(pd.hDevMode);
    EXPECT_EQ(steering::PrintDlgCalls().back(), PD_PRINTSETUP | PD_RETURNDC);
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevNames);
    GlobalFree(pd.hDevMode);
}

TEST_F(PrinterDc, ANamedQualityPrintsAtAResolutionOfThePrinter) {
    int x = 0, y = 0;
    DEVMODE m = mode;
    for (auto [quality, dpi] : {std::pair<short, int>{DMRES_HIGH, 1200}, {DMRES_MEDIUM, 300},
                                {DMRES_LOW, 150}, {DMRES_DRAFT, 75}}) {
        m.dmPrintQuality = quality;
        DevModeResolution("PDF", "PDF file", m, x, y);
        EXPECT_EQ(x, dpi) << quality;
        EXPECT_EQ(y, dpi) << quality;
    }
}

} // namespace
