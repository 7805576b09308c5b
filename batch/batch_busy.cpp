#include "batch/batch_busy.h"

#include "shell/busy.h"

bool BatchCancelled() { return SequenceCancelled(); }
void BatchSetCancelled() { SetSequenceCancelled(true); }
void BatchShowBusyMenu(int menuId) { ShowBusyMenu(menuId); }
void BatchEnterSequence() { EnterSequence(); }
void BatchLeaveSequence() { LeaveSequence(); }
