// The "Jpeg I/O Options" dialog (dialog 40): both decoding option sets, the quality and
// the save flags. The rules it shows live in codecs/jpeg_options.h.
#pragma once
#include "platform/win.h"

// The template of dialog 40 (resources/dialog_40.cpp); registered once at start-up.
void RegisterJpegOptionsDialogResource();

INT_PTR JODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog over `owner` (the main window when null); true when it ended with OK
// and the options became the settings.
bool JpegOptionsDialog(HWND owner);

void JpegOptionsCommand(); // 116

