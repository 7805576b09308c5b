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
// The toolbar follows the lock and quitting (the window host's InterfaceHeld,
// platform/program_hosts.h).
