// Dialog 52: "Image Filter Control Panel": the list of the twenty filters, the 5 x 5
// matrix (edit boxes 200 ... 224, row by row), the components, the divisor and the bias.
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

// Adds the controls one by one, because the matrix comes from a loop, and registers the template
// under 52. The order of the calls is the Tab order, so the filter list comes first, then the
// matrix, the components, the two numbers and the buttons.
void RegisterFilterPanelDialogResource() {
    constexpr DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_RIGHT;
    DialogTemplate t;
    t.caption = "Image Filter Control Panel";
    t.x = 20;
    t.y = 16;
    t.cx = 300;
    t.cy = 160;
    t.style = kDialogStyle;
    // LBS_NOTIFY makes the list tell the dialog when the selection changes.
    t.controls.push_back({"LISTBOX", "", 110, 8, 8, 90, 120,
                          LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP});
    t.controls.push_back({"BUTTON", "Matrix:", -1, 106, 4, 186, 84, kFrame});
    // Row 2, column 3 gives id 200 + 10 + 3 = 213 at x = 216, y = 44. WS_GROUP goes on the first
    // box alone. The parentheses matter: "|" binds tighter than "?:", so without them the whole
    // style would become WS_GROUP.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            t.controls.push_back({"EDIT", "", 200 + r * 5 + c, 114 + c * 34, 16 + r * 14, 30, 12,
                                  edit | (r == 0 && c == 0 ? WS_GROUP : 0)});
    t.controls.push_back({"BUTTON", "&Red", 103, 108, 94, 44, 10, kCheck | WS_GROUP});
    t.controls.push_back({"BUTTON", "&Green", 104, 156, 94, 44, 10, kCheck});
    t.controls.push_back({"BUTTON", "&Blue", 105, 204, 94, 44, 10, kCheck});
    t.controls.push_back({"STATIC", "Division &Factor:", -1, 108, 110, 62, 9, SS_LEFT | WS_GROUP});
    // The divisor has the id 109 and the bias 108, against their order on screen.
    t.controls.push_back({"EDIT", "", 109, 172, 108, 34, 12, edit});
    t.controls.push_back({"STATIC", "B&ias:", -1, 214, 110, 30, 9, SS_LEFT});
    t.controls.push_back({"EDIT", "", 108, 246, 108, 34, 12, edit});
    t.controls.push_back(
        {"BUTTON", "Re&name selected filter", 107, 8, 128, 90, 14, kButton | WS_GROUP});
    t.controls.push_back({"BUTTON", "OK", 1, 108, 126, 42, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
    t.controls.push_back({"BUTTON", "Cancel", 2, 154, 126, 42, 14, kButton});
    t.controls.push_back({"BUTTON", "Exec", 24, 200, 126, 42, 14, kButton});
    t.controls.push_back({"BUTTON", "Defaults", 106, 246, 126, 46, 14, kButton});
    t.controls.push_back({"BUTTON", "Save", 111, 108, 142, 42, 14, kButton});
    t.controls.push_back({"BUTTON", "Help", 998, 154, 142, 42, 14, kButton});
    RegisterDialogResource(52, std::move(t));
}
