// The desktop program's entry: starts the window layer (Qt takes its own options out of
// the arguments), then hands every remaining argument to WinMain as one file name.
#include "platform/win.h"
#include "shell/startup.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // X11 unless the user asked for another platform: the program places its windows,
    // grabs the pointer and holds the focus, which Wayland does not allow.
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    // One picture pixel is one screen pixel, whatever the screen's scale factor.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    InitWindowLayer(&argc, argv);

    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    return WinMain(GetAppInstance(), nullptr, words, SW_SHOWNORMAL);
}
