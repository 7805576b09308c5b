// Process-wide state of the shell, created at start-up and released at shutdown.
#pragma once
#include "platform/win_types.h"

#include <string>
#include <vector>

class DIBImage;

// The document's picture: what every command works on.
extern DIBImage currentImage;
extern HINSTANCE hInstance;
extern HWND hMainWnd;        // class "TAMSO"
extern HMENU hMainMenu;      // menu 1, kept while busy menus are shown
extern HACCEL hAccel;        // "TamsoMainAccel", or null when missing
extern HICON hAppIcon;       // icon 10
extern HCURSOR hImageCursor; // cursor 11: over the picture, and while an area is picked
extern HCURSOR hPickCursor;  // cursor 12: while a window is picked for capture
extern DIBImage* iconImage;  // thumbnail of the minimised window (undo off)
extern uint16_t identityIndices[256];
extern std::vector<std::string> commandLineWords; // names given at start, absolute
extern bool startingUp;                           // until the main window and the toolbar exist
extern bool helpUsed;                             // the help window was opened: close it at exit
extern std::string helpPath;
extern HBRUSH faceBrush; // button-face brush for dialog backgrounds

// Releases everything above, the windows, the toolbar, the selection frame's brushes,
// the printer, the modules' working memory, the document and the view's state; start-up
// failure, Shutdown and the tests' reset all end here (a new resource is added here
// once).
void ReleaseShellState();

// Shutdown has begun (the quit flag of the utilities): every pump stops at once.
bool Exiting();
