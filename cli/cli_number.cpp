// The one reader of whole numbers on the command line.
#include "cli/cli.h"

#include <cerrno>
#include <cstdlib>

// Reads a word as a number within an inclusive range, leaving the caller's variable untouched on
// failure; the int form checks through the long one, so its cast cannot lose digits.
bool ParseInteger(const std::string& text, long low, long high, long& out, int base) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, base);
    // errno tells of overflow, *end of trailing text as in "12x".
    if (errno || *end || v < low || v > high) return false;
    out = v;
    return true;
}

bool ParseInteger(const std::string& text, int low, int high, int& out) {
    long v = 0;
    if (!ParseInteger(text, long(low), long(high), v)) return false;
    out = int(v);
    return true;
}
