#include "fuzz_support.h"

#include "platform/kernel.h"
#include "platform/steering.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzzsupport {

void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    steering::SetMessageBoxesHeadless(true);
    SetWindowsDirectoryOverride("/tmp/tamso-fuzz-config");
    // Keep hostile sizes from taking the machine's memory: 256 MiB a block is plenty
    // for what the fuzzers reach, and the ceiling is what the codecs must respect.
    SetAllocationCeiling(uint64_t(256) << 20);
}

const std::string& WriteInput(const uint8_t* data, size_t size) {
    static std::string path = "/tmp/tamso-fuzz-" + std::to_string(getpid()) + ".bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace fuzzsupport
