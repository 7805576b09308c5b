// The modules tamso-cli loads run over the tool's own globals: the busy host the program
// installed, its settings and its document image are the ones the module's code sees,
// and no module carries a copy of them. This program is linked as the tool is.
#include "batch/contact_labels.h"
#include "platform/busy_host.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

namespace {
std::vector<std::string> busyNames;
int steps = 0;

void* Open(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << path << ": " << dlerror();
    return handle;
}

TEST(OneCopy, ModulesHoldNoCopyOfTheToolsGlobals) {
    for (const char* path : {TAMSO_PRINT_MODULE, TAMSO_LABELS_MODULE}) {
        void* handle = Open(path);
        if (!handle) continue;
        // A lookup in the module's handle searches the module and its own libraries only.
        for (const char* global : {"settings", "selectionImage", "previewImage", "displayClass"})
            EXPECT_EQ(dlsym(handle, global), nullptr) << path << " has its own " << global;
    }
}

TEST(OneCopy, PrintModuleReportsThroughTheProgramsBusyHost) {
    void* handle = Open(TAMSO_PRINT_MODULE);
    ASSERT_NE(handle, nullptr);
    using Entry = int (*)(int, const char* const*);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "TamsoPrint"));
    ASSERT_NE(entry, nullptr);

    BusyHost host;
    host.progress = [](int) { return ++steps, true; };
    host.setBusyName = [](const std::string& name) { busyNames.push_back(name); };
    InstallBusyHost(host);
    const std::string dir = testsupport::TempDir("onecopy");
    const std::string ini = dir + "/tamso.ini", pdf = dir + "/out.pdf";
    ASSERT_TRUE(testsupport::WriteDefaultSettings(ini));
    const std::string sample = std::string(TAMSO_SOURCE_DIR) + "/resources/sample/sample.bmp";
    const char* words[] = {sample.c_str(), "--pdf", pdf.c_str(), "--ini", ini.c_str(), "--dpi", "72"};
    settings.PercentColsPrint = 7; // not a value the file can hold
    EXPECT_EQ(entry(int(std::size(words)), words), 0);
    InstallBusyHost(BusyHost{});

    // The module read the settings file into the program's record.
    EXPECT_EQ(settings.PercentColsPrint, 100);

    EXPECT_EQ(busyNames, std::vector<std::string>{"sample.bmp"});
    EXPECT_GT(steps, 0);
}
} // namespace
