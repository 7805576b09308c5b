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

// Test controls: they act on the open window as the user would.
// The caption ("<page title> - Tamso Help").
std::string HelpWindowTitle();
// Clicks the first link to `href` (as written in the page) with the mouse; false when the
// shown page has no such link.
bool HelpWindowClickLink(const std::string& href);
// Presses one key combination ("Alt+Left", "Tab", "Return") in the window.
void HelpWindowPressKey(const std::string& keys);
// The toolbar buttons by their text without the mnemonic ("Back", "Forward", "Index"):
// whether the button is enabled, and pressing it (false when it is disabled or missing).
bool HelpWindowToolEnabled(const std::string& text);
bool HelpWindowClickTool(const std::string& text);
