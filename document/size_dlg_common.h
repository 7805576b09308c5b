// What the two size dialogs share: reading the screen presets, numbers in fields, help,
// and the messages both answer alike.
#pragma once
#include "document/size_choice.h"
#include "platform/win.h"

namespace sizedlg {
ScreenSizes MeasureScreen();
void SetNumber(HWND dialog, int id, int value);
// The field's value when it holds a positive whole number.
bool ReadNumber(HWND dialog, int id, int& value);
void OpenHelp(HWND dialog, int context);
// Control colours, the position remembered on a move, F1 for `helpContext`: true when
// `message` was one of them, with the procedure's answer in `answer`.
bool CommonMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int helpContext,
                   INT_PTR& answer);
} // namespace sizedlg
