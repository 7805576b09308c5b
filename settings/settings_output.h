// Where the savers put their keys: straight into a settings file (one profile write per
// key, as the dialogs' saves do), or into a batch that becomes a whole new file at once
// (Save all).
#pragma once
#include <string>
#include <utility>
#include <vector>

// The text of a new settings file, section by section in the order of their first key.
struct ProfileBatch {
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Section> sections;

    void Put(const std::string& section, const std::string& key, const std::string& value);
    std::string Text() const;
};

struct SettingsOutput {
    const char* file = nullptr; // used when there is no batch
    ProfileBatch* batch = nullptr;

    bool Put(const char* section, const std::string& key, const std::string& value);
    bool PutInt(const char* section, const std::string& key, int value);
};

// Writes go straight into `file`; its folder (the configuration folder, the first time
// anything is written) is made now if missing.
SettingsOutput OutputTo(const char* file);

// Whether the filter list has been read from the file since start-up or the last
// Load all.
extern bool filtersReadFromFile;

// The savers behind the public ones.
struct TextStyle;
bool WriteTextStyle(const TextStyle& style, const char* prefix, bool full, SettingsOutput& out);
bool WriteFunctionList(SettingsOutput& out);
bool WriteFilters(SettingsOutput& out);
bool WriteMacroSets(SettingsOutput& out);
