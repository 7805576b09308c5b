// Menu 1 (the main menu), the busy menus 2 to 6 and the abbreviated bar 7. Item texts
// carry their mnemonics and key hints exactly as the program shows them.
#include "resources/tamso_resources.h"

#include "platform/resources.h"

namespace {
// A plain command: no flags and no children. The id is the command number a click sends, so text
// and position can change freely while the id must stay.
MenuItemTemplate Item(const char* text, int id) {
    return MenuItemTemplate{text, id, 0, {}};
}
// The id 0 is no command; MF_SEPARATOR alone makes the entry a dividing line.
MenuItemTemplate Separator() {
    return MenuItemTemplate{"", 0, MF_SEPARATOR, {}};
}
// A pop-up takes its entries by value and moves them into the template. Its own id is 0, since
// opening it sends no command. The result is an ordinary item, so pop-ups can be nested, as
// Capture is inside Edit.
MenuItemTemplate Popup(const char* title, std::vector<MenuItemTemplate> items) {
    return MenuItemTemplate{title, 0, MF_POPUP, std::move(items)};
}

// The order of the push_back calls is the order on the bar, and code that finds a pop-up by
// position depends on it. ShortMenu repeats this order and count, so a pop-up added or removed
// here needs the same change there.
MenuTemplate MainMenu() {
    MenuTemplate m;
    // Numbers do not follow the order of the entries: Reopen is 195 and Multiple open 190, between
    // 152 and 153. Pick an unused number for a new entry instead of counting on from its
    // neighbour.
    m.items.push_back(Popup("&File", {
                                         Item("&New...", 151),
                                         Item("&Open...", 152),
                                         Item("R&eopen", 195),
                                         Item("&Multiple open...", 190),
                                         Separator(),
                                         Item("&Save", 153),
                                         Item("Save &as...", 154),
                                         Item("&Delete...", 155),
                                         Separator(),
                                         Item("&Print", 156),
                                         Item("P&rinter setup...", 157),
                                         Separator(),
                                         Item("E&xit", 158),
                                     }));
    // The part of a text after the tab is only a right-hand column showing the key. It does not
    // make the key work; that takes an entry in the accelerator table, and the two have to be kept
    // in step by hand. Capture is a nested pop-up with the commands 145 to 148.
    m.items.push_back(Popup("&Edit", {
                                         Item("&Undo\tAlt+BkSp", 159),
                                         Separator(),
                                         Item("Cu&t\tShift+Del", 160),
                                         Item("&Copy\tCtrl+Ins", 161),
                                         Item("&Paste\tShift+Ins", 162),
                                         Item("&Delete\tCtrl+Del", 163),
                                         Separator(),
                                         Item("Re&size...\tCtrl+R", 164),
                                         Item("Red&imension...", 165),
                                         Item("Cr&op!", 166),
                                         Item("Undef&ine!", 167),
                                         Item("Appl&y!", 168),
                                         Separator(),
                                         Item("&Add Text...", 169),
                                         Item("Flip &Horizontal!", 170),
                                         Item("Flip &Vertical!", 171),
                                         Item("Rotate &Left!", 172),
                                         Item("Rotate &Right!", 173),
                                         Separator(),
                                         Popup("Captur&e",
                                               {
                                                   Item("&Window", 145),
                                                   Item("&Client Area", 146),
                                                   Item("Desktop &Area", 147),
                                                   Item("&Desktop", 148),
                                               }),
                                         Item("&Full screen!", 144),
                                     }));
    // Color Depth (141), Image filters (186) and Macro retouch (200) lie outside the run 174 to
    // 185 that the other entries use, so a range test on that run would miss them.
    m.items.push_back(Popup("&Retouch", {
                                            Item("Color &Depth...", 141),
                                            Item("&Palette entry...", 185),
                                            Separator(),
                                            Item("&Gamma Correction...", 174),
                                            Item("Interactive &RGB...", 175),
                                            Item("&Log Enhance...", 176),
                                            Item("&Exp Enhance...", 177),
                                            Item("S&ineH Enhance...", 178),
                                            Item("&HSV Adjust...", 179),
                                            Item("&YCbCr Adjust...", 180),
                                            Item("Color &Balance...", 181),
                                            Item("Contrast &Enhance...", 182),
                                            Separator(),
                                            Item("Gray&Scale!", 183),
                                            Item("&Negative!", 184),
                                            Separator(),
                                            Item("Image &filters...", 186),
                                            Item("&Macro retouch...\tCtrl+M", 200),
                                        }));
    // The entries start without check marks or greying, because Item sets no flags; such states
    // have to be applied to the loaded menu at run time.
    m.items.push_back(Popup("&Options", {
                                            Item("&Interface...", 194),
                                            Item("&Quantizing...", 149),
                                            Item("&Jpeg I/O...", 116),
                                            Item("Save &GIFs interlaced", 206),
                                            Separator(),
                                            Item("&Slideshow...", 117),
                                            Item("&Printer...", 118),
                                            Item("&Contact Sheet...", 119),
                                            Item("&Memory...", 120),
                                            Item("Bac&kground color...", 115),
                                            Separator(),
                                            Item("&Load all!", 124),
                                            Item("Sa&ve all!", 125),
                                            Item("&Default!", 126),
                                        }));
    // The program name and version in the last entry are repeated in the caption and first line of
    // the About box, so they need changing together.
    m.items.push_back(Popup("&Help", {
                                         Item("&Contents", 127),
                                         Separator(),
                                         Item("&Diagnosis", 129),
                                         Item("Device &Caps", 130),
                                         Separator(),
                                         Item("&About Tamso 1.A", 128),
                                     }));
    return m;
}

// A busy menu is one top-level command item: clicking it asks to cancel (command 600).
MenuTemplate BusyMenu(const char* text) {
    // The item sits directly on the bar and not inside a pop-up, so one click sends the command at
    // once without opening anything first.
    MenuTemplate m;
    // The five busy menus share the number 600, so the handler cannot tell from the command alone
    // which operation is to be cancelled.
    m.items.push_back(Item(text, 600));
    return m;
}

// Same shape as the main bar (five pop-ups), so that its measured width is the width
// the renamed main menu will have.
MenuTemplate ShortMenu() {
    MenuTemplate m;
    // A lone separator keeps each pop-up from being empty while offering no command. Only the
    // titles count for the width, so they should match the shortened titles the main menu
    // receives.
    for (const char* title : {"&F", "&E", "&R", "&O", "&H"})
        m.items.push_back(Popup(title, {Separator()}));
    return m;
}
} // namespace

// Puts each menu under its number from the header, 1 to 7. The busy menus differ only in their
// text, so the pairing of constant and text here is what makes, for example, menu 3 announce
// saving.
void RegisterTamsoMenus() {
    RegisterMenuResource(kMainMenu, MainMenu());
    RegisterMenuResource(kLoadingMenu, BusyMenu("&Loading (click here to cancel)..."));
    RegisterMenuResource(kSavingMenu, BusyMenu("&Saving (click here to cancel)..."));
    RegisterMenuResource(kPausingMenu, BusyMenu("&Pausing (click here to cancel)..."));
    RegisterMenuResource(kCompressingMenu, BusyMenu("&Compressing (click here to cancel)..."));
    RegisterMenuResource(kPrintingMenu, BusyMenu("&Printing (click here to cancel)..."));
    RegisterMenuResource(kShortMenu, ShortMenu());
}
