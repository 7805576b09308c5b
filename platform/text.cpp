/*
 * Folds case for A to Z only, byte by byte, so UTF-8 characters beyond ASCII pass unchanged, and
 * cuts text to fit fixed buffers.
 */
#include "platform/text.h"

#include <cstring>

namespace text {

static char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string ToLowerAscii(std::string s) {
    for (char& c : s) c = Lower(c);
    return s;
}

std::string CutToBytes(const std::string& s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    // s[n] is the first byte dropped. Cutting "aé" (3 bytes) to 2 finds a continuation byte at
    // index 2, so n becomes 1 and "a" remains.
    size_t n = maxBytes;
    // Back off over continuation bytes (10xxxxxx) to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

void CopyCut(char* dest, size_t capacity, const std::string& s) {
    if (!dest || capacity == 0) return;
    std::string cut = CutToBytes(s, capacity - 1);
    std::memcpy(dest, cut.data(), cut.size());
    dest[cut.size()] = 0;
}

} // namespace text
