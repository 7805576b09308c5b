// The interactive RGB panel (dialog 48, IRGBDLGPROC): per-channel curves drawn with the
// mouse on the graph or built from the formulas of the function list, previewed on the
// picture by "Exec"; and the formula editor (dialog 49, NEWFUNCDLGPROC).
#include "base/message_boxes.h"
#include "color/expression.h"
#include "color/expression_curve.h"
#include "color/retouch_dlg.h"
#include "color/retouch_dlg_common.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "ui/gui/dialog_utils.h"

#include <vector>

namespace {
constexpr int kOrderNone = 102, kOrderIncreasing = 103, kOrderDecreasing = 104;
// The three radio buttons are consecutive, so id - kComponentRed is the component number 0, 1 or
// 2.
constexpr int kComponentRed = 105; // 106 green, 107 blue
constexpr int kLockGraphs = 108, kFunctionList = 109, kEditFunction = 110, kUseFunctions = 111;
constexpr int kSelectLabel = 112, kSaveButton = 113, kGraph = 120, kExecButton = 24;
constexpr int kPanelHelp = 75, kEditorHelp = 61;

// One run of the panel; its address travels in DWL_USER of the dialog.
struct PanelRun {
    // Borrowed from RunTransaction, which calls back into the code that opens the panel.
    RetouchSession* session = nullptr;
    // A working copy of the formulas; the settings receive it through StoreState.
    FunctionList functions;
    // Indexes into functions, one for each component.
    int function[3]{}; // working FunctionR, FunctionG, FunctionB
    bool use[3]{};     // working UseFunctionR, UseFunctionG, UseFunctionB
    HWND graph = nullptr;
    // Client size of the graph in pixels, taken once in InitPanel and used both for painting and
    // for turning mouse positions into curve points.
    int w = 1, h = 1;
};

// Null until InitPanel has stored the pointer. The graph window relies on this too, as it asks its
// parent for the run.
PanelRun* RunOf(HWND dlg) {
    return reinterpret_cast<PanelRun*>(GetWindowLongPtr(dlg, DWL_USER));
}

// This state outlives the panel, so the component, the ordering and the lock are as they were when
// it opens again.
InteractiveRgbState& State() {
    return InteractiveRgb();
}

// The reference is to the curve of the component selected at the time of the call; fetch it again
// after the selection changes.
CurveTable& SelectedCurve() {
    return CurveOf(State().curves, State().selectedComponent);
}

// UpdateWindow paints at once instead of waiting for the message queue to empty, so the curve
// keeps up with the mouse during a drag.
void Redraw(PanelRun& run) {
    if (!run.graph) return;
    InvalidateRect(run.graph, nullptr, TRUE);
    UpdateWindow(run.graph);
}

// The curve of the selected component copied to the other two (graphs locked).
void CopySelectedCurve() {
    // Taken by value, because the loop also writes to the curve it copies from.
    const CurveTable c = SelectedCurve();
    for (int k = 0; k < 3; ++k)
        CurveOf(State().curves, k) = c;
}
// Gives the other components the selected one's formula index and use flag. It goes with
// CopySelectedCurve when the graphs are locked, so that flags and curves agree.
void CopySelectedFunction(PanelRun& run) {
    int s = State().selectedComponent;
    for (int k = 0; k < 3; ++k) {
        run.function[k] = run.function[s];
        run.use[k] = run.use[s];
    }
}

// Without a formula in use the list, the edit button and the label are disabled. The check box
// itself stays enabled, or formulas could not be turned on again.
void ShowFunctionControls(HWND dlg, PanelRun& run) {
    int s = State().selectedComponent;
    SendDlgItemMessage(dlg, kFunctionList, CB_SETCURSEL, WPARAM(run.function[s]), 0);
    CheckDlgButton(dlg, kUseFunctions, run.use[s] ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {kFunctionList, kEditFunction, kSelectLabel})
        EnableWindow(GetDlgItem(dlg, id), run.use[s]);
}

// The selected curve from its function; on success a locked panel copies it.
void RebuildSelected(PanelRun& run) {
    int s = State().selectedComponent;
    // The build runs whether or not the graphs are locked. If it fails, the other two components
    // keep their curves and functions, and the warning has already been shown.
    if (BuildCurveFromExpression(run.functions[size_t(run.function[s])].c_str(), SelectedCurve()) &&
        State().graphsLocked) {
        CopySelectedCurve();
        CopySelectedFunction(run);
    }
    // Needed after a failure as well, because an evaluation error resets the curve to the
    // identity.
    Redraw(run);
}

// The panel's list and working settings into memory (OK, Cancel, Save).
void StoreState(const PanelRun& run) {
    // This changes memory only; writing to storage is left to SaveFunctionList. The curves are not
    // included, as they live in State().
    settings.functions = run.functions;
    settings.FunctionR = run.function[0];
    settings.FunctionG = run.function[1];
    settings.FunctionB = run.function[2];
    settings.UseFunctionR = run.use[0];
    settings.UseFunctionG = run.use[1];
    settings.UseFunctionB = run.use[2];
}

// A stored index may lie outside the list: -1 and kFunctionCount both become 0, so it can be used
// on functions without a further test.
int ClampIndex(int i) {
    return i < 0 || i >= kFunctionCount ? 0 : i;
}

// Sets the controls from the remembered state and the settings, then makes all three curves anew.
// The run pointer is stored first because the graph window needs it to paint.
BOOL InitPanel(HWND dlg, PanelRun* run) {
    SetWindowLongPtr(dlg, DWL_USER, reinterpret_cast<intptr_t>(run));
    PlaceBigDialog(dlg);
    InteractiveRgbState& st = State();
    // With component 2 selected this checks button 105 + 2 = 107.
    CheckRadioButton(dlg, kComponentRed, kComponentRed + 2, kComponentRed + st.selectedComponent);
    int order = st.ordering == CurveOrdering::None         ? kOrderNone
                : st.ordering == CurveOrdering::Increasing ? kOrderIncreasing
                                                           : kOrderDecreasing;
    CheckRadioButton(dlg, kOrderNone, kOrderDecreasing, order);
    CheckDlgButton(dlg, kLockGraphs, st.graphsLocked ? BST_CHECKED : BST_UNCHECKED);
    run->graph = GetDlgItem(dlg, kGraph);
    RECT rc{0, 0, 1, 1};
    if (run->graph) GetClientRect(run->graph, &rc);
    // The client rectangle starts at 0, so right is the width. Both sizes end up at 2 or more,
    // even when the graph control is absent.
    run->w = rc.right > 1 ? rc.right : 2;
    run->h = rc.bottom > 1 ? rc.bottom : 2;
    SendDlgItemMessage(dlg, kFunctionList, CB_RESETCONTENT, 0, 0);
    // The strings go in by index, so that a position in the combo box is also an index into
    // functions. A sorting combo box would break that.
    for (const std::string& f : run->functions)
        SendDlgItemMessage(dlg, kFunctionList, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(f.c_str()));
    run->function[0] = ClampIndex(settings.FunctionR);
    run->function[1] = ClampIndex(settings.FunctionG);
    run->function[2] = ClampIndex(settings.FunctionB);
    run->use[0] = settings.UseFunctionR != 0;
    run->use[1] = settings.UseFunctionG != 0;
    run->use[2] = settings.UseFunctionB != 0;
    // Under the lock the selected component's function replaces the other two settings, and this
    // has to happen before the loop below builds the curves from them.
    if (st.graphsLocked) CopySelectedFunction(*run);
    ShowFunctionControls(dlg, *run);
    for (int k = 0; k < 3; ++k) {
        CurveTable& c = CurveOf(st.curves, k);
        if (run->use[k])
            BuildCurveFromExpression(run->functions[size_t(run->function[k])].c_str(), c);
        else
            c = IdentityCurve();
    }
    Redraw(*run);
    return TRUE;
}

void EditFunction(HWND dlg, PanelRun& run) {
    int s = State().selectedComponent;
    size_t index = size_t(run.function[s]);
    // The editor gets a copy, so cancelling leaves the list entry as it was.
    std::string text = run.functions[index];
    if (!RunFunctionEditor(dlg, text)) return;
    run.functions[index] = text;
    // A combo box has no message that replaces a string, so the entry is deleted and inserted at
    // the same index. That keeps positions and functions in step. Deleting the selected entry also
    // drops the selection, which is why it is set again.
    SendDlgItemMessage(dlg, kFunctionList, CB_DELETESTRING, index, 0);
    SendDlgItemMessage(dlg, kFunctionList, CB_INSERTSTRING, index,
                       reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessage(dlg, kFunctionList, CB_SETCURSEL, index, 0);
    // Another component using the same entry has its curve rebuilt when it is next selected.
    RebuildSelected(run);
}

BOOL PanelCommand(HWND dlg, PanelRun& run, int id, int code) {
    InteractiveRgbState& st = State();
    // The component on entry. The radio button case changes the selection and therefore reads
    // st.selectedComponent again.
    int s = st.selectedComponent;
    switch (id) {
    // Both answers store the formulas and choices in memory. They differ in what happens to the
    // picture, which RunInteractiveRgb decides from the id.
    case IDOK:
    case IDCANCEL:
        StoreState(run);
        EndDialog(dlg, id);
        return TRUE;
    case 998:
        retouchdlg::OpenHelp(dlg, kPanelHelp);
        return TRUE;
    case kOrderNone:
        st.ordering = CurveOrdering::None;
        return TRUE;
    case kOrderIncreasing:
        st.ordering = CurveOrdering::Increasing;
        // Entry 0 is set to the value it already has. The end point stays put while the curve goes
        // through SetCurvePoint under the new ordering; the decreasing case does the same from
        // entry 255.
        SetCurvePoint(SelectedCurve(), 0, SelectedCurve()[0], st.ordering);
        Redraw(run);
        return TRUE;
    case kOrderDecreasing:
        st.ordering = CurveOrdering::Decreasing;
        SetCurvePoint(SelectedCurve(), 255, SelectedCurve()[255], st.ordering);
        Redraw(run);
        return TRUE;
    case kComponentRed:
    case kComponentRed + 1:
    case kComponentRed + 2:
        st.selectedComponent = id - kComponentRed;
        ShowFunctionControls(dlg, run);
        // A component with a formula gets its curve from that formula each time it is selected.
        // One without keeps the curve it has, and a redraw is enough.
        if (run.use[st.selectedComponent])
            RebuildSelected(run);
        else
            Redraw(run);
        return TRUE;
    case kLockGraphs:
        st.graphsLocked = IsDlgButtonChecked(dlg, kLockGraphs) != 0;
        // Locking makes the three curves equal at once; unlocking leaves them as they are.
        if (st.graphsLocked) CopySelectedCurve();
        return TRUE;
    case kUseFunctions:
        // The flag has to be set before ShowFunctionControls, which enables the list by it.
        // Turning it off keeps the current curve as a starting point for drawing.
        run.use[s] = IsDlgButtonChecked(dlg, kUseFunctions) != 0;
        if (st.graphsLocked) CopySelectedFunction(run);
        ShowFunctionControls(dlg, run);
        if (run.use[s]) RebuildSelected(run);
        return TRUE;
    case kFunctionList:
        if (code != CBN_SELCHANGE) return FALSE;
        {
            LRESULT sel = SendDlgItemMessage(dlg, kFunctionList, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL answers with a negative value when nothing is selected; the old index
            // then stays.
            if (sel < 0 || sel >= kFunctionCount) return TRUE;
            run.function[s] = int(sel);
        }
        RebuildSelected(run);
        return TRUE;
    case kEditFunction:
        EditFunction(dlg, run);
        return TRUE;
    case kExecButton: {
        // Editing a curve redraws the graph alone; this command brings the curves to the picture.
        // The lambda works on a copy of all three.
        const ChannelCurve curves = st.curves;
        retouchdlg::Preview(*run.session, [&](const RetouchTarget& t) { ApplyCurves(t, curves); });
        return TRUE;
    }
    case kSaveButton:
        if (!AskOkCancelOn(dlg, "Save current function definitions?")) return TRUE;
        // SaveFunctionList takes no arguments, so the working list must be in the settings before
        // the call.
        StoreState(run);
        SaveFunctionList();
        return TRUE;
    default:
        return FALSE;
    }
}

// --- The graph window ---

// Curve colours: the component's colour XOR the graph's background, so that the XOR pen
// over the background shows the component's own colour on every display (the layer
// draws into true-colour backing stores, also for a 16-colour screen). Over the classic
// white that is the complement: cyan for red, magenta for green, yellow for blue.
COLORREF PenColor(int component) {
    static constexpr COLORREF own[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    // COLORREF keeps red in the low byte. For red on white, 0x0000FF ^ 0xFFFFFF gives a pen of
    // 0xFFFF00, and drawing it over white gives 0xFFFFFF ^ 0xFFFF00 = 0x0000FF, red again. The
    // mask keeps the 24 colour bits.
    return (own[component] ^ GetSysColor(COLOR_WINDOW)) & 0xFFFFFF;
}

void PaintGraph(HWND graph, PanelRun& run) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(graph, &ps);
    RECT rc;
    GetClientRect(graph, &rc);
    // White, or the desktop's window colour under a dark palette.
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    std::vector<GraphPoint> line = CurvePolyline(SelectedCurve(), run.w, run.h);
    std::vector<POINT> points(line.size());
    for (size_t i = 0; i < line.size(); ++i)
        points[i] = POINT{line[i].x, line[i].y};
    // The XOR pen gives the intended colour only over the plain background, so the fill above must
    // come first.
    int oldRop = SetROP2(dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, PenColor(State().selectedComponent));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polyline(dc, points.data(), int(points.size()));
    // The pen has to leave the device context before it is deleted, as GDI does not delete a
    // selected object properly.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetROP2(dc, oldRop);
    EndPaint(graph, &ps);
}

// A press (start) or a move during the drag at graph pixel (px, py).
void DrawAt(HWND graph, PanelRun& run, int px, int py, bool press) {
    int x = 0, y = 0;
    if (!GraphToCurve(px, py, run.w, run.h, x, y)) {
        // Dragging out of the graph ends the drag, so coming back with the button still down draws
        // nothing until the next press. A press that maps to no curve point is ignored.
        if (!press && GetCapture() == graph) ReleaseCapture();
        return;
    }
    InteractiveRgbState& st = State();
    SetCurvePoint(SelectedCurve(), x, y, st.ordering);
    if (st.graphsLocked) {
        CopySelectedCurve();
        CopySelectedFunction(run);
    }
    if (press) {
        HWND dlg = GetParent(graph);
        // A drawn curve no longer follows its formula. If the flag stayed set, selecting this
        // component again would rebuild the curve from the formula and lose the drawing.
        run.use[st.selectedComponent] = false;
        // The copy above was made while the flag still had its old value, so the other components
        // need it once more.
        if (st.graphsLocked) CopySelectedFunction(run);
        ShowFunctionControls(dlg, run);
        // With the capture set, moves arrive even from outside the window, and that is how the
        // test at the top notices the pointer leaving.
        SetCapture(graph);
    }
    Redraw(run);
}

LRESULT CURVEGRAPHWNDPROC(HWND graph, UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog creates its controls before WM_INITDIALOG, so the first messages find no run and
    // get the default handling.
    PanelRun* run = GetParent(graph) ? RunOf(GetParent(graph)) : nullptr;
    if (!run) return DefWindowProc(graph, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintGraph(graph, *run);
        return 0;
    case WM_ERASEBKGND:
        // PaintGraph fills the whole client area itself; erasing beforehand would only add
        // flicker.
        return 1;
    case WM_LBUTTONDOWN:
        DrawAt(graph, *run, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), true);
        return 0;
    case WM_MOUSEMOVE:
        // Holding the capture marks a drag in progress. Captured positions may be negative, and
        // GET_X_LPARAM keeps the sign: -3 stays -3 and does not turn into 65533.
        if (GetCapture() == graph)
            DrawAt(graph, *run, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), false);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == graph) ReleaseCapture();
        return 0;
    default:
        return DefWindowProc(graph, message, wParam, lParam);
    }
}

