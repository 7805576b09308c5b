/*
 * Keeps each kind of resource in its own map, filled by the Register functions and read by the
 * Find functions, which give null for an unknown key. The pointers returned lead into the maps:
 * they survive registrations of other keys, but the content behind them is replaced when their own
 * key is registered again.
 */
#include "platform/resources.h"

#include "platform/text.h"

#include <map>
#include <set>

namespace {
// A function-local static is built on first use, so registration during static initialisation
// elsewhere cannot reach an unbuilt map.
std::map<int, MenuTemplate>& Menus() {
    static std::map<int, MenuTemplate> m;
    return m;
}
std::map<std::string, std::vector<AccelEntry>>& Accels() {
    static std::map<std::string, std::vector<AccelEntry>> m;
    return m;
}
std::map<int, DialogTemplate>& Dialogs() {
    static std::map<int, DialogTemplate> m;
    return m;
}
std::map<std::pair<int, int>, PictureResource>& Pictures() {
    static std::map<std::pair<int, int>, PictureResource> m;
    return m;
}
std::set<int>& MissingMenus() {
    static std::set<int> s;
    return s;
}
} // namespace

void RegisterMenuResource(int id, MenuTemplate menu) { Menus()[id] = std::move(menu); }
const MenuTemplate* FindMenuResource(int id) {
    // The mark hides a menu without removing it, so clearing the mark brings it back.
    if (MissingMenus().count(id)) return nullptr;
    auto it = Menus().find(id);
    return it == Menus().end() ? nullptr : &it->second;
}
void SetMenuResourceMissing(int id, bool missing) {
    if (missing) MissingMenus().insert(id);
    else MissingMenus().erase(id);
}

// Resource names compare without regard to case, as they did on the old platform.
void RegisterAcceleratorResource(const std::string& name, std::vector<AccelEntry> table) {
    Accels()[text::ToLowerAscii(name)] = std::move(table);
}
const std::vector<AccelEntry>* FindAcceleratorResource(const std::string& name) {
    auto it = Accels().find(text::ToLowerAscii(name));
    return it == Accels().end() ? nullptr : &it->second;
}

void RegisterDialogResource(int id, DialogTemplate dialog) { Dialogs()[id] = std::move(dialog); }
const DialogTemplate* FindDialogResource(int id) {
    auto it = Dialogs().find(id);
    return it == Dialogs().end() ? nullptr : &it->second;
}

void RegisterPictureResource(PictureKind kind, int id, PictureResource picture) {
    // The kind is part of the key: icon 5 is stored under {0, 5} and cursor 5 under {1, 5}.
    Pictures()[{int(kind), id}] = std::move(picture);
}
const PictureResource* FindPictureResource(PictureKind kind, int id) {
    auto it = Pictures().find({int(kind), id});
    return it == Pictures().end() ? nullptr : &it->second;
}
