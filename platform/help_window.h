// The help window: a page viewer for the program's help pages (index.html and one page
// per topic number, <topic>.html), opened by WinHelp. Plain header: the shell includes
// it without seeing Qt; the window itself is in platform/qt/help_window.cpp.
#pragma once
#include <string>
#include <vector>

// Makes the help window the viewer behind WinHelp; pages are looked up in `pageDirs`,
// in order.
void InstallHelpWindow(const std::vector<std::string>& pageDirs);

// What the window shows: the full path of the page, "" while it is closed (tests).
std::string HelpWindowPage();
bool HelpWindowVisible();
