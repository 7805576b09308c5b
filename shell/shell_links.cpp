/*
 * Defines the function pointers through which the shell calls its modules. They are null from
 * static initialisation, so testing one is valid even before start-up code runs. Callers such as
 * IdleWork and HandleCommandLine test an entry before calling it.
 */
#include "shell/shell_links.h"

namespace links {
bool (*areaExists)() = nullptr;
bool (*areaDetached)() = nullptr;
// Null counts as consent: the colour depth link then returns true and the command goes on.
bool (*confirmSelection)() = nullptr;
void (*dropArea)() = nullptr;
bool (*detachArea)(bool) = nullptr;
bool (*getAreaRect)(RECT*) = nullptr;
void (*setAreaRect)(const RECT&) = nullptr;
LRESULT (*areaMouse)(HWND, UINT, WPARAM, LPARAM) = nullptr;
void (*areaTimer)() = nullptr;
bool (*detachedAreaAt)(POINT&) = nullptr;
bool (*areaOldPlaceRepaint)() = nullptr;
bool (*areaTracking)() = nullptr;
void (*areaFrameVisible)(bool) = nullptr;
bool (*capturePicking)() = nullptr;
LRESULT (*captureMouse)(HWND, UINT, WPARAM, LPARAM) = nullptr;
bool (*captureAvailable)(bool) = nullptr;
void (*toolbarFollow)() = nullptr;
void (*toolbarShow)(bool) = nullptr;
bool (*toolbarLegendMode)() = nullptr;
void (*toolbarUpdateButtons)() = nullptr;
bool (*canUndo)() = nullptr;
bool (*clipboardHasPicture)() = nullptr;
void (*runBatch)(HDROP) = nullptr;
// HandleCommandLine treats null like a false return and reports lack of memory.
bool (*prepareCommandLineList)(const std::vector<std::string>&) = nullptr;
bool (*runHasMoreFiles)() = nullptr;
void (*slideshowTimer)() = nullptr;
void (*endSlideWait)() = nullptr;

// Only forgets the pointers and releases nothing the modules own. An entry added above needs a
// line here too, or it would survive into the next test.
void Reset() {
    areaExists = areaDetached = confirmSelection = nullptr;
    dropArea = nullptr;
    detachArea = nullptr;
    getAreaRect = nullptr;
    setAreaRect = nullptr;
    areaMouse = nullptr;
    areaTimer = nullptr;
    detachedAreaAt = nullptr;
    areaOldPlaceRepaint = areaTracking = nullptr;
    areaFrameVisible = nullptr;
    capturePicking = nullptr;
    captureMouse = nullptr;
    captureAvailable = nullptr;
    toolbarFollow = nullptr;
    toolbarShow = nullptr;
    toolbarLegendMode = nullptr;
    toolbarUpdateButtons = nullptr;
    canUndo = clipboardHasPicture = nullptr;
    runBatch = nullptr;
    prepareCommandLineList = nullptr;
    runHasMoreFiles = nullptr;
    slideshowTimer = endSlideWait = nullptr;
}
} // namespace links