// Has to run before the panel is created, because a dialog whose template names an unknown control
// class cannot be opened.
void RegisterGraphClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = CURVEGRAPHWNDPROC;
    wc.hInstance = GetAppInstance();
    wc.lpszClassName = kCurveGraphClass;
    wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
    RegisterClass(&wc); // a second registration fails harmlessly
}

// --- The formula editor ---
struct EditorRun {
    // Holds the formula to edit on the way in and the accepted one after OK.
    std::string text;
};

BOOL EditorOk(HWND dlg, EditorRun& run) {
    // One byte more than the longest formula, for the terminating zero.
    char buf[kFunctionBytes + 1];
    GetDlgItemText(dlg, 114, buf, sizeof buf);
    std::string text = text::CutToBytes(buf, kFunctionBytes);
    // The formula is checked before it is accepted. On either kind of failure the function returns
    // without EndDialog, so the editor stays open with the typed text and run.text keeps its old
    // value.
    int status = ValidateExpression(text.c_str());
    if (status == kEvalOutOfMemory) {
        ShowOutOfMemoryOn(dlg);
        return TRUE;
    }
    if (status != kEvalNoErrors) {
        ShowWarningOn(dlg, "%s", StatusMessage(status));
        return TRUE;
    }
    run.text = text;
    EndDialog(dlg, IDOK);
    return TRUE;
}
} // namespace

