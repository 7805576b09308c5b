// Tool windows: owned pop-ups without a caption (a toolbar and its tips). They float
// beside their owner, never take the activation from it, and watch the pointer even
// after it has left the program's windows. Plain header; the service is in
// platform/qt/tool_window.cpp.
#pragma once

// From now on:
// - a tool window that the window system reports active is not made the active window
//   (its owner stays active; clicks on it are handled by WM_MOUSEACTIVATE as usual);
// - GetCursorPos follows the pointer out of the program's windows too (it otherwise
//   keeps the last position seen inside one of them), so that a tool window can tell
//   that the pointer has left it.
// Calling it again does nothing.
void ServeToolWindows();
