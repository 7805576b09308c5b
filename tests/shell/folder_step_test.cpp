// Stepping through the pictures of the document's folder, and a folder named at start-up.
#include "document/codec_run.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"
#include "shell/folder_step.h"
#include "shell_fixture.h"

#include <sys/stat.h>

namespace {
void MakeCutGif(const std::string& path) {
    EXPECT_EQ(testsupport::Run(testsupport::ImConvert() + " -size 6x5 xc:red '" + path +
                               ".whole.gif' && head -c 13 '" + path + ".whole.gif' > '" + path +
                               "' && rm '" + path + ".whole.gif'"),
              0);
}

// A folder of pictures of different widths among files that are not pictures or do not
// read.
std::string MixedFolder() {
    const std::string dir = testsupport::TempDir("step-folder");
    const std::string convert = testsupport::ImConvert();
    const struct {
        const char* name;
        int width;
    } pictures[] = {{"shot10.gif", 10}, {"Shot2.bmp", 2}, {"shot1.jpg", 1}, {"SHOT3.pcx", 3}};
    for (const auto& p : pictures)
        EXPECT_EQ(testsupport::Run(convert + " -size " + std::to_string(p.width) + "x5 xc:red '" +
                                   dir + "/" + p.name + "'"),
                  0);
    EXPECT_TRUE(testsupport::WriteFile(dir + "/shot4.tif", std::string("not a picture")));
    // A GIF cut after its screen descriptor: recognised, but its reader gives up.
    MakeCutGif(dir + "/shot2b.gif");
    EXPECT_TRUE(testsupport::WriteFile(dir + "/shot5.txt", std::string("text")));
    EXPECT_EQ(mkdir((dir + "/shot6.jpg").c_str(), 0755), 0);
    return dir;
}
} // namespace

class FolderStep : public ShellTest {
  protected:
    FolderStep() { autoStart = false; }
};

