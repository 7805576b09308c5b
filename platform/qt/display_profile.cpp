// The display profile: the real screen in device pixels with fixed frame metrics,
// or whatever a test sets; the frame metrics as the interface scale makes them.
#include "platform/qt/gdi_internal.h"
#include "platform/interface_scale.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Holds the display profile unscaled and hands out a copy whose frame metrics are multiplied by
// the interface scale. The first request reads the primary screen, unless a profile was set
// before. Each request remakes the copy if the scale has changed, and setting or resetting the
// profile clears `scaledFor` to force that.
steering::DisplayProfile profile;
bool haveProfile = false;
bool fromScreen = false;
steering::DisplayProfile scaled; // `profile` with its frame metrics scaled
int scaledFor = 0;               // the scale `scaled` was made for; 0: to be made

void MakeScaled() {
    const int k = InterfaceScale();
    // Copies everything first, so the screen size and colour depth stay unscaled; a metric of 4 at
    // scale 3 becomes 12.
    scaled = profile;
    for (int steering::DisplayProfile::*m :
         {&steering::DisplayProfile::cxFrame, &steering::DisplayProfile::cyFrame,
          &steering::DisplayProfile::cyCaption, &steering::DisplayProfile::cyMenu,
          &steering::DisplayProfile::cxVScroll, &steering::DisplayProfile::cyHScroll,
          &steering::DisplayProfile::cxMin, &steering::DisplayProfile::cyMin,
          &steering::DisplayProfile::cxSize, &steering::DisplayProfile::cySize,
          &steering::DisplayProfile::cxBorder, &steering::DisplayProfile::cyBorder,
          &steering::DisplayProfile::cxDlgFrame, &steering::DisplayProfile::cyDlgFrame})
        scaled.*m = profile.*m * k;
    scaledFor = k;
}
} // namespace

namespace steering {

const DisplayProfile& CurrentDisplayProfile() {
    if (!haveProfile) {
        // Set before EnsureApp, so a nested request would not start the fill again.
        haveProfile = true;
        fromScreen = true;
        layer::EnsureApp();
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            QRect g = s->geometry();
            qreal dpr = s->devicePixelRatio();
            // Qt's geometry is in logical pixels: 1280 at a ratio of 1.5 gives 1920. Without a
            // screen the defaults stay.
            profile.screenWidth = int(g.width() * dpr);
            profile.screenHeight = int(g.height() * dpr);
            int depth = s->depth();
            profile.bitsPerPixel = depth >= 24 ? 24 : depth;
        }
        scaledFor = 0;
    }
    if (scaledFor != InterfaceScale()) MakeScaled();
    // A reference to shared storage: a later call may change its contents.
    return scaled;
}

void SetDisplayProfile(const DisplayProfile& p) {
    profile = p;
    haveProfile = true;
    fromScreen = false;
    scaledFor = 0;
    layer::ResetSystemPalette();
}

void ResetDisplayProfile() {
    profile = DisplayProfile{};
    haveProfile = false;
    scaledFor = 0;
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
// The struct's defaults are this preset, so changing them changes it too.
DisplayProfile Profile1024x768True() { return DisplayProfile{}; }

} // namespace steering
