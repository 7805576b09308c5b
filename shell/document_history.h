// The document's history of states (shell/undo_history.h) tied to the program: the main
// window notes each action before it runs, the loads start the history again, Ctrl+Z
// and Ctrl+Y step through it. Off, and empty, while the setting EnableUndo is off.
#pragma once
#include "platform/win_types.h"

// Before the main window handles a message (the outermost one, not those of a modal
// loop inside it): a change made since the last call is noted, and when the message may
// change the picture, the picture is copied first unless a copy is held.
void HistoryBeforeMessage(UINT message, WPARAM wParam);
// The same for a command run from elsewhere: a change since is noted and the shown
// picture is held.
void HoldShownState();
// A new picture (or none) became the document: the states of the old one are dropped.
void RestartDocumentHistory();
// One state back (-1) or forward (+1); false when there is none (or no memory).
bool StepDocumentHistory(int direction);
// The Undo command has exchanged the picture with its undo data.
void NoteUndoExchange();
bool DocumentHistoryCanStep(int direction);
// The most the copies may take together: a quarter of the picture memory ceiling.
uint64_t DocumentHistoryBound();
