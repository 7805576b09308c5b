// The parts of the busy state the batch destinations need beyond progress and polling
// (platform/busy_host.h): the cancel flag of the file sequence and the busy menus.
// The program that runs the destinations installs its hooks; without them the flag is
// kept here and the menus are left alone, which is what the command-line tool and the
// tests want.
#pragma once

struct BatchBusyHooks {
    bool (*cancelled)() = nullptr;
    void (*setCancelled)() = nullptr;
    void (*showBusyMenu)(int menuId) = nullptr;
    void (*enterSequence)() = nullptr;
    void (*leaveSequence)() = nullptr;
};
// A copy is kept; default-constructed hooks restore the built-in behaviour.
void InstallBatchBusyHooks(const BatchBusyHooks& hooks);

bool BatchCancelled();
void BatchSetCancelled();
void BatchShowBusyMenu(int menuId); // 2 loading, 5 compressing
void BatchEnterSequence();
void BatchLeaveSequence();

enum { kBusyMenuLoading = 2, kBusyMenuCompressing = 5 };
