// Printing on the desktop through the real dialogs: the Print dialog's printer text and
// quality list, its Setup button, printing a picture after a cancelled setup, and the
// Printer Options dialog. The batch destination is tested with the shell.
#include "batch/print_dlg.h"
#include "test_picture.h"
#include "dialogs/dialog_fixture.h"
#include "document/dib_image.h"
#include "platform/print.h"
#include "print_pdf_reader.h"
#include "settings/settings_store.h"
#include "test_support.h"

#include <sys/stat.h>

using namespace dlgtest;

namespace {
// Runs the program's print dialogs with scripts that read and click their controls, while queued
// answers stand in for the system's print dialog. An answer or script must be queued before the
// call that uses it. A test usually loads a default PDF printer first, then runs a dialog, and
// checks the printer's mode, the recorded calls and jobs, or the files. The current printer, the
// settings, the test picture and the steering queues are shared by the tests, so the fixture
// clears them around each one.
constexpr int kPrintDialog = 35, kOptionsDialog = 56;

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> ComboEntries(HWND d, int id) {
    std::vector<std::string> out;
    LRESULT n = SendDlgItemMessage(d, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // CB_GETLBTEXT is given no buffer size, so an entry must fit in 128 bytes with its
        // terminating zero. An error count of -1 skips the loop and gives an empty list.
        char text[128] = {};
        SendDlgItemMessage(d, id, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        out.push_back(text);
    }
    return out;
}

class PrintFlow : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        RegisterPrintDialogResource();
        RegisterPrinterOptionsDialogResource();
        // Answers, calls and jobs left by an earlier test would be taken or counted by this one;
        // the tests below index the call list from 0.
        steering::ClearPrintDlgAnswers();
        steering::ClearPrintDlgCalls();
        steering::ClearPrintedJobs();
        steering::ResetPrintFailures();
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        dir = testsupport::TempDir("printflow");
        out = dir + "/out.pdf";
        picture = dir + "/pic.ppm";
        ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " -size 64x48 xc:navy '" + picture + "'"),
                  0);
    }
    void TearDown() override {
        // The printer outlives a test unless it is freed, and the test without a printer depends
        // on finding none.
        FreePrinter();
        testPicture.Clear();
        steering::ClearPrintDlgAnswers();
        steering::ResetPrintFailures();
        DialogTest::TearDown();
    }
    // The default printer: the PDF printer writing `out`, with `quality`.
    void DefaultPdfPrinter(short quality) {
        steering::PrintDlgAnswer a;
        a.output = out;
        a.isDefault = true;
        // DefaultDevMode fills the mode, so the quality is set after it. A fatal failure here
        // leaves this helper but not the test that called it.
        ASSERT_TRUE(DefaultDevMode("PDF", "PDF file", &a.mode));
        a.mode.dmPrintQuality = quality;
        a.hasMode = true;
        // LoadDefaultPrinter takes this answer, so it must already be in the queue. That also
        // makes it the first recorded print dialog call.
        steering::QueuePrintDlgAnswer(a);
        LoadDefaultPrinter();
        ASSERT_NE(CurrentPrinter().devNames, nullptr);
    }
    // Returns a copy, so the global memory is unlocked again before the caller looks at it. If
    // there is nothing to lock, the result is all zeros.
    DEVMODE Mode() {
        DEVMODE m{};
        auto* p = static_cast<DEVMODE*>(GlobalLock(CurrentPrinter().devMode));
        if (p) m = *p;
        GlobalUnlock(CurrentPrinter().devMode);
        return m;
    }
    std::string dir, out, picture;
};

TEST_F(PrintFlow, ANamedQualityShowsTheFourNamesAndTheChoiceIsKept) {
    // A negative dmPrintQuality, such as the DMRES names, is a named quality; a positive one is a
    // resolution in dpi. The sign decides which list the dialog shows.
    DefaultPdfPrinter(DMRES_MEDIUM);
    // PD_RETURNDEFAULT fetches the default printer's data without showing a dialog.
    EXPECT_EQ(steering::PrintDlgCalls().at(0) & PD_RETURNDEFAULT, PD_RETURNDEFAULT);
    steering::QueueDialogScript(kPrintDialog, [&](HWND d) {
        EXPECT_EQ(GetParent(d), mainWindow);
        EXPECT_EQ(ItemText(d, 1088), "Default Printer (PDF file on " + out + ")");
        EXPECT_EQ(ComboEntries(d, 1136),
                  (std::vector<std::string>{"High", "Medium", "Low", "Draft"}));
        EXPECT_EQ(SendDlgItemMessage(d, 1136, CB_GETCURSEL, 0, 0), 1);
        // Index 2 is "Low" in the list above, which must come back as DMRES_LOW after OK.
        steering::SelectListItem(GetDlgItem(d, 1136), 2);
        Pump(d);
        Click(d, IDOK);
    });
    EXPECT_TRUE(RunPrintDialog(nullptr));
    EXPECT_EQ(Mode().dmPrintQuality, DMRES_LOW);
    // Cancel (or the close box) answers false.
    steering::QueueDialogScript(kPrintDialog, [&](HWND d) { Click(d, IDCANCEL); });
    EXPECT_FALSE(RunPrintDialog(nullptr));
}

