// The Retouch menu in the desktop program: what the retouch dialogs and commands need
// from the shell (the selection check, the repaint and modified flag, the earlier
// picture for undo) and the handlers of their command numbers.
#pragma once
#include "platform/win_types.h"

void InstallRetouchLinks();
// Commands 115, 174 ... 186, 200 and 201; false for any other number.
bool RetouchCommand(int id);

// The picture as it was before the last retouch, kept until the undo module takes it:
// one before-copy at a time (a newer one replaces and frees the older).
struct RetouchUndo {
    HGLOBAL dib = nullptr; // a true-colour (or filtered palette) picture
    RGBQUAD colors[256]{}; // a palette picture's colour table
    int colorCount = 0;    // > 0: colours are kept instead of a picture
};
const RetouchUndo& PendingRetouchUndo();
// Hands the kept copy over (the caller owns the block) and forgets it.
RetouchUndo TakeRetouchUndo();
void DiscardRetouchUndo();
