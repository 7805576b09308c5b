/*
 * Counts nested locks and keeps a quit flag; nested pairs stay silent, as the window host hears of
 * a lock at 1 and of an unlock at 0.
 */
#include "base/interface_lock.h"

#include "platform/program_hosts.h"

namespace {
int lockCounter = 0;
bool quitFlag = false;
} // namespace

void LockInterface() {
    ++lockCounter;
    if (lockCounter == 1) Windows().InterfaceHeld(true);
}
void UnlockInterface() {
    --lockCounter;
    if (lockCounter == 0) Windows().InterfaceHeld(false);
}
bool InterfaceFree() { return lockCounter == 0; }
int InterfaceLockCount() { return lockCounter; }
void ResetInterfaceLock() {
    lockCounter = 0;
    Windows().InterfaceHeld(false);
}
// Leaves the counter alone, so InterfaceFree may still return true afterwards.
void RequestQuit() {
    Windows().InterfaceHeld(true);
    quitFlag = true;
}
bool QuitRequested() { return quitFlag; }
void ResetQuitFlag() { quitFlag = false; }
