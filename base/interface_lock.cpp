#include "base/interface_lock.h"

void (*toolbarEnableHook)(bool enabled) = nullptr;

namespace {
int lockCounter = 0;
bool quitFlag = false;
} // namespace

void LockInterface() {
    ++lockCounter;
    if (lockCounter == 1 && toolbarEnableHook) toolbarEnableHook(false);
}
void UnlockInterface() {
    --lockCounter;
    if (lockCounter == 0 && toolbarEnableHook) toolbarEnableHook(true);
}
bool InterfaceFree() { return lockCounter == 0; }
int InterfaceLockCount() { return lockCounter; }
void ResetInterfaceLock() {
    lockCounter = 0;
    if (toolbarEnableHook) toolbarEnableHook(true);
}
void RequestQuit() {
    if (toolbarEnableHook) toolbarEnableHook(false);
    quitFlag = true;
}
bool QuitRequested() { return quitFlag; }
void ResetQuitFlag() { quitFlag = false; }
