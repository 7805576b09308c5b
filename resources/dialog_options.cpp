// The option dialogs of the Options and Help menus: "Interface Options" (59), "Memory
// Options" (55) and "Device Caps" (39). The control numbers of the radio groups are the
// values the settings store.
#include "resources/tamso_resources.h"

#include "platform/resources.h"
#include "resources/dialog_styles.h"

namespace {
DialogTemplate InterfaceOptions() {
    DialogTemplate t;
    t.caption = "Interface Options";
    t.x = 20;
    t.y = 20;
    t.cx = 378;
    t.cy = 184;
    t.style = kDialogStyle;
    // Ten check boxes down the left, the four radio groups in two columns beside them.
    const struct {
        // The id ties a box to its setting, so the rows can change places as long as each text
        // keeps its number.
        int id;
        const char* text;
    } boxes[] = {
        {150, "Enable &undo"},
        {191, "Auto &quantization setup"},
        {187, "Window auto-&resize"},
        {188, "Show &scroll bars"},
        {189, "&Thick Selection Area frame"},
        {193, "&Animate Selection Area frame"},
        {198, "Show ToolBar &legends"},
        {122, "&Confirm all save operations"},
        {123, "Open &icon after load"},
        {204, "Show t&humbnails on icon"},
    };
    // The start value 8 is tested again in the loop to give the first box WS_GROUP; change both
    // together, or no box opens the group. Ten rows of 13 units put the last box at 125.
    int y = 8;
    for (const auto& b : boxes) {
        t.controls.push_back(
            {"BUTTON", b.text, b.id, 8, y, 132, 10, kCheck | (y == 8 ? WS_GROUP : 0)});
        y += 13;
    }
    // Adds a frame and then its radio buttons, 11 units apart, the first 12 below the frame's top.
    // WS_GROUP on the first radio matters: automatic radio buttons clear each other up to the next
    // control with that style, so without it two sets would act as one. Height is not computed
    // from the number of radios: six of them from top 4 end at 16 + 55 + 10 = 81, inside a frame
    // that ends at 86.
    auto group = [&](const char* title, int x, int top, int width, int height,
                     std::initializer_list<std::pair<int, const char*>> radios) {
        t.controls.push_back({"BUTTON", title, -1, x, top, width, height, kFrame});
        int ry = top + 12;
        bool first = true;
        for (const auto& r : radios) {
            t.controls.push_back({"BUTTON", r.second, r.first, x + 6, ry, width - 10, 10,
                                  first ? kFirstRadio : kRadio});
            first = false;
            ry += 11;
        }
    };
    // A doubled ampersand shows as a single one; a lone one would turn the next letter into a
    // mnemonic.
    group("Position window at:", 146, 4, 108, 82,
          {{105, "Same position"},
           {106, "Left&&Top corner"},
           {107, "Left&&Bottom corner"},
           {108, "Right&&Top corner"},
           {109, "Right&&Bottom corner"},
           {110, "Center"}});
    group("Image resize on load:", 146, 92, 108, 60,
          {{101, "Never"}, {102, "Only to shrink"}, {103, "Only to enlarge"}, {104, "Always"}});
    // The ids are not in display order here (114 stands second), so a choice has to be read by its
    // id and not by its position. The clipboard group below likewise puts 140 before 139.
    group(
        "Drag&&Drop destination:", 260, 4, 110, 60,
        {{111, "Slideshow"}, {114, "Contact sheet"}, {112, "Batch compression"}, {113, "Printer"}});
    group("Clipboard copy format:", 260, 70, 110, 38,
          {{140, "Device Independent"}, {139, "Device Dependent"}});
    // The WS_GROUP inside kDefButton also closes the last radio group.
    t.controls.push_back({"BUTTON", "OK", 1, 114, 162, 46, 14, kDefButton});
    t.controls.push_back({"BUTTON", "Cancel", 2, 166, 162, 46, 14, kButton});
    t.controls.push_back({"BUTTON", "Help", 998, 218, 162, 46, 14, kButton});
    return t;
}

DialogTemplate MemoryOptions() {
    DialogTemplate t;
    t.caption = "Memory Options";
    t.x = 40;
    t.y = 40;
    t.cx = 196;
    t.cy = 80;
    t.style = kDialogStyle;
    // The first radio opens the group and WS_GROUP on the edit box ends it, so 101 and 102 exclude
    // each other and nothing else joins them. Control ids need to be unique only within one
    // dialog, which is why 101 to 103 appear in other templates too.
    t.controls = {
        {"BUTTON", "Use &Main memory only.", 101, 8, 8, 180, 10, kFirstRadio},
        {"BUTTON", "Use temporary files, in directory:", 102, 8, 22, 180, 10, kRadio},
        {"EDIT", "", 103, 20, 36, 168, 12,
         ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP},
        {"BUTTON", "OK", 1, 22, 58, 46, 14, kDefButton},
        {"BUTTON", "Cancel", 2, 75, 58, 46, 14, kButton},
        {"BUTTON", "Help", 998, 128, 58, 46, 14, kButton},
    };
    return t;
}

DialogTemplate DeviceCaps() {
    DialogTemplate t;
    t.caption = "Device Caps";
    t.x = 30;
    t.y = 20;
    t.cx = 200;
    t.cy = 176;
    t.style = kDialogStyle;
    const char* labels[] = {"Driver version:",
                            "Pixel Horizontal Resolution:",
                            "Pixel Vertical Resolution:",
                            "# of Color Bits per Pixel:",
                            "# of Color Planes:",
                            "# of Color Entries on Color Table:",
                            "Palette Device ?",
                            "# of Palette Entries:",
                            "# of Reserved Entries:",
                            "Palette Color Resolution:",
                            "Device clips to:",
                            "Device has DI_BITMAP caps ?",
                            "Device can display >64K Bitmaps ?"};
    int y = 8;
    // Value fields are numbered in label order, from 101 for the driver version to 113 for the
    // last line. Inserting or moving a label renumbers the fields after it, and the code that
    // fills them must follow.
    int id = 101;
    for (const char* label : labels) {
        t.controls.push_back({"STATIC", label, -1, 8, y, 136, 9, SS_LEFT});
        t.controls.push_back({"STATIC", "", id++, 146, y, 46, 9, SS_RIGHT});
        // Thirteen rows of 11 units put the last one at 140, so it ends at 149, just above the
        // buttons at 156; one more row would run into them.
        y += 11;
    }
    t.controls.push_back({"BUTTON", "OK", 1, 46, 156, 46, 14, kDefButton});
    t.controls.push_back({"BUTTON", "Help", 998, 108, 156, 46, 14, kButton});
    return t;
}
} // namespace

// The three builders only return a template; nothing is registered until this function pairs each
// one with its dialog number.
void RegisterOptionDialogResources() {
    RegisterDialogResource(kInterfaceOptionsDialog, InterfaceOptions());
    RegisterDialogResource(kMemoryOptionsDialog, MemoryOptions());
    RegisterDialogResource(kDeviceCapsDialog, DeviceCaps());
}
