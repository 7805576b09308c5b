// The desktop's program hosts (platform/program_hosts.h): what the modules below the
// shell reach when they need the program (help, the selection area, the document, undo,
// the colour picker, the setups, the windows, the settings' effects).
#pragma once

// Start-up, before anything below the shell runs; the hosts live as long as the process.
void InstallDesktopHosts();
// The document after a change in place: the palette realized, the window repainted
// without erasing, the document marked modified, the icon's thumbnail redrawn.
void DesktopPictureChanged();
