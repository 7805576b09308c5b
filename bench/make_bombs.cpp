// make_bombs DIR: the decompression bombs of the codec tests (tests/codecs/bomb_files.h)
// as files, for bench/bombs.sh to time tamso-cli on.
#include "bomb_files.h"

#include <cstdio>
#include <string>

namespace {
bool Put(const std::string& path, const bombs::Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bombs DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = Put(dir + "/bomb.gif", bombs::Gif(65535, 65535)) &&
              Put(dir + "/bomb.tif", bombs::Tiff(65535, 32000)) &&
              Put(dir + "/bomb.jpg", bombs::ProgressiveJpeg(8000, 8000, 495));
    return ok ? 0 : 1;
}
