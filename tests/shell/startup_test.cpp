// Start-up, the command line, the exit confirmation and the orderly end.
#include "base/directories.h"
#include "base/interface_lock.h"
#include "batch/batch_list.h"
#include "fake_hosts.h"
#include "platform/program_hosts.h"
#include "shell/busy_desktop.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "document/codec_run.h"

#include <fstream>
#include <sstream>

namespace {
// A file that cannot be opened yields an empty string rather than an error, so callers use
// emptiness to tell that no settings file was written.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

// Tests here call Start themselves, after preparing whatever start-up is to find: the folder, the
// display, the saved settings or the command line.
class Startup : public ShellTest {
  protected:
    // The flag has to be set in the constructor because the inherited SetUp, which runs next,
    // reads it to decide whether to start the program.
    Startup() { autoStart = false; }
    // The path is built anew on each call, so it follows a test that changes configDir, as the
    // missing-folder test does.
    std::string Ini() { return configDir + "/tamso.ini"; }
};

// Start-up installs the desktop's own program hosts, every one of them.
TEST_F(Startup, InstallsEveryProgramHost) {
    // Taking one host away first makes the check below fail beforehand; otherwise its success
    // after Start would prove nothing about start-up.
    InstallWindowHost(nullptr);
    ASSERT_FALSE(DesktopHostsInstalled());
    Start({});
    EXPECT_TRUE(DesktopHostsInstalled());
    // This compares addresses: the help host in use must no longer be the fake one.
    EXPECT_NE(&Help(), static_cast<HelpHost*>(&fakes::help()));
}

// SetUp has reset the settings and chosen a fresh folder, so the values found are the built-in
// defaults. Each entry is looked up as a piece of text anywhere in the file; order and section are
// not checked.
TEST_F(Startup, WritesTheSettingsFileWithEveryDefault) {
    Start({});
    std::string ini = ReadText(Ini());
    ASSERT_FALSE(ini.empty());
    for (const char* line : {"[Tamso for Windows]",
                             "[Options]",
                             "DlgX=60",
                             "BigDlgY=40",
                             "TBarRight=1",
                             "CBackR=255",
                             "OpenType=1",
                             "C8Black=1",
                             "AutoResize=1",
                             "PosMode=105",
                             "ResizeOnLoad=101",
                             "DropTo=111",
                             "JpegQuality=75",
                             "SSNSecondsDelay=5",
                             "SaveGifInterlaced=1",
                             "CTL3DV2=CTL3DV2.DLL",
                             "[Functions]",
                             "[Filters]",
                             "Filter0Name=Smooth",
                             "[One keystroke retouch]"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    EXPECT_EQ(Title(), "Tamso 1.A/16");
    EXPECT_TRUE(IsWindowVisible(hMainWnd));
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    EXPECT_NE(hAccel, nullptr);
    EXPECT_TRUE(DocumentUntitled());
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(Startup, CreatesAMissingSettingsFolder) {
    configDir += "/not/there/yet";
    // SetUp has already registered the shorter path, so the longer one must be registered again
    // before Start looks for its folder.
    SetWindowsDirectoryOverride(configDir);
    Start({});
    EXPECT_FALSE(ReadText(Ini()).empty());
}

TEST_F(Startup, ExitWritesTheInterfaceSettings) {
    Start({});
    settings.DlgX = 123;
    settings.CBackG = 7;
    // Start has already written 75 to the file. Finding 75 there after the exit shows that the
    // changed value in memory was not saved with the interface settings.
    settings.JpegQuality = 33; // not an exit-time key
    DispatchCommand(kCmdExit, 0);
    EXPECT_EQ(hMainWnd, nullptr);
    // The window is gone when the command returns, but the quit message still waits in the queue;
    // Pump takes it out and sets quitSeen.
    Pump();
    EXPECT_TRUE(quitSeen);
    std::string ini = ReadText(Ini());
    EXPECT_NE(ini.find("DlgX=123"), std::string::npos);
    EXPECT_NE(ini.find("CBackG=7"), std::string::npos);
    EXPECT_NE(ini.find("JpegQuality=75"), std::string::npos);
}

TEST_F(Startup, EveryImageTakesTheConfiguredBackground) {
    Start({});
    SetDefaultBackgroundRgb(0x123456);
    ASSERT_TRUE(SaveAllSettings());
    // The configuration folder outlives this reset. With the settings in memory cleared as well,
    // the colour can reach the second start only through the file.
    ResetShellForTests();
    settings = Settings{};
    // As the images are when built before the settings are read.
    for (DIBImage* image : {&currentImage, &selectionImage, &previewImage})
        image->SetBackgroundRgb(0);
    Start({});
    for (DIBImage* image : {&currentImage, &selectionImage, &previewImage})
        EXPECT_EQ(image->BackgroundRgb(), 0x123456u);
}

TEST_F(Startup, OneNameIsOpened) {
    Start({SampleBmp()});
    Pump();
    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(currentImage.Width(), 240);
    EXPECT_EQ(DocumentPath(), SampleBmp());
    EXPECT_EQ(Title(), "sample.bmp (240x160x16.7 million) - Tamso 1.A/16");
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
    RECT client{};
    GetClientRect(hMainWnd, &client);
    EXPECT_GE(client.right, 240);
    EXPECT_GE(client.bottom, 160);
}

// Both the folder and the file name contain a blank. Splitting the word at blanks would give
// several names and so activate the file list.
TEST_F(Startup, ANameWithSpacesIsOneName) {
    std::string dir = testsupport::TempDir("spaced") + "/Summer 2023";
    ASSERT_EQ(testsupport::Run("mkdir -p '" + dir + "' && cp '" + SampleBmp() + "' '" + dir +
                               "/IMG 1.bmp'"),
              0);
    Start({dir + "/IMG 1.bmp"});
    Pump();
    EXPECT_FALSE(fileList.active); // not a slideshow of two names
    EXPECT_TRUE(currentImage.HasImage());
    EXPECT_EQ(DisplayName(), "IMG 1.bmp");
}

TEST_F(Startup, SeveralNamesMakeASlideshowList) {
    std::string cwd;
    ASSERT_TRUE(CurrentDirectory(cwd));
    Start({"photos/a.jpg", "/abs/b.gif"});
    // Taking the command out of the queue and dispatching it by hand lets the test look at the
    // list before any slide is shown.
    ASSERT_TRUE(TakePosted(kCmdCommandLine));
    DispatchCommand(kCmdCommandLine, 0);
    // The names are made absolute at start, before anything changes the directory.
    ASSERT_TRUE(fileList.active);
    EXPECT_EQ(fileList.names, (std::vector<std::string>{cwd + "/photos/a.jpg", "/abs/b.gif"}));
    EXPECT_EQ(settings.DropTo, 111); // a slideshow
    // Removing this message also keeps the slideshow from running, so the two names need not exist
    // as files.
    EXPECT_TRUE(TakePosted(kMsgRunFileList));
    FileListEnd();
    EXPECT_FALSE(currentImage.HasImage());
}

// Several names run a slideshow of them, in order, without any question.
TEST_F(Startup, SeveralNamesRunASlideshowOfThem) {
    std::string dir = testsupport::TempDir("several");
    std::string a = dir + "/a.bmp", b = dir + "/b.bmp";
    // The second picture is made half as large, 240 x 160 becoming 120 x 80, so a width of 120 at
    // the end identifies it as the one shown last.
    ASSERT_EQ(testsupport::Run("cp '" + SampleBmp() + "' '" + a + "' && '" + testsupport::ImConvert() + "' '" + SampleBmp() +
                               "' -resize 50% 'BMP3:" + b + "'"),
              0);
    settings.SSFullScreen = 0;
    settings.SSAuto = 1;
    settings.SSNSecondsDelay = 0;
    Start({a, b});
    // Start-up reads the settings file and may replace values set earlier, so the options are
    // given again before Pump runs the slides.
    settings.SSFullScreen = 0;
    settings.SSAuto = 1;
    settings.SSNSecondsDelay = 0;
    Pump();
    EXPECT_EQ(DocumentPath(), b); // the last slide stays
    EXPECT_EQ(currentImage.Width(), 120);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_FALSE(SequenceRunning());
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

TEST_F(Startup, AListOfNamesAsksAboutUnsavedChangesFirst) {
    Start({});
    ASSERT_TRUE(currentImage.Create(4, 4, true));
    SetDocumentModified(true);
    steering::QueueMessageBoxAnswer(IDCANCEL);
    // The words are put in place directly, as the program is already running; the command then
    // finds them as it would after start-up.
    commandLineWords = {SampleBmp(), SampleBmp()};
    DispatchCommand(kCmdCommandLine, 0);
    Pump();
    EXPECT_EQ(LastBoxText(), "Image was changed, do you wish to save it?");
    // The sample is 240 pixels wide, so a width of 4 shows that it was not loaded.
    EXPECT_EQ(currentImage.Width(), 4); // kept
    EXPECT_TRUE(DocumentModified());
    EXPECT_FALSE(fileList.active); // the list is given up
}

TEST_F(Startup, OnlyBlanksOrNoNamesDoNothing) {
    Start({"   ", ""});
    // This has to come before Pump, which would deliver a waiting command and leave nothing to
    // find.
    EXPECT_FALSE(TakePosted(kCmdCommandLine));
    Pump();
    EXPECT_FALSE(currentImage.HasImage());
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(Startup, AMissingFileLeavesTheDocumentUntitled) {
    Start({"/no/such/file.bmp"});
    Pump();
    EXPECT_FALSE(currentImage.HasImage());
    EXPECT_TRUE(DocumentUntitled());
    // The failed name is still remembered for reopening although the document itself stays
    // untitled.
    EXPECT_EQ(ReopenPath(), "/no/such/file.bmp");
    EXPECT_NE(LastBoxText().find("Cannot open:"), std::string::npos);
    EXPECT_EQ(GetMenu(hMainWnd), hMainMenu);
}

TEST_F(Startup, StartingMinimisedKeepsTheWindowIconic) {
    Start({}, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(IsIconic(hMainWnd));
}

// autoStart keeps its default here, so the program is already running with an empty command line
// when each test body begins.
class Exit : public ShellTest {};

TEST_F(Exit, UnsavedChangesAreAskedAbout) {
    ASSERT_TRUE(currentImage.Create(4, 4, true));
    SetDocumentModified(true);
    steering::QueueMessageBoxAnswer(IDCANCEL);
    SendMessage(hMainWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(LastBoxText(), "Image was changed, do you wish to save it?");
    EXPECT_NE(hMainWnd, nullptr);
    // The session-end query asks the same question but only reports the decision: No discards the
    // changes and lets the session end.
    steering::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(SendMessage(hMainWnd, WM_QUERYENDSESSION, 0, 0), TRUE);
}

TEST_F(Exit, WhileALoadRunsItAsksToCancelAndThenEndsWithoutMoreQuestions) {
    ASSERT_TRUE(currentImage.Create(4, 4, true));
    SetDocumentModified(true);
    // Nothing is really read. Attaching the run to the picture is enough for the exit code to
    // treat a load as in progress.
    CodecRun reading(currentImage, CodecMode::Read, "", "", ProgramReporter());
    currentImage.SetRun(&reading); // a reader is at work
    steering::QueueMessageBoxAnswer(IDNO);
    EXPECT_FALSE(ConfirmExit());
    EXPECT_EQ(LastBoxText(), "Cancel current operation and exit?");
    EXPECT_FALSE(QuitRequested());
    EXPECT_TRUE(DocumentModified());

    steering::QueueMessageBoxAnswer(IDYES);
    PostMessage(hMainWnd, WM_CLOSE, 0, 0);
    // The close message is delivered inside this call, where the queued Yes answers the question.
    // The false result tells the reader to stop, and the cleared modified flag spares the later
    // exit a question about saving.
    EXPECT_FALSE(PollMessages()); // the reader's pump: stop
    EXPECT_TRUE(QuitRequested());
    EXPECT_FALSE(DocumentModified());
    EXPECT_NE(hMainWnd, nullptr); // nothing is torn down under the reader
    // The run must be detached before Pump, since the waiting Exit may end the program only once
    // no reader is using the picture.
    currentImage.SetRun(nullptr); // the reader has unwound
    size_t boxes = steering::ShownMessageBoxes().size();
    Pump(); // the posted Exit runs in the main loop
    EXPECT_EQ(hMainWnd, nullptr);
    EXPECT_TRUE(quitSeen);
    EXPECT_EQ(steering::ShownMessageBoxes().size(), boxes);
}

TEST_F(Exit, ARunningSequenceIsCancelled) {
    EnterSequence();
    steering::QueueMessageBoxAnswer(IDYES);
    // Even after Yes the result is false: the sequence is only told to cancel, and the exit is
    // posted to happen later.
    EXPECT_FALSE(ConfirmExit());
    EXPECT_TRUE(SequenceCancelled());
    EXPECT_TRUE(TakePosted(kCmdExit));
    // No further answer is queued, because the second call must agree without asking.
    EXPECT_TRUE(ConfirmExit()); // already quitting: agreed at once
}

TEST_F(Exit, ShutdownNeverRunsInsideAPump) {
    // An Exit that reaches the window from a pump inside a running operation is put off
    // until the main loop has control again; then the program ends normally.
    static bool aliveAfterPump;
    // The variable is static because a lambda used as a window procedure cannot capture locals. It
    // therefore keeps its value between runs of the test and needs this reset.
    aliveAfterPump = false;
    // A window of the test whose message runs an operation that pumps.
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_USER + 5) return DefWindowProc(hwnd, message, wParam, lParam);
        // The exit is posted and then delivered by PollMessages while this handler is still on the
        // stack, which is the nesting that must not destroy the main window.
        PostMessage(hMainWnd, WM_USER, kCmdExit, 0);
        PollMessages();
        aliveAfterPump = hMainWnd != nullptr && IsWindow(hMainWnd);
        return 0;
    };
    wc.lpszClassName = "TamsoTestPumper";
    RegisterClass(&wc); // a second registration fails harmlessly
    HWND pumper = CreateWindow("TamsoTestPumper", "", 0, 0, 0, 1, 1, nullptr, nullptr,
                               GetAppInstance(), nullptr);
    ASSERT_NE(pumper, nullptr);
    PostMessage(pumper, WM_USER + 5, 0, 0);
    // The loop first dispatches the test message, then carries out the postponed exit, and returns
    // 0 once the quit message arrives.
    EXPECT_EQ(RunMessageLoop(), 0);
    // This window has no parent, so the end of the main window does not take it along.
    DestroyWindow(pumper);
    EXPECT_TRUE(aliveAfterPump);
    EXPECT_EQ(hMainWnd, nullptr);
}

TEST_F(Startup, AWindowThatCannotBeMadeEndsStartUpWithItsMessage) {
    steering::FailCreateWindow("TAMSO", true);
    // StartUp is called directly because the fixture's Start asserts success.
    EXPECT_FALSE(StartUp(GetAppInstance(), nullptr, {}, SW_SHOWNORMAL));
    steering::FailCreateWindow("TAMSO", false);
    EXPECT_EQ(LastBoxText(), "Cannot create main window");
    EXPECT_EQ(hMainWnd, nullptr);
    EXPECT_EQ(iconImage, nullptr);
    // Everything taken was given back: a new start works.
    ResetShellForTests();
    Start({});
    EXPECT_NE(hMainWnd, nullptr);
}

TEST_F(Startup, QuantizingOptionsThatDoNotSuitTheDisplayAreOfferedAChange) {
    Start({});
    // The first start created the file; changing one key in it gives the second start an option
    // that does not suit the palette display chosen below.
    WritePrivateProfileString("Options", "NeedQuantizeRead", "0", Ini().c_str());
    ResetShellForTests();
    steering::SetDisplayProfile(steering::Profile640x480Palette());
    // The question comes up during start-up itself, so its answer must be waiting before Start.
    steering::QueueMessageBoxAnswer(IDYES);
    Start({});
    EXPECT_EQ(displayClass, 1);
    EXPECT_NE(LastBoxText().find("not adequate for this graphics mode"), std::string::npos);
    EXPECT_EQ(settings.NeedQuantizeRead, 1);
    // The default of -1 keeps a missing key apart from a stored 0; the accepted change must be in
    // the file as well as in memory.
    EXPECT_EQ(GetPrivateProfileInt("Options", "NeedQuantizeRead", -1, Ini().c_str()), 1);
}

TEST_F(Startup, DiagnosisDescribesTheDisplay) {
    // The display is chosen before Start so that start-up already finds a palette device.
    steering::SetDisplayProfile(steering::Profile640x480Palette());
    Start({});
    DispatchCommand(kCmdDiagnosis, 0);
    EXPECT_NE(LastBoxText().find("Device is in palette mode."), std::string::npos);
}
