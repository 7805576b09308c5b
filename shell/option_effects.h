// What the option dialogs and the settings' setters set off in the desktop program:
// undo of the picture, fitting the window, the scroll bars, the legend timer, the
// quantizing check, placing the window by the position mode, and help.
#pragma once

void InstallOptionEffects();
