// Dialog 39, "Device Caps": what the screen's device context reports.
#include "base/message_boxes.h"
#include "resources/tamso_resources.h"
#include "ui/gui/dialog_utils.h"
#include "ui/options_dlg.h"
#include "ui/options_dlg_common.h"

namespace {
const char* YesNo(bool yes) {
    return yes ? "YES" : "NO";
}
// Gives null for any other value, which DeviceCapsTexts takes as the sign to show the plain number
// instead.
const char* ClipText(int caps) {
    switch (caps) {
    case CP_NONE:
        return "NO CLIP";
    case CP_RECTANGLE:
        return "RECTS";
    case CP_REGION:
        return "REGNS";
    default:
        return nullptr;
    }
}

BOOL InitDeviceCaps(HWND dlg) {
    PlaceBigDialog(dlg);
    std::array<std::string, kDcValues> texts = DeviceCapsTexts(ScreenCaps());
    // Text i goes to control kDcFirstValue + i, so the order of the texts in DeviceCapsTexts must
    // match the order of the control ids.
    for (int i = 0; i < kDcValues; ++i)
        SetDlgItemText(dlg, kDcFirstValue + i, texts[size_t(i)].c_str());
    // TRUE leaves it to the dialog manager to set the initial focus.
    return TRUE;
}
} // namespace

DisplayCaps ScreenCaps() {
    // A null window gives the context of the whole screen. It is borrowed and must be released;
    // the result holds only plain numbers and stays valid afterwards.
    HDC screen = GetDC(nullptr);
    DisplayCaps c{};
    c.driverVersion = GetDeviceCaps(screen, DRIVERVERSION);
    c.width = GetDeviceCaps(screen, HORZRES);
    c.height = GetDeviceCaps(screen, VERTRES);
    c.bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
    c.planes = GetDeviceCaps(screen, PLANES);
    c.colors = GetDeviceCaps(screen, NUMCOLORS);
    c.rasterCaps = GetDeviceCaps(screen, RASTERCAPS);
    c.paletteSize = GetDeviceCaps(screen, SIZEPALETTE);
    c.reservedColors = GetDeviceCaps(screen, NUMRESERVED);
    c.colorResolution = GetDeviceCaps(screen, COLORRES);
    c.clipCaps = GetDeviceCaps(screen, CLIPCAPS);
    ReleaseDC(nullptr, screen);
    return c;
}

std::array<std::string, kDcValues> DeviceCapsTexts(const DisplayCaps& c) {
    bool palette = (c.rasterCaps & RC_PALETTE) != 0;
    auto number = [](int v) { return std::to_string(v); };
    // The three palette values mean something only on a palette device, so dashes replace them
    // when RC_PALETTE is not set.
    auto paletteNumber = [&](int v) { return palette ? number(v) : std::string("-----"); };
    const char* clip = ClipText(c.clipCaps);
    // The entries are positional. Inserting or moving one shifts every later text to another
    // control.
    return {number(c.driverVersion),
            number(c.width),
            number(c.height),
            number(c.bitsPerPixel),
            number(c.planes),
            number(c.colors),
            YesNo(palette),
            paletteNumber(c.paletteSize),
            paletteNumber(c.reservedColors),
            paletteNumber(c.colorResolution),
            clip ? std::string(clip) : number(c.clipCaps),
            YesNo((c.rasterCaps & RC_DI_BITMAP) != 0),
            YesNo((c.rasterCaps & RC_BITMAP64) != 0)};
}

INT_PTR DEVCAPSDLGPROC(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR answer = FALSE;
    // The shared handler looks first. When it returns true its answer is final, and the switch
    // sees only what is left.
    if (CommonDialogMessage(dlg, message, wParam, lParam, DialogKind::Big, answer)) return answer;
    switch (message) {
    case WM_INITDIALOG:
        return InitDeviceCaps(dlg);
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDOK:
        case IDCANCEL: // the close box
            // Both ways out end with IDOK, so closing the box also makes RunDeviceCaps return
            // true.
            EndDialog(dlg, IDOK);
            return TRUE;
        case 998:
            OpenOptionsHelp(dlg, kDeviceCapsHelp);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool RunDeviceCaps() {
    // DialogBox gives -1 when the dialog cannot be created, which becomes false here.
    return DialogBox(GetAppInstance(), MAKEINTRESOURCE(kDeviceCapsDialog), messageBoxMainWindow,
                     DEVCAPSDLGPROC) == IDOK;
}
