// The interactive RGB panel through the real windows: the graph as the user sees it
// (read from its backing store), drawing with the mouse, the ordering and lock rules,
// formulas from the list and the editor, "Exec" as the only change to the picture, and
// the result equal to tamso-cli's curve command.
#include "color/expression_curve.h"
#include "test_picture.h"
#include "color/retouch_transforms.h"
#include "retouch_fixture.h"

using namespace dlgtest;
using namespace retouchtest;

namespace {

constexpr int kGraph = 120;

class RgbPanelTest : public RetouchDialogTest {
  protected:
    void SetUp() override {
        RetouchDialogTest::SetUp();
        InteractiveRgb() = InteractiveRgbState{};
        settings.functions = DefaultFunctionList();
    }
    void Script48(steering::DialogScript s) { Script(48, std::move(s)); }
    static void GraphSize(HWND d, int& w, int& h) {
        RECT rc;
        GetClientRect(GetDlgItem(d, kGraph), &rc);
        w = rc.right;
        h = rc.bottom;
    }
};

// The graph shows the selected component's curve in that component's colour over white:
// every drawn point of the polyline is red for the red curve, and far from it the graph
// stays white. After switching to blue the line is blue. The same on a 16-colour screen,
// and over the window colour of a dark desktop palette.
TEST_F(RgbPanelTest, TheGraphShowsTheSelectedCurveInItsComponentsColour) {
    MakeFixtures();
    LoadPicture(photo);
    const struct {
        int display;
        bool dark;
    } cases[] = {{2, false}, {0, false}, {2, true}};
    for (const auto& c : cases) {
        displayClass = c.display;
        steering::UseDarkDesktopPalette(c.dark);
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        const uint32_t background = uint32_t(GetRValue(window)) << 16 |
                                    uint32_t(GetGValue(window)) << 8 | GetBValue(window);
        EXPECT_EQ(background == 0xFFFFFFu, !c.dark);
        InteractiveRgb() = InteractiveRgbState{};
        settings.UseFunctionR = settings.UseFunctionG = settings.UseFunctionB = 1;
        settings.FunctionR = 0; // x^2
        Script48([&](HWND d) {
            Pump(d); // the first paint
            int w = 0, h = 0;
            GraphSize(d, w, h);
            ASSERT_GT(w, 100);
            HWND graph = GetDlgItem(d, kGraph);
            auto expectLine = [&](uint32_t colour, const CurveTable& curve) {
                steering::Snapshot shot = steering::ReadWindowImage(graph);
                ASSERT_EQ(shot.width, w);
                ASSERT_EQ(shot.height, h);
                int onLine = 0;
                for (int i = 10; i <= 246; i += 8) {
                    GraphPoint p = CurveToGraph(i, curve[size_t(i)], w, h);
                    onLine += shot.at(p.x, p.y) == colour;
                }
                EXPECT_GE(onLine, 28) << std::hex << colour; // all but a joint or two
                // Far above the x^2 curve the graph is its background.
                GraphPoint above = CurveToGraph(60, 230, w, h);
                EXPECT_EQ(shot.at(above.x, above.y), background);
                int coloured = 0;
                for (uint32_t px : shot.pixels)
                    coloured += px != background;
                EXPECT_LT(coloured, 3 * w); // a line, not a fill
            };
            CurveTable square = InteractiveRgb().curves.red;
            EXPECT_EQ(square[128], CurveEntryOf((128 / 255.0) * (128 / 255.0)));
            expectLine(0xFF0000u, square);
            Click(d, 107);
            expectLine(0x0000FFu, InteractiveRgb().curves.blue);
            Click(d, IDCANCEL);
        });
        ASSERT_TRUE(SaveFunctionList());
        RunInteractiveRgb(testPicture);
    }
    steering::UseDarkDesktopPalette(false);
}

// A press on the graph sets the point with the ordering rule, turns "Use functions" off
// and grays the list; a drag follows the mouse and ends when it leaves the graph. With
// the graphs locked all three curves follow. Nothing changes the picture but "Exec", and
// the result after OK is tamso-cli's for the same curves.
TEST_F(RgbPanelTest, DrawingWithTheMouseEditsTheCurveAndExecAppliesIt) {
    MakeFixtures();
    LoadPicture(photo);
    Picture before = Snap(testPicture);
    settings.UseFunctionR = settings.UseFunctionG = settings.UseFunctionB = 0;
    Script48([&](HWND d) {
        EXPECT_TRUE(Checked(d, 103)); // increasing
        EXPECT_TRUE(Checked(d, 108)); // locked
        EXPECT_FALSE(Checked(d, 111));
        int w = 0, h = 0;
        GraphSize(d, w, h);
        HWND graph = GetDlgItem(d, kGraph);
        GraphPoint p = CurveToGraph(100, 50, w, h);
        int x = 0, y = 0;
        ASSERT_TRUE(GraphToCurve(p.x, p.y, w, h, x, y));
        steering::MouseDown(graph, p.x, p.y);
        Pump(d);
        CurveTable expected = IdentityCurve();
        SetCurvePoint(expected, x, y, CurveOrdering::Increasing);
        EXPECT_EQ(InteractiveRgb().curves.red, expected);
        EXPECT_EQ(InteractiveRgb().curves.blue, expected);
        EXPECT_EQ(GetCapture(), graph);
        // The drag leaves the graph: it ends there.
        steering::MouseMove(graph, w + 20, p.y);
        Pump(d);
        EXPECT_NE(GetCapture(), graph);
        steering::MouseUp(graph, w + 20, p.y);
        Pump(d);
        EXPECT_EQ(Snap(testPicture), before);
        // Turning "Use functions" on brings the function's curve back (x^2 by default).
        Click(d, 111);
        EXPECT_TRUE(Enabled(d, 109));
        EXPECT_EQ(InteractiveRgb().curves.red[200], CurveEntryOf((200 / 255.0) * (200 / 255.0)));
        Click(d, 111); // off again: the curve stays
        EXPECT_FALSE(Enabled(d, 109));
        EXPECT_FALSE(Enabled(d, 110));
        steering::MouseDown(graph, p.x, p.y);
        steering::MouseUp(graph, p.x, p.y);
        Pump(d);
        EXPECT_EQ(Snap(testPicture), before);
        Click(d, 24);
        Click(d, IDOK);
    });
    ASSERT_TRUE(SaveFunctionList());
    RunInteractiveRgb(testPicture);
    // tamso-cli cannot draw, so the reference is the same curves applied to the source.
    DIBImage reference;
    ASSERT_TRUE(reference.Load(photo.c_str()));
    ChannelCurve curves = InteractiveRgb().curves;
    ASSERT_TRUE(TransformInPlace(
        reference, [&](const RetouchTarget& t) { ApplyCurves(t, curves); }, nullptr));
    EXPECT_EQ(Snap(testPicture), Snap(reference));
    ASSERT_EQ(hooks.undoBlocks.size(), 1u);
    EXPECT_EQ(SnapBlock(hooks.undoBlocks[0]), before);
    EXPECT_EQ(settings.UseFunctionR, 0);
}

// Formulas chosen per component, unlocked, give tamso-cli's curve command result.
TEST_F(RgbPanelTest, FunctionsPerComponentEqualTheCurveCommand) {
    MakeFixtures();
    std::string cli = CliPath();
    ASSERT_EQ(access(cli.c_str(), X_OK), 0) << cli;
    std::string out = dir + "/curve.ppm";
    const FunctionList& f = settings.functions;
    ASSERT_EQ(testsupport::Run(cli + " curve " + photo + " " + out + " --red '" + f[0] +
                               "' --green '" + f[5] + "' --blue '" + f[2] + "'"),
              0);
    DIBImage expected;
    ASSERT_TRUE(expected.Load(out.c_str()));
    LoadPicture(photo);
    InteractiveRgb().graphsLocked = false;
    settings.UseFunctionR = settings.UseFunctionG = settings.UseFunctionB = 1;
    Script48([&](HWND d) {
        EXPECT_FALSE(Checked(d, 108));
        steering::SelectListItem(GetDlgItem(d, 109), 0);
        Pump(d);
        Click(d, 106);
        steering::SelectListItem(GetDlgItem(d, 109), 5);
        Pump(d);
        Click(d, 107);
        steering::SelectListItem(GetDlgItem(d, 109), 2);
        Pump(d);
        Click(d, 24);
        Click(d, IDOK);
    });
    ASSERT_TRUE(SaveFunctionList());
    RunInteractiveRgb(testPicture);
    EXPECT_EQ(Snap(testPicture), Snap(expected));
    EXPECT_EQ(settings.FunctionR, 0);
    EXPECT_EQ(settings.FunctionG, 5);
    EXPECT_EQ(settings.FunctionB, 2);
}

TEST_F(RgbPanelTest, OrderingButtonsMakeTheCurveMonotonic) {
    MakeFixtures();
    LoadPicture(palette);
    settings.UseFunctionR = settings.UseFunctionG = settings.UseFunctionB = 0;
    InteractiveRgb().ordering = CurveOrdering::None;
    Script48([&](HWND d) {
        EXPECT_TRUE(Checked(d, 102));
        CurveTable& c = InteractiveRgb().curves.red;
        for (int i = 0; i < 256; ++i)
            c[size_t(i)] = int16_t((i * 37) % 256);
        Click(d, 103);
        EXPECT_EQ(c[1], c[0]);
        for (int i = 1; i < 256; ++i)
            EXPECT_GE(c[size_t(i)], c[size_t(i - 1)]) << i;
        Click(d, 104);
        for (int i = 1; i < 256; ++i)
            EXPECT_LE(c[size_t(i)], c[size_t(i - 1)]) << i;
        Click(d, IDCANCEL);
    });
    ASSERT_TRUE(SaveFunctionList());
    RunInteractiveRgb(testPicture);
}

// The editor refuses a formula that fails while it is checked and stays open; an
// accepted one replaces the list entry and the curve. A formula from the settings file
// that fails while building shows its message and leaves the identity.
TEST_F(RgbPanelTest, TheFunctionEditorChecksFormulasAndUpdatesTheList) {
    MakeFixtures();
    LoadPicture(photo);
    settings.UseFunctionR = settings.UseFunctionG = settings.UseFunctionB = 1;
    settings.FunctionR = settings.FunctionG = settings.FunctionB = 3;
    bool editorSawRefusal = false;
    Script48([&](HWND d) {
        Click(d, 110);
        Click(d, IDCANCEL);
    });
    Script(49, [&](HWND e) {
        SetDlgItemText(e, 114, "log(x,10)");
        Click(e, IDOK);
        editorSawRefusal = LastBoxText() == "Execution Error" && IsWindow(e);
        SetDlgItemText(e, 114, "1-x");
        Click(e, IDOK);
    });
    ASSERT_TRUE(SaveFunctionList());
    RunInteractiveRgb(testPicture);
    EXPECT_TRUE(editorSawRefusal);
    EXPECT_EQ(settings.functions[3], "1-x");
    EXPECT_EQ(InteractiveRgb().curves.green[10], 245);

    settings.functions = DefaultFunctionList();
    settings.functions[4] = "log(x,10)";
    settings.FunctionR = settings.FunctionG = settings.FunctionB = 4;
    ASSERT_TRUE(SaveFunctionList());
    steering::ClearShownMessageBoxes();
    Script48([&](HWND d) { Click(d, IDCANCEL); });
    RunInteractiveRgb(testPicture);
    EXPECT_EQ(LastBoxText(), "Execution Error");
    EXPECT_EQ(InteractiveRgb().curves.red, IdentityCurve());
}

TEST_F(RgbPanelTest, SaveWritesTheFunctionListAfterAsking) {
    MakeFixtures();
    LoadPicture(photo);
    settings.FunctionR = 0;
    settings.UseFunctionR = settings.UseFunctionG = settings.UseFunctionB = 1;
    InteractiveRgb().graphsLocked = false;
    ASSERT_TRUE(SaveFunctionList());
    Script48([&](HWND d) {
        steering::SelectListItem(GetDlgItem(d, 109), 7);
        Pump(d);
        steering::QueueMessageBoxAnswer(IDOK);
        Click(d, 113);
        Click(d, IDCANCEL);
    });
    RunInteractiveRgb(testPicture);
    EXPECT_EQ(LastBoxText(), "Save current function definitions?");
    settings.FunctionR = 0;
    LoadFunctionList();
    EXPECT_EQ(settings.FunctionR, 7);
}

} // namespace
