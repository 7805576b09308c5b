// Text as the tool prints it: control characters escaped.
#include "cli/cli.h"

// Copies text byte by byte, turning control characters into visible backslash escapes and leaving
// other bytes, including the rest of UTF-8, unchanged.
std::string Printable(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Where plain char is signed, bytes from 0x80 up would be negative and pass for controls
        // below.
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls arrive as U+0080 ... U+009F, two bytes in UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1) {
            out += char(c);
            continue;
        }
        // The increment consumes the second byte too, so C2 85 gives one \x85.
        const unsigned code = c1 ? static_cast<unsigned char>(text[++i]) : c;
        switch (code) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\x";
            // Code never exceeds 0x9F, so two digits suffice: 0x1B gives 1, then b.
            out += kHex[code >> 4];
            out += kHex[code & 15];
        }
    }
    return out;
}