TEST_F(FolderStep, AFolderOnTheCommandLineOpensItsFirstPicture) {
    const std::string dir = MixedFolder();
    Start({dir});
    Pump();
    EXPECT_EQ(DocumentPath(), dir + "/shot1.jpg");
    EXPECT_EQ(currentImage.Width(), 1);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(FolderStep, AFolderWithoutPicturesIsReportedAsBefore) {
    const std::string dir = testsupport::TempDir("step-empty");
    EXPECT_TRUE(testsupport::WriteFile(dir + "/notes.txt", std::string("text")));
    Start({dir});
    Pump();
    EXPECT_EQ(LastBoxText(), "Cannot open:\n\n" + dir);
    EXPECT_FALSE(currentImage.HasImage());
}

// With other names a folder stands for its pictures: the slideshow over them ends on the
// last picture of the folder, its files that are not pictures passed over unreported.
TEST_F(FolderStep, AFolderAmongOtherNamesGivesItsPictures) {
    const std::string dir = testsupport::TempDir("step-among");
    const std::string convert = testsupport::ImConvert();
    for (const char* name : {"b10.bmp", "b9.bmp"})
        ASSERT_EQ(testsupport::Run(convert + " -size 4x4 xc:red '" + dir + "/" + name + "'"), 0);
    ASSERT_TRUE(testsupport::WriteFile(dir + "/b5.bmp", std::string("not a picture")));
    const std::string loose = testsupport::TempDir("step-loose") + "/first.bmp";
    ASSERT_EQ(testsupport::Run(convert + " -size 3x3 xc:blue '" + loose + "'"), 0);
    Start({loose, dir});
    settings.SSFullScreen = 0; // the show runs from the queue, after start-up
    settings.SSNSecondsDelay = 0;
    Pump();
    EXPECT_EQ(DocumentPath(), dir + "/b10.bmp");
    EXPECT_TRUE(steering::ShownMessageBoxes().empty()) << LastBoxText();
}

TEST_F(FolderStep, StepsInNaturalOrderPassOverFilesThatDoNotReadAndWrap) {
    const std::string dir = MixedFolder();
    Start({dir + "/shot1.jpg"});
    Pump();
    const int forward[] = {2, 3, 10, 1, 2};
    for (int width : forward) {
        StepToPicture(1);
        EXPECT_EQ(currentImage.Width(), width);
    }
    EXPECT_EQ(DocumentPath(), dir + "/Shot2.bmp"); // the name as on disk
    const int backward[] = {1, 10, 3};
    for (int width : backward) {
        StepToPicture(-1);
        EXPECT_EQ(currentImage.Width(), width);
    }
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(FolderStep, AChangedPictureAsksFirst) {
    const std::string dir = MixedFolder();
    Start({dir + "/shot1.jpg"});
    Pump();
    SetDocumentModified(true);
    steering::QueueMessageBoxAnswer(IDCANCEL);
    StepToPicture(1);
    EXPECT_EQ(LastBoxText(), "Image was changed, do you wish to save it?");
    EXPECT_EQ(DocumentPath(), dir + "/shot1.jpg"); // kept
    EXPECT_TRUE(DocumentModified());
    steering::QueueMessageBoxAnswer(IDNO);
    StepToPicture(1);
    EXPECT_EQ(DocumentPath(), dir + "/Shot2.bmp");
    EXPECT_FALSE(DocumentModified());
}

TEST_F(FolderStep, NothingToStepFromOrToDoesNothing) {
    Start({});
    StepToPicture(1); // untitled, nothing opened before
    EXPECT_FALSE(currentImage.HasImage());
    const std::string dir = testsupport::TempDir("step-single");
    ASSERT_EQ(testsupport::Run(testsupport::ImConvert() + " -size 7x5 xc:red '" + dir + "/only.bmp'"), 0);
    ASSERT_TRUE(OpenByName(dir + "/only.bmp"));
    StepToPicture(1);
    StepToPicture(-1);
    EXPECT_EQ(DocumentPath(), dir + "/only.bmp");
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    // Another picture that does not read: the step comes back to where it started.
    MakeCutGif(dir + "/other.gif");
    StepToPicture(1);
    EXPECT_EQ(DocumentPath(), dir + "/only.bmp");
    EXPECT_EQ(currentImage.Width(), 7);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(FolderStep, WhenNothingElseReadsTheLastReasonIsShown) {
    Start({});
    const std::string dir = testsupport::TempDir("step-unreadable");
    for (const char* name : {"a.gif", "b.gif"}) MakeCutGif(dir + "/" + name);
    EXPECT_FALSE(OpenByName(dir + "/a.gif")); // the document's last file, shown as before
    steering::ClearShownMessageBoxes();
    StepToPicture(1); // b.gif, then a.gif: round the folder, reported as Open reports it
    EXPECT_FALSE(currentImage.HasImage());
    EXPECT_EQ(steering::ShownMessageBoxes().size(), 1u);
}

TEST_F(FolderStep, SpaceAndBackspaceStepAndWaitWhileBusy) {
    const std::string dir = MixedFolder();
    Start({dir + "/shot1.jpg"});
    Pump();
    steering::PressKey(hMainWnd, VK_SPACE);
    Pump();
    EXPECT_EQ(DocumentPath(), dir + "/Shot2.bmp");
    steering::PressKey(hMainWnd, VK_BACK);
    Pump();
    steering::PressKey(hMainWnd, VK_BACK);
    Pump();
    EXPECT_EQ(DocumentPath(), dir + "/shot10.gif");
    // While a save runs the keys are refused, as the other file commands are.
    CodecRun saving(currentImage, CodecMode::Write, "", "", ProgramReporter());
    currentImage.SetRun(&saving);
    steering::PressKey(hMainWnd, VK_SPACE);
    Pump();
    currentImage.SetRun(nullptr);
    EXPECT_EQ(DocumentPath(), dir + "/shot10.gif");
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}
