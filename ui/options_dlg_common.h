// Internal to the option dialogs.
#pragma once
#include "platform/win.h"

void OpenOptionsHelp(HWND dialog, int context);
