// Modules of tamso-cli: the commands that need Qt's GUI module (fonts for contact-sheet
// labels, the PDF printer) live in shared objects beside the tool in the build, or in
// its private folder once installed, so that the other commands never map Qt.
#include "cli/cli.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

void* LoadCliModuleSymbol(const char* module, const char* symbol) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string();
    dir = dir.substr(0, dir.rfind('/') + 1);
    for (const std::string& path : {dir + module, dir + TAMSO_MODULE_DIR_FROM_BIN + module}) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        if (void* entry = dlsym(handle, symbol)) return entry; // stays loaded until exit
        dlclose(handle);
    }
    return nullptr;
}

// print: the command runs inside the module, over the tool's own settings, document image,
// messages and busy host; the words of the command line cross.
int RunPrintEntry(const CliCommand&, const std::vector<std::string>& args) {
    using Entry = int (*)(int, const char* const*);
    auto entry = reinterpret_cast<Entry>(LoadCliModuleSymbol("tamso-print.so", "TamsoPrint"));
    if (!entry) {
        CliError("printing is not available (the module tamso-print.so is missing)");
        return kExitFailed;
    }
    std::vector<const char*> words;
    for (const std::string& a : args) words.push_back(a.c_str());
    return entry(int(words.size()), words.data());
}
