// The display profile: the real screen in device pixels with fixed frame metrics,
// or whatever a test sets.
#include "platform/qt/gdi_internal.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// The cached profile, shared by the functions below; haveProfile says whether it is filled in,
// from the screen or by a test.
steering::DisplayProfile profile;
bool haveProfile = false;
bool fromScreen = false;
} // namespace

namespace steering {

// Asks the screen once and then serves the cached copy, so a later change of screen shows only
// after ResetDisplayProfile. The flag is set before EnsureApp, so a call arriving during start-up
// does not recurse.
const DisplayProfile& CurrentDisplayProfile() {
    if (!haveProfile) {
        haveProfile = true;
        fromScreen = true;
        layer::EnsureApp();
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            QRect g = s->geometry();
            qreal dpr = s->devicePixelRatio();
            // Qt gives logical pixels: 1280 at a ratio of 1.5 becomes 1920.
            profile.screenWidth = int(g.width() * dpr);
            profile.screenHeight = int(g.height() * dpr);
            int depth = s->depth();
            // A depth of 32 counts as 24; 16 stays 16.
            profile.bitsPerPixel = depth >= 24 ? 24 : depth;
        }
    }
    return profile;
}

void SetDisplayProfile(const DisplayProfile& p) {
    profile = p;
    haveProfile = true;
    fromScreen = false;
    layer::ResetSystemPalette();
}

void ResetDisplayProfile() {
    profile = DisplayProfile{};
    haveProfile = false;
    layer::ResetSystemPalette();
}

DisplayProfile Profile640x480Palette() {
    DisplayProfile p;
    p.screenWidth = 640;
    p.screenHeight = 480;
    p.bitsPerPixel = 8;
    p.paletteDevice = true;
    return p;
}
DisplayProfile Profile640x480x16() {
    DisplayProfile p;
    p.screenWidth = 640;
    p.screenHeight = 480;
    p.bitsPerPixel = 4;
    return p;
}
DisplayProfile Profile1024x768True() { return DisplayProfile{}; }

} // namespace steering
