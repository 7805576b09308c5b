// Start-up, the main loop and the orderly end of the program.
#pragma once
#include "platform/win_types.h"

#include <string>
#include <vector>

// The program: start-up, then the message loop. `commandWords` are the names given on
// the command line, one per argument (a name with spaces stays one name).
int WinMain(HINSTANCE instance, HINSTANCE previous, const std::vector<std::string>& commandWords,
            int showCommand);

// The start-up steps alone; false after a start-up failure (its message was shown and
// everything taken so far was released).
bool StartUp(HINSTANCE instance, HINSTANCE previous, const std::vector<std::string>& commandWords,
             int showCommand);
int RunMessageLoop();
// What the main loop does after each message: the menu states and the toolbar.
void IdleWork();

// Exit confirmation (Exit, closing the window, the end of the session).
bool ConfirmExit();
// The orderly end; runs once.
void Shutdown();
// Shutdown now when called from the main loop itself; from inside a message pump or a
// modal loop (an operation is still on the stack), the Exit command is posted again
// once control is back in the main loop.
void ShutdownWhenSafe();
bool AtTopLevel();

// WM_USER 143: opens the names of the command line (one: open it; several: a slideshow).
void HandleCommandLine();

// The directory of the running program (no trailing '/').
std::string ProgramDirectory();
// Where the help pages are looked for, in order.
std::vector<std::string> HelpPageDirectories();
// The same for a program in programDir built in buildDir: its own folders first, then the
// source folder before the installed one when the program lies in the build tree, else
// the installed folder before the source one.
std::vector<std::string> HelpPageDirectoriesFor(const std::string& programDir,
                                                const std::string& buildDir,
                                                const std::string& installDir,
                                                const std::string& sourceDir);

// Back to the state before start-up (tests).
void ResetShellForTests();
