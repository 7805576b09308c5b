/*
 * Carries the savers' keys either to a settings file or into a batch held in memory. PutInt turns
 * its number into text and passes it to Put, which prefers the batch and otherwise makes a profile
 * write at once. The batch merges repeated sections and keys without regard to case, and Text then
 * joins them into the contents of a file. A put into the batch always succeeds, while a direct
 * write reports the profile function's result.
 */
#include "settings/settings_output.h"
#include "platform/kernel.h"
#include "platform/text.h"

#include <cstdio>

namespace {
// As the profile functions write them: a line break would start a new line.
std::string OneLine(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}
} // namespace

void ProfileBatch::Put(const std::string& section, const std::string& key,
                       const std::string& value) {
    Section* target = nullptr;
    for (Section& s : sections)
        if (text::EqualsNoCase(s.name, section)) target = &s;
    if (!target) {
        sections.push_back({OneLine(section), {}});
        // The pointer is taken after push_back, which may move the existing sections.
        target = &sections.back();
    }
    // A repeated key keeps its place and first spelling and takes the new value: "Size" then
    // "SIZE" leaves one entry named "Size".
    for (auto& [k, v] : target->entries) {
        if (text::EqualsNoCase(k, key)) {
            v = OneLine(value);
            return;
        }
    }
    target->entries.emplace_back(OneLine(key), OneLine(value));
}

std::string ProfileBatch::Text() const {
    std::string out;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (i > 0) out += '\n';
        out += '[' + sections[i].name + "]\n";
        for (const auto& [k, v] : sections[i].entries)
            out += k + '=' + v + '\n';
    }
    return out;
}

SettingsOutput OutputTo(const char* file) {
    if (file) CreateFolderOf(file);
    return SettingsOutput{file, nullptr};
}

bool SettingsOutput::Put(const char* section, const std::string& key, const std::string& value) {
    if (batch) {
        batch->Put(section, key, value);
        return true;
    }
    return WritePrivateProfileString(section, key.c_str(), value.c_str(), file) != 0;
}

bool SettingsOutput::PutInt(const char* section, const std::string& key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return Put(section, key, text);
}
