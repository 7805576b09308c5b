// The clipboard, shared with the other programs of the desktop.
//
// Inside the program the formats are kept as they were put: CF_DIB (a packed DIB in a
// memory block), CF_BITMAP (a device bitmap) and CF_PALETTE (a logical palette). The
// layer never makes one of them from another, so a program that put only CF_BITMAP
// finds no CF_DIB. Towards other programs a CF_DIB is offered as image/bmp and
// image/png, a CF_BITMAP as image/png; both are encoded only when asked for.
//
// Pictures from other programs (image/png, image/bmp) are decoded by the layer and
// handed over as CF_DIB only in one normalised form: a 40-byte header, bottom-up rows,
// no compression, 1, 4, 8 or 24 bits, at most 2^bits colours in a compacted table,
// every index below the colour count, sides of 1 to 65535 pixels, and a block that
// holds header, table and every row. Anything else counts as no picture.
//
// What was put belongs to the clipboard; a handle from GetClipboardData stays the
// clipboard's (never free it). Handles of another program's picture live until the
// clipboard is closed.
#pragma once
#include "platform/win_types.h"

#include <cstdint>
#include <string>
#include <vector>

using HANDLE = void*;

constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;

BOOL OpenClipboard(HWND owner); // FALSE while it is open already
BOOL CloseClipboard();          // what was put becomes the desktop's clipboard
BOOL EmptyClipboard();          // only while open; the program owns the clipboard then
// Only while open after EmptyClipboard; the clipboard takes the handle (HGLOBAL for
// CF_DIB, HBITMAP for CF_BITMAP, HPALETTE for CF_PALETTE). Null on failure, and then
// the caller still owns the handle.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format); // only while open; null when not available
// Needs no open clipboard (the menu rules ask after every message; the answer is
// worked out once per change of the clipboard).
BOOL IsClipboardFormatAvailable(UINT format);

namespace steering {
// Another program's clipboard, for tests without a second process: `mime` with these
// bytes replaces whatever the clipboard holds.
void SetForeignClipboard(const std::string& mime, const std::vector<uint8_t>& bytes);
// What another program receives when it asks the clipboard for `mime` (empty when the
// clipboard offers no such type).
std::vector<uint8_t> ClipboardOffer(const std::string& mime);
std::vector<std::string> ClipboardOfferedTypes();
// Whether the program owns the clipboard now, as far as the display has told it.
bool ClipboardHeldHere();
void FailOpenClipboard(bool fail); // OpenClipboard returns FALSE while set
void ClearClipboard();
} // namespace steering
