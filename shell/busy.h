// Busy state of the desktop program: the wait depth, the busy menus, the one-message
// pump and the cancel, sequence and quit flags they share.
//
// The wait cursor, the progress title and the message pump between steps reach the
// modules below the shell through the busy host (platform/busy_host.h); this file
// installs the desktop's host at start-up and keeps what only the shell uses.
#pragma once
#include "platform/busy_host.h"

#include <string>

// Installs the desktop's busy host: the hourglass, the "%s-%02d%%" progress title and a
// poll that pumps the message queue (the cancel question and quitting answer "stop").
void InstallDesktopBusyHost();

int WaitDepth();
bool WaitCursorOn();

// ShowBusyMenu (platform/busy_host.h) reaches the desktop's busy menus.
void RestoreMainMenu();

bool PumpOneMessage();

// The cancel question (command 600) and the flags. EnterSequence, LeaveSequence,
// SequenceCancelled and SetSequenceCancelled (platform/busy_host.h) reach the desktop's
// sequence: entering locks the interface, leaving restores the main menu.
void RequestCancel();
bool CancelRequested();
bool SequenceRunning();
