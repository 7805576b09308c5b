// The installed busy host and the free functions that forward to it.
#include "platform/busy_host.h"

#include <algorithm>

namespace {
// Starts with every callback null, and each forwarder tests its own pointer, so a host may fill in
// only some. No lock guards it: install before other threads call in.
BusyHost installed;
std::string busyName;
bool cancelledHere = false; // the sequence's flag when the host keeps none
} // namespace

void InstallBusyHost(const BusyHost& host) { installed = host; }
const BusyHost& CurrentBusyHost() { return installed; }

void BeginWait() {
    if (installed.beginWait) installed.beginWait();
}
void EndWait() {
    if (installed.endWait) installed.endWait();
}
void BeginProgress() {
    if (installed.beginProgress) installed.beginProgress();
}
void EndProgress() {
    if (installed.endProgress) installed.endProgress();
}

bool ProgressPercent(int percent) {
    percent = std::clamp(percent, 0, 100);
    return installed.progress ? installed.progress(percent) : true;
}
// Multiplies before dividing to keep whole percents: 1 of 3 gives 33. A total of 0 or less counts
// as 0%, and 5 of 4 gives 125, clamped to 100 before the narrowing to int.
bool ProgressStep(long long done, long long total) {
    long long percent = total > 0 ? done * 100 / total : 0;
    return ProgressPercent(int(std::clamp(percent, 0LL, 100LL)));
}
bool ProgressPoll(long long done, long long total) { return ProgressStep(done, total); }

bool PollMessages() { return installed.poll ? installed.poll() : true; }

// The copy is stored first, so BusyName answers even without a host callback.
void SetBusyName(const std::string& name) {
    busyName = name;
    if (installed.setBusyName) installed.setBusyName(name);
}
const std::string& BusyName() { return busyName; }

void EnterSequence() {
    cancelledHere = false;
    if (installed.enterSequence) installed.enterSequence();
}
void LeaveSequence() {
    if (installed.leaveSequence) installed.leaveSequence();
}
// Reader and setter test separate pointers, so a host must supply both or neither; with one alone,
// a cancel that is set would not be read back here.
bool SequenceCancelled() {
    return installed.sequenceCancelled ? installed.sequenceCancelled() : cancelledHere;
}
void SetSequenceCancelled(bool cancelled) {
    if (installed.setSequenceCancelled)
        installed.setSequenceCancelled(cancelled);
    else
        cancelledHere = cancelled;
}
bool ShowBusyMenu(int menuId) {
    return installed.showBusyMenu ? installed.showBusyMenu(menuId) : false;
}
