/*
 * Turns the program's request and the desktop's values into one whole interface factor. Parsing
 * and choosing work on their arguments alone. The request and the scale in effect sit in unlocked
 * globals, and storing a request leaves the scale unchanged.
 */
#include "platform/interface_scale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {
InterfaceScaleRequest request;
bool requested = false;
int scale = 1;

// The whole part of a factor the user set, or 0 when the text is no positive number.
int WholeFactor(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text, &end);
    if (end == text || errno == ERANGE || !std::isfinite(v) || v <= 0) return 0;
    // Clamped before the cast, as a huge double does not fit an int: 1.75 and 0.5 give 1, 9 gives
    // 4.
    return int(std::clamp(std::floor(v), 1.0, double(kMaxInterfaceScale)));
}
} // namespace

int XftDpiOfResources(const std::string& resources) {
    static const char kKey[] = "Xft.dpi:";
    const size_t keyLength = sizeof kKey - 1;
    size_t at = 0;
    while (at < resources.size()) {
        size_t end = resources.find('\n', at);
        if (end == std::string::npos) end = resources.size();
        // Matches only at the start of a line; the first match decides, even with an unusable
        // value.
        if (resources.compare(at, keyLength, kKey) == 0) {
            std::string value = resources.substr(at + keyLength, end - at - keyLength);
            double dpi = std::strtod(value.c_str(), nullptr);
            return dpi > 0 && dpi < 10000 ? int(dpi) : 0;
        }
        at = end + 1;
    }
    return 0;
}

int ChooseInterfaceScale(const InterfaceScaleRequest& r, const InterfaceScaleSources& s) {
    if (r.fixed >= 1) return std::min(r.fixed, kMaxInterfaceScale);
    if (int qt = WholeFactor(s.qtScaleFactor)) return qt;
    if (int gdk = WholeFactor(s.gdkScale)) return gdk;
    // Whole division: 191 dpi gives 1, 192 gives 2; 72 gives 0, raised to 1.
    if (r.fromScreenDpi && s.screenDpi > 0) return std::clamp(s.screenDpi / 96, 1, kMaxInterfaceScale);
    return 1;
}

void RequestInterfaceScale(const InterfaceScaleRequest& r) {
    request = r;
    requested = true;
}
// A later request shows through this pointer.
const InterfaceScaleRequest* RequestedInterfaceScale() { return requested ? &request : nullptr; }
int InterfaceScale() { return scale; }
void SetInterfaceScale(int s) { scale = std::clamp(s, 1, kMaxInterfaceScale); }
