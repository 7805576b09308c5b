// A fresh configuration folder and fresh settings for every settings test.
#pragma once
#include "platform/kernel.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "test_support.h"
#include "settings/text_style.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

// Points the configuration lookup at a temporary folder and resets the global settings and both
// text styles. A test usually writes ini with WriteOurs, calls a load or save function, then looks
// at the globals or reads the file back with Get and GetInt. SetUp can also be called again within
// a test to start over.
class SettingsTest : public ::testing::Test {
  protected:
    std::string dir, ini;

    void SetUp() override {
        dir = testsupport::TempDir("settings");
        SetWindowsDirectoryOverride(dir);
        SetSettingsFile("");
        ini = dir + "/tamso.ini";
        displayClass = 2;
        settings = Settings{};
        normalStyle = TextStyle{};
        contactStyle = TextStyle{};
        // Must come after the objects above are cleared, or the clearing would wipe the defaults
        // again.
        SetDefaultSettings(true);
    }
    void TearDown() override {
        SetSettingsFile("");
        // The override outlives the test, so it is moved away from this test's folder.
        SetWindowsDirectoryOverride(testsupport::TempDir("config"));
    }

    std::string Text(const std::string& path) const {
        auto bytes = testsupport::ReadFile(path);
        return std::string(bytes.begin(), bytes.end());
    }
    static bool Exists(const std::string& path) {
        struct stat st {};
        // lstat does not follow links, so a link whose target is gone still counts as existing.
        return lstat(path.c_str(), &st) == 0;
    }
    // Any content, the empty file included.
    static bool Put(const std::string& path, const std::string& content) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << content;
        // The flush brings a write error to light before the result is taken.
        return bool(f.flush());
    }
    // A file of ours: the header with the right markers, then `body`.
    void WriteOurs(const std::string& body) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(testsupport::WriteFile(
            ini, std::string("[Tamso for Windows]\nAuthor=") + kSettingsAuthor +
                     "\nCopyright=" + kSettingsCopyright + "\nVersion=1.A\n" + body));
    }
    std::string Get(const char* section, const char* key, const char* def = "<missing>") {
        // A value longer than 511 bytes comes back cut.
        char buf[512];
        GetPrivateProfileString(section, key, def, buf, sizeof buf, ini.c_str());
        return buf;
    }
    int GetInt(const char* section, const char* key) {
        // -12345 stands for a missing key, so it can be told from a stored 0 or -1.
        return GetPrivateProfileInt(section, key, -12345, ini.c_str());
    }
};
