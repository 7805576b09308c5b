// The program's resources against the command table: every menu item carries the text
// the table gives, the busy menus hold the cancel command, and the accelerator table
// maps each key to its command.
#include "platform/resources.h"
#include "resources/tamso_resources.h"
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {
// Flattens a menu into identifier and text, walking down through the pop-ups. Pop-up titles are
// not recorded and items with identifier 0, such as separators, are skipped. If an identifier
// occurs twice, the later text wins.
void Collect(const std::vector<MenuItemTemplate>& items, std::map<int, std::string>& out) {
    for (const MenuItemTemplate& item : items) {
        if (!item.popup.empty())
            Collect(item.popup, out);
        else if (item.id)
            out[item.id] = item.text;
    }
}
} // namespace

// Checks both directions: each menu command of the table is in the menu with its text, and the
// menu holds nothing the table does not know.
TEST(Resources, MainMenuHoldsEveryMenuCommandWithItsText) {
    RegisterTamsoResources();
    const MenuTemplate* menu = FindMenuResource(kMainMenu);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> titles;
    for (const MenuItemTemplate& item : menu->items)
        titles.push_back(item.text);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"&File", "&Edit", "&Retouch", "&Options", "&Help"}));

    std::map<int, std::string> items;
    Collect(menu->items, items);
    std::set<int> menuCommands;
    for (const CommandInfo& c : CommandTable()) {
        if (!c.inMenu) {
            // Commands outside the menu must be missing from it, so an item added by mistake fails
            // here too.
            EXPECT_EQ(items.count(c.id), 0u) << c.id << " is reached by a key, not the menu";
            continue;
        }
        menuCommands.insert(c.id);
        // Has to stop the test on failure: items[c.id] on the next line would otherwise insert an
        // empty text and add a false entry to the reverse check.
        ASSERT_EQ(items.count(c.id), 1u) << c.id << " " << c.source;
        EXPECT_EQ(items[c.id], c.source) << c.id;
    }
    for (const auto& [id, text] : items)
        EXPECT_EQ(menuCommands.count(id), 1u) << id << " " << text;
}

TEST(Resources, BusyMenusAreOneCancelItemEach) {
    RegisterTamsoResources();
    // Menu identifier and the exact text of its only item.
    const std::pair<int, const char*> busy[] = {
        {2, "&Loading (click here to cancel)..."},  {3, "&Saving (click here to cancel)..."},
        {4, "&Pausing (click here to cancel)..."},  {5, "&Compressing (click here to cancel)..."},
        {6, "&Printing (click here to cancel)..."},
    };
    for (auto [id, text] : busy) {
        const MenuTemplate* m = FindMenuResource(id);
        ASSERT_NE(m, nullptr) << id;
        ASSERT_EQ(m->items.size(), 1u);
        EXPECT_EQ(m->items[0].text, text);
        // 600 is the cancel command, shared by the five menus, so one handler can serve whichever
        // is up.
        EXPECT_EQ(m->items[0].id, 600);
        EXPECT_TRUE(m->items[0].popup.empty());
    }
    // The short menu repeats the five main titles in the same order, each cut to its first letter.
    const MenuTemplate* shortMenu = FindMenuResource(kShortMenu);
    ASSERT_NE(shortMenu, nullptr);
    std::vector<std::string> titles;
    for (const MenuItemTemplate& item : shortMenu->items)
        titles.push_back(item.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"&F", "&E", "&R", "&O", "&H"}));
}

// The program's twenty-four keys, then the seven every desktop program has (Ctrl+O, Z,
// V, X, N, P, Q on Open, Undo, Paste, Cut, New, Print, Exit), then Space and Backspace
// for the next and previous picture of the folder, then the zoom keys; each key has one
// row.
TEST(Resources, AcceleratorTableMapsItsKeysAndTheCommonOnes) {
    RegisterTamsoResources();
    const auto* table = FindAcceleratorResource("TamsoMainAccel");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 39u);
    struct Key {
        BYTE flags;
        WORD key;
        WORD command;
    };
    const BYTE V = FVIRTKEY, C = FVIRTKEY | FCONTROL, S = FVIRTKEY | FSHIFT, A = FVIRTKEY | FALT;
    const Key expected[] = {
        {V, VK_PRIOR, 131},  {V, VK_NEXT, 205},   {V, VK_HOME, 133},   {V, VK_END, 134},
        {V, VK_UP, 135},     {V, VK_DOWN, 136},   {V, VK_LEFT, 137},   {V, VK_RIGHT, 138},
        {A, VK_BACK, 159},   {V, VK_F1, 998},     {C, VK_DELETE, 163}, {C, VK_INSERT, 161},
        {S, VK_INSERT, 162}, {S, VK_DELETE, 160}, {0, 18, 164},        {0, 6, 144},
        {0, 3, 110},         {0, 19, 105},        {0, 13, 200},        {0, 11, 201},
        {C, VK_HOME, 106},   {C, VK_END, 107},    {C, VK_PRIOR, 108},  {C, VK_NEXT, 109},
        {0, 15, 152},        {0, 26, 159},        {0, 22, 162},        {0, 24, 160},
        {0, 14, 151},        {0, 16, 156},        {0, 17, 158},        {V, VK_SPACE, 230},
        {V, VK_BACK, 231},   {0, '+', 232},       {0, '=', 232},       {0, '-', 233},
        {C, '0', 234},       {0, '/', 235},       {C, '9', 235},
    };
    for (const Key& k : expected) {
        int rows = 0;
        for (const AccelEntry& e : *table)
            if (e.flags == k.flags && e.key == k.key) {
                EXPECT_EQ(e.command, k.command) << "key " << k.key;
                ++rows;
            }
        EXPECT_EQ(rows, 1) << "key " << k.key << " flags " << int(k.flags);
    }
    // Every command an accelerator sends is a command of the table.
    for (const AccelEntry& e : *table)
        EXPECT_NE(FindCommand(e.command), nullptr) << e.command;
}

TEST(Resources, IconCursorsAndAboutBoxExist) {
    RegisterTamsoResources();
    const PictureResource* icon = FindPictureResource(PictureKind::Icon, kAppIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    // Together with the width of 32 this fixes the height: 1024 pixels make 32 rows.
    EXPECT_EQ(icon->pixels.size(), 32u * 32u);
    for (int id : {kImageCursor, kPickCursor}) {
        const PictureResource* c = FindPictureResource(PictureKind::Cursor, id);
        ASSERT_NE(c, nullptr);
        // Must hold before the pixels are used; the width is widened first so the product is
        // computed as size_t.
        ASSERT_EQ(c->pixels.size(), size_t(c->width) * c->height);
        // The hot spot lies inside, and the cursor is partly transparent.
        EXPECT_LT(c->hotX, c->width);
        EXPECT_LT(c->hotY, c->height);
        size_t clear = 0;
        // The top byte of a pixel is its opacity, and 0 means fully transparent. More than half of
        // the cursor has to be clear, so a solid block would fail.
        for (uint32_t p : c->pixels)
            clear += (p >> 24) == 0;
        EXPECT_GT(clear, c->pixels.size() / 2);
    }
    const DialogTemplate* about = FindDialogResource(kAboutDialog);
    ASSERT_NE(about, nullptr);
    // Identifier 1 is IDOK, so the box has a button that can close it.
    bool hasButton = false;
    for (const auto& c : about->controls)
        hasButton |= c.className == "BUTTON" && c.id == 1;
    EXPECT_TRUE(hasButton);
}
