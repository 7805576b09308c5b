// libFuzzer target of the list files of Multiple File Open: a file of names read with
// room for as many as the first byte says, each name made absolute; and the wildcard
// match of the folder list, its first line as the pattern over the other lines.
#include "batch/list_file.h"
#include "fuzz_support.h"
#include "platform/steering.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    steering::ClearShownMessageBoxes();
    const std::string& path = fuzzsupport::WriteInput(data, size);
    const size_t room = size > 0 ? data[0] : 0;
    std::vector<std::string> names;
    if (!LoadNamesFromFile(path, names, room)) __builtin_trap();
    if (names.size() > room) __builtin_trap();
    for (const std::string& name : names)
        if (!name.empty() && name[0] != '/') __builtin_trap();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t eol = text.find('\n');
    const std::string pattern = text.substr(0, eol);
    for (size_t start = eol; start != std::string::npos && start < text.size();) {
        const size_t next = text.find('\n', start + 1);
        MatchesPattern(text.substr(start + 1, next - start - 1), pattern);
        start = next;
    }
    steering::ClearShownMessageBoxes();
    return 0;
}
