// The retouch commands on the document: the one-keystroke retouch reads the sets and
// the filters saved in the file and releases the interface lock on every way out;
// Grayscale and Negative hand the picture as it was to undo and mark the document
// changed once; a cancelled selection question leaves everything alone.
#include "base/interface_lock.h"
#include "color/image_filter.h"
#include "color/macro_retouch.h"
#include "color/retouch_test_images.h"
#include "shell/commands.h"
#include "shell/document_state.h"
#include "shell/retouch_commands.h"
#include "shell_fixture.h"

using namespace retouchtest;

namespace {

MacroStep Step(int code, int a = 0) {
    MacroStep s;
    s.code = code;
    s.params = {a, 0, 0};
    return s;
}

using RetouchCommands = ShellTest;

// A detached area over the picture, and the question that settles it cancelled.
void CancelledSelectionQuestion() {
    area::st.state = area::Idle;
    area::st.rect = RECT{0, 0, 1, 1};
    ASSERT_TRUE(DetachSelection(false));
    steering::QueueMessageBoxAnswer(IDCANCEL);
}

TEST_F(RetouchCommands, TheOneKeystrokeRetouchUsesTheSavedFiltersAndReleasesTheLock) {
    ASSERT_TRUE(MakeRandomTrueColor(currentImage, 20, 20, 3));
    DIBImage expect;
    ASSERT_TRUE(expect.CopyFrom(currentImage));
    // A file with a custom filter 12 and a current set that uses it.
    LoadAllSettings();
    settings.filters[12] = DefaultFilter(8);
    settings.filters[12].name = "Mine";
    ASSERT_TRUE(SaveFilters());
    settings.macroSets[2].name = "test";
    settings.macroSets[2].steps = {};
    settings.macroSets[2].steps[0] = Step(9, 12);
    settings.KSCurrent = 2;
    ASSERT_TRUE(SaveMacroSets());
    settings.macroSets = DefaultMacroSets(); // as after start-up: the built-in lists in memory
    settings.KSCurrent = 0;

    DispatchCommand(kCmdRunMacro, 0);
    EXPECT_TRUE(DocumentModified());
    EXPECT_TRUE(currentImage.CanUndo());
    EXPECT_EQ(InterfaceLockCount(), 0);
    FilterTrueColorImage(expect, DefaultFilter(8));
    EXPECT_EQ(PixelBytes(currentImage), PixelBytes(expect));

    // Out of memory: the message, the picture unchanged, the lock released.
    SetDocumentModified(false);
    std::vector<uint8_t> now = PixelBytes(currentImage);
    steering::ClearShownMessageBoxes();
    steering::FailAllocationsFrom(1000);
    ExecuteCurrentMacro(false);
    steering::ResetAllocationFailures();
    EXPECT_EQ(InterfaceLockCount(), 0);
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(LastBoxText(), "Not enough memory !");
    EXPECT_EQ(PixelBytes(currentImage), now);

    // A cancelled selection question also releases it.
    CancelledSelectionQuestion();
    ExecuteCurrentMacro(false);
    EXPECT_EQ(InterfaceLockCount(), 0);
    EXPECT_FALSE(DocumentModified());
    DropArea(false);
}

TEST_F(RetouchCommands, GrayscaleAndNegativeHandTheirBeforeCopyToUndo) {
    ASSERT_TRUE(MakeTrueColor(currentImage, 6, 4, [](int, int) { return Rgb{255, 0, 0}; }));
    DispatchCommand(kCmdGrayscale, 0);
    EXPECT_EQ(PixelAt(currentImage, 5, 3), (Rgb{76, 76, 76}));
    EXPECT_TRUE(DocumentModified());
    ASSERT_TRUE(currentImage.CanUndo());
    DispatchCommand(kCmdUndo, 0);
    EXPECT_EQ(PixelAt(currentImage, 5, 3), (Rgb{255, 0, 0}));

    ASSERT_TRUE(MakePalette(currentImage, 3, 3, {{255, 255, 255}, {0, 0, 0}},
                            [](int x, int) { return x & 1; }));
    SetDocumentModified(false);
    std::vector<uint8_t> pixels = PixelBytes(currentImage);
    DispatchCommand(kCmdNegative, 0);
    EXPECT_EQ(ColorTable(currentImage), (std::vector<Rgb>{{1, 0, 1}, {255, 254, 255}}));
    EXPECT_EQ(PixelBytes(currentImage), pixels);
    EXPECT_TRUE(DocumentModified());
    ASSERT_TRUE(currentImage.CanUndo()); // the colour table as it was
    DispatchCommand(kCmdUndo, 0);
    EXPECT_EQ(ColorTable(currentImage)[0], (Rgb{255, 255, 255}));
    DispatchCommand(kCmdUndo, 0); // and again

    SetDocumentModified(false);
    CancelledSelectionQuestion();
    NegativeCommand();
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(ColorTable(currentImage)[0], (Rgb{1, 0, 1}));
    DropArea(false);
}

} // namespace