InteractiveRgbState& InteractiveRgb() {
    static InteractiveRgbState state;
    return state;
}

INT_PTR IRGBDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    // The DialogBoxParam argument is the PanelRun; InitPanel stores it for the messages that
    // follow.
    if (message == WM_INITDIALOG) return InitPanel(dlg, reinterpret_cast<PanelRun*>(lParam));
    PanelRun* run = RunOf(dlg);
    if (!run) return FALSE;
    INT_PTR answer = FALSE;
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer,
                            retouchdlg::OpenHelp, kPanelHelp))
        return answer;
    if (message != WM_COMMAND) return FALSE;
    return PanelCommand(dlg, *run, GET_WM_COMMAND_ID(wParam, lParam),
                        GET_WM_COMMAND_CMD(wParam, lParam));
}

INT_PTR NEWFUNCDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWL_USER, lParam);
        auto* run = reinterpret_cast<EditorRun*>(lParam);
        SendDlgItemMessage(dlg, 114, EM_LIMITTEXT, kFunctionBytes, 0);
        SetDlgItemText(dlg, 114, run->text.c_str());
        return TRUE;
    }
    auto* run = reinterpret_cast<EditorRun*>(GetWindowLongPtr(dlg, DWL_USER));
    if (!run) return FALSE;
    switch (message) {
    case WM_CTLCOLOR:
        // For this message the dialog procedure returns the brush itself instead of TRUE or FALSE.
        return reinterpret_cast<INT_PTR>(
            DialogControlColors(HDC(wParam), GET_WM_CTLCOLOR_TYPE(wParam, lParam)));
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
            return EditorOk(dlg, *run);
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case 998:
            retouchdlg::OpenHelp(dlg, kEditorHelp);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// text changes only when the editor ends with IDOK; after Cancel or a dialog that failed to open
// it is as before.
bool RunFunctionEditor(HWND owner, std::string& text) {
    EditorRun run{text};
    INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(49), owner, NEWFUNCDLGPROC,
                                    reinterpret_cast<LPARAM>(&run));
    if (answer != IDOK) return false;
    text = run.text;
    return true;
}

void RunInteractiveRgb(DIBImage& picture) {
    if (!picture.HasImage()) return;
    if (!retouchdlg::SettleSelection()) return;
    // Loading comes first because the working copy below is taken from settings.functions.
    LoadFunctionList();
    RegisterGraphClass();
    retouchdlg::RunTransaction(picture, [&](RetouchSession& session) {
        // The run may live on this stack frame, since the dialog is modal and has closed before
        // the lambda returns.
        PanelRun run;
        run.session = &session;
        run.functions = settings.functions;
        INT_PTR answer = DialogBoxParam(GetAppInstance(), MAKEINTRESOURCE(48), messageBoxMainWindow,
                                        IRGBDLGPROC, reinterpret_cast<LPARAM>(&run));
        // True asks RunTransaction to keep the previewed picture. Cancel and a dialog that could
        // not be created both give false.
        return answer == IDOK;
    });
}
