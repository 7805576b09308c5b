// The Resize dialog (33, RESIZEDLGPROC) and the New Image dialog (36, NEWDLGPROC, also
// shown as Redimension). Their arithmetic lives in document/size_choice.h; these are the
// windows around it. Desktop build only.
#pragma once
#include "document/size_choice.h"
#include "platform/win.h"

// The templates (resources/dialog_33.cpp, dialog_36.cpp); registered once at start-up.
void RegisterResizeDialogResource();
void RegisterNewDialogResource();

INT_PTR RESIZEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR NEWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog 33 over `owner` (the main window when null), captioned "Resize Image" or
// "Resize Area", for a picture of `current`; true with the new size on OK.
bool RunResizeDialog(HWND owner, bool area, SizePair current, SizePair& result);

// What dialog 36 is used for: its caption and help topic.
enum class NewDialogUse { NewImage, RedimensionImage, RedimensionArea };
// Dialog 36 starting with `start`; true with the entered size on OK.
bool RunNewDialog(HWND owner, NewDialogUse use, SizePair start, SizePair& result);

