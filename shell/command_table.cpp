#include "shell/command_table.h"

namespace {
using R = EnableRule;
constexpr bool M = true;  // has a menu item
constexpr bool K = false; // key, toolbar or internal
constexpr bool B = true;  // built: its handler is part of the program
// Not built yet: its menu item stays grayed. Every command of the table has its handler
// today; a new one joins with N until it does.
[[maybe_unused]] constexpr bool N = false;

// Kept in the order of the identifiers.
constexpr CommandInfo kTable[] = {
    {105, "Ctrl+S", R::Always, K, B},
    {106, "Ctrl+Home", R::Always, K, B},
    {107, "Ctrl+End", R::Always, K, B},
    {108, "Ctrl+Page Up", R::Always, K, B},
    {109, "Ctrl+Page Down", R::Always, K, B},
    {110, "Ctrl+C", R::Always, K, B},
    {115, "Bac&kground color...", R::Picture, M, B},
    {116, "&Jpeg I/O...", R::Always, M, B},
    {117, "&Slideshow...", R::Always, M, B},
    {118, "&Printer...", R::Always, M, B},
    {119, "&Contact Sheet...", R::Always, M, B},
    {120, "&Memory...", R::Always, M, B},
    {124, "&Load all!", R::Always, M, B},
    {125, "Sa&ve all!", R::Always, M, B},
    {126, "&Default!", R::Always, M, B},
    {127, "&Contents", R::Always, M, B},
    {128, "&About Tamso 1.A", R::Always, M, B},
    {129, "&Diagnosis", R::Always, M, B},
    {130, "Device &Caps", R::Always, M, B},
    {131, "Page Up", R::Always, K, B},
    {133, "Home", R::Always, K, B},
    {134, "End", R::Always, K, B},
    {135, "Up", R::Always, K, B},
    {136, "Down", R::Always, K, B},
    {137, "Left", R::Always, K, B},
    {138, "Right", R::Always, K, B},
    {141, "Color &Depth...", R::Picture, M, B},
    {143, "start-up", R::Always, K, B},
    {144, "&Full screen!", R::Picture, M, B},
    {145, "&Window", R::ScreenWindows, M, B},
    {146, "&Client Area", R::ScreenWindows, M, B},
    {147, "Desktop &Area", R::ScreenImage, M, B},
    {148, "&Desktop", R::ScreenImage, M, B},
    {149, "&Quantizing...", R::Always, M, B},
    {151, "&New...", R::Always, M, B},
    {152, "&Open...", R::Always, M, B},
    {153, "&Save", R::Picture, M, B},
    {154, "Save &as...", R::Picture, M, B},
    {155, "&Delete...", R::DocumentNamed, M, B},
    {156, "&Print", R::Picture, M, B},
    {157, "P&rinter setup...", R::Always, M, B},
    {158, "E&xit", R::Always, M, B},
    {159, "&Undo\tAlt+BkSp", R::UndoAndPicture, M, B},
    {160, "Cu&t\tShift+Del", R::Picture, M, B},
    {161, "&Copy\tCtrl+Ins", R::Picture, M, B},
    {162, "&Paste\tShift+Ins", R::ClipboardPicture, M, B},
    {163, "&Delete\tCtrl+Del", R::Picture, M, B},
    {164, "Re&size...\tCtrl+R", R::Picture, M, B},
    {165, "Red&imension...", R::Picture, M, B},
    {166, "Cr&op!", R::AreaExists, M, B},
    {167, "Undef&ine!", R::AreaExists, M, B},
    {168, "Appl&y!", R::AreaDetached, M, B},
    {169, "&Add Text...", R::Picture, M, B},
    {170, "Flip &Horizontal!", R::Picture, M, B},
    {171, "Flip &Vertical!", R::Picture, M, B},
    {172, "Rotate &Left!", R::Picture, M, B},
    {173, "Rotate &Right!", R::Picture, M, B},
    {174, "&Gamma Correction...", R::Picture, M, B},
    {175, "Interactive &RGB...", R::Picture, M, B},
    {176, "&Log Enhance...", R::Picture, M, B},
    {177, "&Exp Enhance...", R::Picture, M, B},
    {178, "S&ineH Enhance...", R::Picture, M, B},
    {179, "&HSV Adjust...", R::Picture, M, B},
    {180, "&YCbCr Adjust...", R::Picture, M, B},
    {181, "Color &Balance...", R::Picture, M, B},
    {182, "Contrast &Enhance...", R::Picture, M, B},
    {183, "Gray&Scale!", R::Picture, M, B},
    {184, "&Negative!", R::Picture, M, B},
    {185, "&Palette entry...", R::PalettePicture, M, B},
    {186, "Image &filters...", R::Picture, M, B},
    {190, "&Multiple open...", R::Always, M, B},
    {194, "&Interface...", R::Always, M, B},
    {195, "R&eopen", R::ReopenPath, M, B},
    {200, "&Macro retouch...\tCtrl+M", R::Always, M, B},
    {201, "Ctrl+K", R::Always, K, B},
    {205, "Page Down", R::Always, K, B},
    {206, "Save &GIFs interlaced", R::Always, M, B},
    {230, "Space: next picture", R::Always, K, B},
    {231, "Backspace: previous picture", R::Always, K, B},
    {998, "F1, Help buttons", R::Always, K, B},
};
} // namespace

std::span<const CommandInfo> CommandTable() {
    return kTable;
}

const CommandInfo* FindCommand(int id) {
    for (const CommandInfo& c : kTable)
        if (c.id == id) return &c;
    return nullptr;
}

bool IsPrivateCode(int code) {
    return code == kMsgIconOrQuadrants || code == kMsgCancelRequest || code == kMsgSizeQuery ||
           code == kMsgRunFileList || code == kMsgToolbarActive;
}
