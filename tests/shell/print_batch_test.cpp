// Printing as the destination of a batch run: each file opened as the document and
// printed as its own job with numbered PDF files, a file that cannot be opened skipped,
// a cancelled Print dialog printing nothing, and a failed job stopping the run.
#include "batch/print_dlg.h"
#include "batch/print_pdf_reader.h"
#include "platform/print.h"
#include "shell/print_commands.h"
#include "shell_fixture.h"

#include <algorithm>
#include <sys/stat.h>

namespace {
constexpr int kPrintDialog = 35;

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The busy menus shown and the cancels set, recorded on their way to the desktop's host.
std::vector<int> busyMenus;
std::vector<bool> cancelsSet;
BusyHost desktop;

class PrintBatchRun : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        steering::ClearPrintDlgAnswers();
        steering::ClearPrintedJobs();
        steering::ResetPrintFailures();
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        dir = testsupport::TempDir("printbatch");
        out = dir + "/out.pdf";
        picture = dir + "/pic.ppm";
        ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " -size 64x48 xc:navy '" + picture + "'"),
                  0);
        busyMenus.clear();
        cancelsSet.clear();
        desktop = CurrentBusyHost();
        BusyHost recording = desktop;
        recording.showBusyMenu = [](int m) {
            busyMenus.push_back(m);
            return desktop.showBusyMenu(m);
        };
        recording.setSequenceCancelled = [](bool c) {
            cancelsSet.push_back(c);
            desktop.setSequenceCancelled(c);
        };
        InstallBusyHost(recording);
        // The default printer: the PDF printer writing `out`.
        steering::PrintDlgAnswer a;
        a.output = out;
        a.isDefault = true;
        ASSERT_TRUE(DefaultDevMode("PDF", "PDF file", &a.mode));
        a.mode.dmPrintQuality = 300;
        a.hasMode = true;
        steering::QueuePrintDlgAnswer(a);
        LoadDefaultPrinter();
        ASSERT_NE(CurrentPrinter().devNames, nullptr);
    }
    void TearDown() override {
        InstallBusyHost(desktop);
        steering::ClearPrintDlgAnswers();
        steering::ResetPrintFailures();
        steering::ClearDialogScripts();
        ShellTest::TearDown();
    }
    static void ClickOk(HWND d) { SendMessage(d, WM_COMMAND, IDOK, 0); }
    static void ClickCancel(HWND d) { SendMessage(d, WM_COMMAND, IDCANCEL, 0); }
    // The printing busy menu (6) once per job started.
    static int PrintingMenus() { return int(std::count(busyMenus.begin(), busyMenus.end(), 6)); }
    std::string dir, out, picture;
};

TEST_F(PrintBatchRun, EachFileIsItsOwnNumberedJob) {
    std::string bad = dir + "/bad.gif";
    ASSERT_TRUE(testsupport::WriteFile(bad, std::string("GIF89a but nothing else")));
    steering::QueueDialogScript(kPrintDialog, ClickOk);
    EnterSequence();
    PrintBatch({picture, bad, picture});
    LeaveSequence();
    // The file that cannot be opened is skipped; two jobs, two files.
    ASSERT_EQ(steering::PrintedJobs().size(), 2u);
    EXPECT_EQ(steering::PrintedJobs()[0].output, out);
    EXPECT_EQ(steering::PrintedJobs()[1].output, dir + "/out-2.pdf");
    EXPECT_TRUE(Exists(out));
    EXPECT_TRUE(Exists(dir + "/out-2.pdf"));
    EXPECT_FALSE(Exists(dir + "/out-3.pdf"));
    EXPECT_EQ(printtest::PdfPages(out), 1);
    EXPECT_EQ(busyMenus.front(), 2);
    EXPECT_EQ(PrintingMenus(), 2);
    EXPECT_TRUE(cancelsSet.empty());
}

TEST_F(PrintBatchRun, AFailedJobStopsTheRunAndACancelledDialogPrintsNothing) {
    steering::QueueDialogScript(kPrintDialog, ClickCancel);
    EnterSequence();
    PrintBatch({picture, picture});
    LeaveSequence();
    EXPECT_TRUE(busyMenus.empty());
    EXPECT_TRUE(steering::PrintedJobs().empty());

    steering::FailPrintStep(steering::PrintStep::EndDoc, true);
    steering::QueueDialogScript(kPrintDialog, ClickOk);
    EnterSequence();
    PrintBatch({picture, picture, picture});
    LeaveSequence();
    EXPECT_EQ(PrintingMenus(), 1);
    EXPECT_EQ(cancelsSet, std::vector<bool>{true});
    int errors = 0;
    for (const auto& b : steering::ShownMessageBoxes()) errors += b.text == "Error printing image!";
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(Exists(out));
    EXPECT_FALSE(Exists(out + ".part"));
}

} // namespace
