// Common utilities every module uses: message boxes with the product caption, fitting a
// size into a box, packed-DIB sizes, global-block helpers, rectangles, directories, the
// interface lock and the quit flag. The window-bound utilities (scroll controls, dialog
// placement, control colours, the style font) are in ui/dialog_utils.h.
#pragma once
#include "platform/kernel.h"

#include <string>

constexpr const char* kProductCaption = "Tamso 1.A/16";

// --- Message boxes: printf-style, cut to 255 bytes, the product caption. Owner null
// means the main window. ---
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

// The main window (owner of boxes without one), set by the desktop program. A
// full-screen view ends before any box appears (the window host's EndFullScreen).
extern HWND messageBoxMainWindow;

// --- Fitting ---
void FitToBox(int& w, int& h, int boxW, int boxH);
void ShrinkToBox(int& w, int& h, int boxW, int boxH);

// --- Packed DIBs ---
uint64_t DibRowBytes(int width, int bitCount);
int DibColorEntries(const void* header);
int DibColorTableBytes(const void* header);

// --- Global blocks ---
void* AllocLockedBlock(uint64_t bytes, HGLOBAL& handle);
void FreeLockedBlock(HGLOBAL& handle);
HGLOBAL DuplicateBlock(HGLOBAL handle);

// --- Rectangles and points (image rectangles are inclusive) ---
bool PointInRect(const RECT& r, int x, int y);
void NormalizeRect(RECT& r);
int RectWidth(const RECT& r);
int RectHeight(const RECT& r);
void SplitPoint(LPARAM value, int& x, int& y);
inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }

// --- Strings and directories ('/' paths) ---
void StripTrailing(std::string& text, char ch);
void StripTrailing(char* text, char ch);
bool CurrentDirectory(std::string& out);
void ChangeDirectory(const std::string& path);

// --- Interface lock and quit flag ---
void LockInterface();
void UnlockInterface();
bool InterfaceFree();
int InterfaceLockCount();
void ResetInterfaceLock();
void RequestQuit();
bool QuitRequested();
void ResetQuitFlag(); // tests
// The toolbar follows the lock and quitting (the window host's InterfaceHeld).
