// Connects the toolbar to the rest of the program: the main window's moves and
// activation, the idle work, the interface lock and the JPEG options dialog.
#pragma once

void InstallToolbarLinks();
