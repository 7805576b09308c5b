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
    return int(std::clamp(std::floor(v), 1.0, double(kMaxInterfaceScale)));
}
} // namespace

int ChooseInterfaceScale(const InterfaceScaleRequest& r, const InterfaceScaleSources& s) {
    if (r.fixed >= 1) return std::min(r.fixed, kMaxInterfaceScale);
    if (int qt = WholeFactor(s.qtScaleFactor)) return qt;
    if (int gdk = WholeFactor(s.gdkScale)) return gdk;
    if (r.fromScreenDpi && s.screenDpi > 0) return std::clamp(s.screenDpi / 96, 1, kMaxInterfaceScale);
    return 1;
}

void RequestInterfaceScale(const InterfaceScaleRequest& r) {
    request = r;
    requested = true;
}
const InterfaceScaleRequest* RequestedInterfaceScale() { return requested ? &request : nullptr; }
int InterfaceScale() { return scale; }
void SetInterfaceScale(int s) { scale = std::clamp(s, 1, kMaxInterfaceScale); }