TEST_F(PrintFlow, ResolutionsAreListedAndPrintingWorksAfterACancelledSetup) {
    DefaultPdfPrinter(300);
    steering::QueueDialogScript(kPrintDialog, [&](HWND d) {
        EXPECT_EQ(ComboEntries(d, 1136),
                  (std::vector<std::string>{"75x75 dpi", "150x150 dpi", "300x300 dpi", "600x600 dpi",
                                            "1200x1200 dpi"}));
        // 300 is the third of the five resolutions, so index 2. Index 1, chosen next, is 150.
        EXPECT_EQ(SendDlgItemMessage(d, 1136, CB_GETCURSEL, 0, 0), 2);
        steering::SelectListItem(GetDlgItem(d, 1136), 1);
        Pump(d);
        // Setup... cancelled: the printer DC is gone, the choice stays.
        steering::PrintDlgAnswer cancel;
        cancel.ok = false;
        steering::QueuePrintDlgAnswer(cancel);
        // Control 23 is the Setup button. The click takes the cancelled answer queued just above.
        Click(d, 23);
        EXPECT_EQ(CurrentPrinter().dc, nullptr);
        EXPECT_EQ(SendDlgItemMessage(d, 1136, CB_GETCURSEL, 0, 0), 1);
        Click(d, IDOK);
    });
    ASSERT_TRUE(RunPrintDialog(nullptr));
    ASSERT_GE(steering::PrintDlgCalls().size(), 2u);
    // Call 0 was the default printer's, so call 1 is the one made by the Setup button.
    DWORD setup = steering::PrintDlgCalls()[1];
    // Masking first lets other flags be set as well; the four named here must all be there.
    EXPECT_EQ(setup & (PD_PRINTSETUP | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIES),
              PD_PRINTSETUP | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIES);
    EXPECT_EQ(Mode().dmPrintQuality, 150);
    // A resolution is a pair: dmPrintQuality holds the horizontal part and dmYResolution the
    // vertical, and a choice must change both.
    EXPECT_EQ(Mode().dmYResolution, 150);
    // The DC is made again from the device names, with the chosen resolution.
    ASSERT_TRUE(testPicture.Load(picture.c_str()));
    EXPECT_EQ(PrintPicture(testPicture, "pic.ppm"), PrintOutcome::Printed);
    ASSERT_NE(CurrentPrinter().dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(CurrentPrinter().dc, LOGPIXELSX), 150);
    ASSERT_EQ(steering::PrintedJobs().size(), 1u);
    EXPECT_EQ(steering::PrintedJobs()[0].docName, "pic.ppm");
    EXPECT_EQ(steering::PrintedJobs()[0].output, out);
    // No box means that neither skip question was asked and no error was shown.
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(PrintFlow, SetupThatChoosesAnotherPrinterRebuildsTheText) {
    DefaultPdfPrinter(300);
    std::string other = dir + "/other.pdf";
    steering::QueueDialogScript(kPrintDialog, [&](HWND d) {
        steering::PrintDlgAnswer a;
        a.output = other;
        a.hasMode = true;
        ASSERT_TRUE(DefaultDevMode("PDF", "PDF file", &a.mode));
        // The mode moves from 300 dpi to a named quality, so the list must be rebuilt from five
        // resolutions to four names, with "High" at index 0.
        a.mode.dmPrintQuality = DMRES_HIGH;
        steering::QueuePrintDlgAnswer(a);
        Click(d, 23);
        // This answer is not marked as the default printer, so the text loses its "Default Printer
        // (...)" wrapping.
        EXPECT_EQ(ItemText(d, 1088), "PDF file on " + other);
        EXPECT_EQ(ComboEntries(d, 1136).size(), 4u);
        EXPECT_EQ(SendDlgItemMessage(d, 1136, CB_GETCURSEL, 0, 0), 0);
        Click(d, IDOK);
    });
    ASSERT_TRUE(RunPrintDialog(nullptr));
    ASSERT_TRUE(testPicture.Load(picture.c_str()));
    EXPECT_EQ(PrintPicture(testPicture, "pic.ppm"), PrintOutcome::Printed);
    EXPECT_TRUE(Exists(other));
    // The job went to the new printer's file, and nothing was written to the first one's.
    EXPECT_FALSE(Exists(out));
}

TEST_F(PrintFlow, ThePdfFileChosenInTheSetupIsTheNextRunsToo) {
    const std::string ini = dir + "/tamso.ini";
    SetSettingsFile(ini);
    ASSERT_TRUE(SaveAllSettings());
    auto text = [&] {
        std::vector<uint8_t> bytes = testsupport::ReadFile(ini);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text().find("PrintPdfFile"), std::string::npos) << "a file of defaults stays as it was";
    DefaultPdfPrinter(300);
    // The space in the name checks that the whole value survives being written and read back.
    const std::string chosen = dir + "/Chosen Prints.pdf";
    steering::PrintDlgAnswer a;
    a.output = chosen;
    steering::QueuePrintDlgAnswer(a);
    ASSERT_TRUE(RunPrinterSetup(nullptr));
    // Nothing saves the settings between the setup and this check, so the setup itself must have
    // written the file.
    EXPECT_NE(text().find("PrintPdfFile=" + chosen), std::string::npos);
    // The next run: the settings read back from the file, the default printer again.
    FreePrinter();
    // Starting from fresh settings means that the name checked below can come from nowhere but the
    // file.
    settings = Settings{};
    ASSERT_TRUE(LoadSettingsFrom(ini));
    EXPECT_EQ(settings.PrintPdfFile, chosen);
    DefaultPdfPrinter(300);
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(CurrentPrinter().devNames));
    ASSERT_NE(names, nullptr);
    // The queued default printer names out.pdf as its output, yet the stored file name wins.
    EXPECT_EQ(ReadDevNames(names).output, chosen);
    GlobalUnlock(CurrentPrinter().devNames);
    SetSettingsFile("");
}

