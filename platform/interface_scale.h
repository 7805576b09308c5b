// The interface scale: one whole factor for everything the window layer draws as
// interface (dialog units, fonts, menus, frame and scroll-bar sizes, the style's marks),
// so that a dialog on a 200 % screen is twice as large and reads the same. Pictures
// are not scaled: one picture pixel stays one screen pixel.
//
// The scale is chosen once, when the window layer starts, and holds for the process.
// Nothing asked: 1, which is the layout of a 96-dpi screen on every screen.
#pragma once
#include <string>

constexpr int kMaxInterfaceScale = 4;

// What the program's settings ask for.
struct InterfaceScaleRequest {
    int fixed = 0;              // 1 ... kMaxInterfaceScale: that scale; 0: from the environment
    bool fromScreenDpi = false; // with nothing else said: the screen's dpi / 96
};

// What the desktop says: the variables as set (null when not set) and the screen's
// dpi setting (X resource Xft.dpi; 0 when none).
struct InterfaceScaleSources {
    const char* qtScaleFactor = nullptr; // QT_SCALE_FACTOR
    const char* gdkScale = nullptr;      // GDK_SCALE
    int screenDpi = 0;
};

// The dpi a resource database's text sets for fonts ("Xft.dpi:\t192\n..."), 0 when none.
int XftDpiOfResources(const std::string& resources);

// The request's fixed scale; else QT_SCALE_FACTOR, else GDK_SCALE (a user who set them
// asked for that scale: its whole part, at least 1); else, when the request says so,
// the screen's dpi / 96 rounded down; else 1. Always 1 ... kMaxInterfaceScale.
int ChooseInterfaceScale(const InterfaceScaleRequest& request, const InterfaceScaleSources& sources);

// Before the window layer starts (InitWindowLayer): the request it chooses the scale by.
// The program's main passes its settings; without a call the scale is 1 and the
// environment is not read (the tests run alike on every desktop).
void RequestInterfaceScale(const InterfaceScaleRequest& request);
const InterfaceScaleRequest* RequestedInterfaceScale(); // null: none was made
// The scale in effect, 1 ... kMaxInterfaceScale (1 until the window layer chose one).
int InterfaceScale();
// The window layer records its choice here as it starts.
void SetInterfaceScale(int scale);
