// The interface lock (commands that must not run while long work holds it) and the quit
// flag that long work checks between steps.
#pragma once

void LockInterface();
void UnlockInterface();
bool InterfaceFree();
int InterfaceLockCount();
void ResetInterfaceLock();
void RequestQuit();
bool QuitRequested();
void ResetQuitFlag(); // tests
// The toolbar follows the lock; the desktop program installs this hook.
extern void (*toolbarEnableHook)(bool enabled);
