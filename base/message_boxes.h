// Message boxes with the product caption: printf-style texts cut to 255 bytes. Owner
// null means the main window. The box itself comes from the installed message-box
// backend (platform/kernel.h): windows on the desktop, stderr in tamso-cli.
#pragma once
#include "platform/kernel.h"

#include <string>

constexpr const char* kProductCaption = "Tamso 1.A/16";

void ShowInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ShowWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool AskOkCancel(const char* format, ...) __attribute__((format(printf, 1, 2)));
int AskYesNoCancel(const char* format, ...) __attribute__((format(printf, 1, 2)));
int AskYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ShowOutOfMemory();
void ShowInfoOn(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ShowWarningOn(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool AskOkCancelOn(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
int AskYesNoCancelOn(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
int AskYesNoOn(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ShowOutOfMemoryOn(HWND owner);
std::string FormatMessageText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Set by the desktop program: the main window (owner of boxes without one). A
// full-screen view ends before any box appears (the window host's EndFullScreen).
extern HWND messageBoxMainWindow;