TEST_F(PrintFlow, WithoutAPrinterTheDcCannotBeMade) {
    ASSERT_TRUE(testPicture.Load(picture.c_str()));
    // The picture is loaded and no printer was set up, so the missing printer is what makes this
    // fail.
    EXPECT_EQ(PrintPicture(testPicture, "pic.ppm"), PrintOutcome::Failed);
    EXPECT_EQ(LastBoxText(), "Error creating printer device context");
}

TEST_F(PrintFlow, PrinterOptionsStoreOnOkOnly) {
    settings.PercentColsPrint = 100;
    settings.PercentRowsPrint = 250;
    settings.FitPrinterPage = 1;
    settings.CenterPrinterPage = 0;
    steering::QueueDialogScript(kOptionsDialog, [&](HWND d) {
        EXPECT_EQ(ItemText(d, 104), "100");
        EXPECT_EQ(ItemText(d, 105), "250");
        EXPECT_TRUE(Checked(d, 101));
        EXPECT_FALSE(Checked(d, 106));
        // Bar 102 belongs to the columns shown in 104, bar 103 to the rows shown in 105. A page
        // down adds 8, so 100 becomes 108; SB_TOP goes to the lowest value, 20.
        SendMessage(d, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_PAGEDOWN, 0), LPARAM(GetDlgItem(d, 102)));
        SendMessage(d, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_TOP, 0), LPARAM(GetDlgItem(d, 103)));
        EXPECT_EQ(ItemText(d, 104), "108");
        EXPECT_EQ(ItemText(d, 105), "20");
        // Each click flips a box: 101, the fit, goes from on to off, and 106, the centring, from
        // off to on.
        Click(d, 101);
        Click(d, 106);
        Click(d, IDOK);
    });
    RunPrinterOptions();
    EXPECT_EQ(settings.PercentColsPrint, 108);
    EXPECT_EQ(settings.PercentRowsPrint, 20);
    EXPECT_EQ(settings.FitPrinterPage, 0);
    EXPECT_EQ(settings.CenterPrinterPage, 1);
    steering::QueueDialogScript(kOptionsDialog, [&](HWND d) {
        SendMessage(d, WM_HSCROLL, MAKE_SCROLL_WPARAM(SB_BOTTOM, 0), LPARAM(GetDlgItem(d, 102)));
        // The dialog shows 900, the top of the range, but Cancel must drop it: the setting stays
        // 108 and the fit stays off.
        EXPECT_EQ(ItemText(d, 104), "900");
        Click(d, 101);
        Click(d, IDCANCEL);
    });
    RunPrinterOptions();
    EXPECT_EQ(settings.PercentColsPrint, 108);
    EXPECT_EQ(settings.FitPrinterPage, 0);
    steering::QueueDialogScript(kOptionsDialog, [&](HWND d) { Click(d, 998); Click(d, IDCANCEL); });
    RunPrinterOptions();
    ASSERT_FALSE(steering::HelpCalls().empty());
    // Control 998 asks for help, and the recorded call carries topic 15. The Cancel after it is
    // what closes the dialog.
    EXPECT_EQ(steering::HelpCalls().back().data, 15u);
}

} // namespace
