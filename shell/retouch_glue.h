// The Retouch menu in the desktop program: what the retouch dialogs and commands need
// from the shell (the selection check, the repaint and modified flag, the earlier
// picture, handed to the undo module) and the handlers of their command numbers.
#pragma once
#include "platform/win_types.h"

void InstallRetouchLinks();
