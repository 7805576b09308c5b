#include "base/directories.h"

#include <cstring>
#include <unistd.h>
#include <vector>

void StripTrailing(std::string& s, char ch) {
    while (!s.empty() && s.back() == ch) s.pop_back();
}
void StripTrailing(char* s, char ch) {
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ch) s[--n] = 0;
}

bool CurrentDirectory(std::string& out) {
    // No drive letters here: the working directory as the system reports it.
    std::vector<char> buf(4096);
    if (!getcwd(buf.data(), buf.size())) return false;
    out = buf.data();
    return true;
}

void ChangeDirectory(const std::string& path) {
    if (!path.empty() && chdir(path.c_str()) != 0) {
        // A folder that vanished keeps the current one; nothing to report here.
    }
}
