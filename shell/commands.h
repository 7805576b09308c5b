// Carrying out command identifiers (WM_COMMAND, and WM_USER whose wParam is a command
// or a private code).
#pragma once
#include "platform/win_types.h"
#include "shell/command_table.h"

// Executes a command or private code. Returns 0, except for the size query (800).
LRESULT DispatchCommand(int id, LPARAM lParam);

// A long operation holds the interface: the lock is taken, a reader or writer runs, or
// a file sequence runs. Only the rows of the command table marked whileBusy execute then.
bool InterfaceBusy();

// How the last DispatchCommand call ended (tests look at this).
enum class CommandRoute {
    Handled,  // its handler ran
    Refused,  // not allowed while a long operation holds the interface
    Unknown,  // neither a command nor a private code: nothing happens
};
CommandRoute LastCommandRoute();

// The answer to the size query: width in the low 16 bits, height in the high 16 bits,
// 0 without a picture.
LRESULT PictureSizeAnswer();

void ShowAboutBox();
// Edit > Delete (163), also the end of Cut: drops a selection area, or empties the
// document.
void DeleteCommand();
