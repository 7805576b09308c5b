// What the desktop build of the busy state adds for the shell itself.
#pragma once

// Number of message pumps (PollMessages, PumpOneMessage) running right now.
int ActivePumps();
// The percentage last written into the title, -1 after BeginProgress.
int LastProgressPercent();
// Back to the idle state (tests).
void ResetBusyState();
