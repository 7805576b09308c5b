// The Edit commands that change the shape of the picture or of the detached area, and
// Undo: New (151), Undo (159), Resize (164), Redimension (165), Flip Horizontal (170),
// Flip Vertical (171), Rotate Left (172), Rotate Right (173).
#pragma once
#include "platform/win_types.h"

void NewCommand();
void UndoCommand();
// Ctrl+Z (-1) and Ctrl+Y (+1): a step through the document's history of states.
void HistoryStepCommand(int direction);
void ResizeCommand();
void RedimensionCommand();
void FlipCommand(bool horizontal);
void RotateCommand(bool clockwise);

// Undo hand-over from the modules that change the picture: the picture as it was
// (ownership passes to the document's undo) and, for a palette picture retouched
// through its colour table, the `count` entries of the table as it was.
void TakeUndoImage(HGLOBAL previous);
void TakeUndoColors(const RGBQUAD* colors, int count);
bool DocumentCanUndo();
// The setting EnableUndo applied to the document at once (off drops what is held).
void ApplyUndoSetting();

