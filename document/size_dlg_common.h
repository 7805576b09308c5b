// What the two size dialogs share: reading the screen presets, numbers in fields, help.
#pragma once
#include "document/size_choice.h"
#include "platform/win.h"

namespace sizedlg {
ScreenSizes MeasureScreen();
void SetNumber(HWND dialog, int id, int value);
// The field's value when it holds a positive whole number.
bool ReadNumber(HWND dialog, int id, int& value);
void OpenHelp(HWND dialog, int context);
} // namespace sizedlg
