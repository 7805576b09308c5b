// Busy state and cancellation: the wait cursor, the busy menus, progress in the title,
// the message pumps and the cancel, sequence and quit flags they share.
//
// Two builds of these functions exist: the desktop one (shell/busy.cpp) pumps the
// program's message queue; the command-line one (cli/busy_cli.cpp) prints progress to
// stderr and takes Ctrl+C as a confirmed cancel. Codecs and colour operations call
// them without knowing which one they run with.
#pragma once
#include <string>

void BeginWait();
void EndWait();
int WaitDepth();
bool WaitCursorOn();

bool ShowBusyMenu(int menuId); // 2 loading, 3 saving, 4 pausing, 5 compressing, 6 printing
void RestoreMainMenu();

// The name shown in progress titles ("%s-%02d%%"): file name and extension, lower case.
void SetBusyName(const std::string& name);
const std::string& BusyName();

void BeginProgress();
void EndProgress();
bool ProgressStep(long done, long total);  // false: cancelled, AbortIo already done
bool ProgressPercent(int percent);         // likewise, with a ready percentage
bool ProgressPoll(long done, long total);  // false: cancelled, the caller cleans up
bool PollMessages();
bool PumpOneMessage();

// The cancel question (command 600) and the flags.
void RequestCancel();
bool CancelRequested();
void EnterSequence();
void LeaveSequence();
bool SequenceRunning();
bool SequenceCancelled();
void SetSequenceCancelled(bool c);
