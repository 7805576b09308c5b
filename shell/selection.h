// The selection area: a rectangle of the picture drawn with the mouse. A plain area only
// marks a region; a detached area holds pixels of its own in selectionImage, floats over
// the picture, can be dragged, and is applied (pasted into the picture at its place) or
// discarded. The frame is drawn with animated pattern brushes (bitmaps 760 to 767).
//
// Other commands work with the area through the functions below: Flip, Rotate, Resize
// and Redimension call DetachSelection(false), then change selectionImage and show it
// with ReplaceArea (or RepaintArea when the rectangle stays); Copy and Cut call DetachSelection, copy selectionImage and
// then MakeAreaPlain; Paste and capture fill selectionImage and call FloatSelectionImage
// (or, with an area, DetachSelection first, then RepaintArea). Commands that need the
// whole picture settle a detached area first with SettleSelection.
#pragma once
#include "platform/win_types.h"

// Start-up (after the main window exists): the frame brushes. ReleaseSelectionArea frees
// them at the end.
void InstallSelectionArea();
void ReleaseSelectionArea();

// --- What the main window and the view ask of the area ---
// Mouse messages on the picture, and the frame's timer (2).
LRESULT SelectionMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void SelectionFrameTimer();
// A detached area's top-left in picture coordinates (its pixels are selectionImage).
bool DetachedAreaAt(POINT& topLeft);
// Its old place is being repainted during a drag (the area is not drawn then).
bool AreaOldPlaceRepainting();
// An area is being drawn or dragged (the title shows the area meanwhile).
bool AreaTracking();
// Hides (false) or shows again (true) the frame around a keyboard scroll.
void ShowAreaFrame(bool visible);

// --- What exists ---
bool AreaExists();
bool AreaDetached();
// The area's rectangle in picture coordinates, inclusive; false without an area.
bool SelectionRect(RECT& rect);

// --- Settling and detaching ---
// Asks "Apply detached selection area ?" for a detached area (Yes applies, No discards);
// a plain area is removed. False when the user cancels. True without an area.
bool SettleSelection();
// DropArea(ask): as SettleSelection with ask; without asking a detached area is
// discarded.
bool DropArea(bool ask);
// Detaches a plain area (cut: its place in the picture gets the background colour, with
// undo); true when an area is detached afterwards, false without an area or when the
// copy cannot be made ("Not enough memory !" shown, the area stays plain).
bool DetachSelection(bool cut);
bool DetachArea(bool cut); // the plain area's detach itself
// Pastes a detached area into the picture at its place and removes it.
void ApplyArea();
// Brings selectionImage to the format of currentImage (true colour, or the picture's
// colour table). False when the conversion fails; selectionImage is then unchanged.
bool MatchSelectionToImage();

// --- Changing the area ---
// Replaces the rectangle, erasing and redrawing the frame when an area is shown.
void SetAreaRect(int left, int top, int right, int bottom);
// Repaints the area's rectangle (after selectionImage changed).
void RepaintArea();
// The area's rectangle and pixels changed (a rotation, a resize, a new region): the old
// place and the new one are repainted and the frame drawn around the new one.
void ReplaceArea(int left, int top, int right, int bottom);
// Copy and Cut: the detached pixels are dropped and the area is shown again as a plain
// area (idle, frame timer running).
void MakeAreaPlain();
// selectionImage holds a picture (pasted or captured): it is converted to the
// picture's format and floats as a detached area with its top-left at (left, top),
// idle, with the frame timer running. False (selectionImage cleared) when the
// conversion fails.
bool FloatSelectionImage(int left, int top);
// After a whole-picture undo: a plain area is removed, a detached one stays.
void DropPlainArea();
// ThickAreaFrame changed: erase, set the width (4 or 1), redraw.
void SetFrameWidth(bool thick);

// --- Commands ---
void CropCommand();      // 166
void UndefineCommand();  // 167
void ApplyAreaCommand(); // 168
// The picture's duplicate taken before a cut, an apply or a crop goes to undo
// (TakeUndoImage).
