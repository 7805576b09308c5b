/*
 * Parses a delay of plain digits, allowing blanks around them, and sets the output only on
 * success.
 */
#include "batch/slideshow_options.h"

#include <cctype>

bool ParseSlideDelay(const std::string& text, int& seconds) {
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    long value = 0;
    for (size_t i = b; i <= e; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so a long entry cannot overflow.
        if (value > kSlideDelayMax) return false;
    }
    seconds = int(value);
    return true;
}
