/*
 * Opens help through WinHelp and records it in helpUsed, so CloseHelp sends HELP_QUIT only after
 * help was requested.
 */
#include "shell/help.h"

#include "platform/win.h"
#include "shell/shell_state.h"

void OpenHelpIndex() {
    helpUsed = true;
    WinHelp(hMainWnd, helpPath.c_str(), HELP_INDEX, 0);
}

void OpenHelpTopic(int topic) {
    helpUsed = true;
    WinHelp(hMainWnd, helpPath.c_str(), HELP_CONTEXT, uintptr_t(topic));
}

void CloseHelp() {
    if (helpUsed) WinHelp(hMainWnd, helpPath.c_str(), HELP_QUIT, 0);
    helpUsed = false;
}
