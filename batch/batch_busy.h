// The parts of the busy state the batch destinations need beyond progress and polling
// (platform/busy_host.h): the cancel flag of the file sequence and the busy menus.
// Kept in one place so that the destinations do not depend on which program runs them.
#pragma once

bool BatchCancelled();
void BatchSetCancelled();
void BatchShowBusyMenu(int menuId); // 2 loading, 5 compressing
void BatchEnterSequence();
void BatchLeaveSequence();

enum { kBusyMenuLoading = 2, kBusyMenuCompressing = 5 };
