// Configuration directory, version query and the message-box dispatcher.
#include "platform/kernel.h"
#include "platform/steering.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {
std::string windowsDirOverride;
int versionMajor = 3, versionMinor = 95;
MessageBoxBackend backend = nullptr;
// Answers are used up front to back, one per box, whatever buttons that box has; one left over
// goes to the next box shown.
std::deque<int> scriptedAnswers;
std::vector<steering::ShownBox> shownBoxes;
bool headless = false;
} // namespace

void SetWindowsDirectoryOverride(const std::string& dir) { windowsDirOverride = dir; }

UINT GetWindowsDirectory(char* buffer, UINT size) {
    std::string dir = windowsDirOverride;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        // A relative XDG_CONFIG_HOME is ignored and HOME is tried instead; with neither usable the
        // result is 0 and the buffer stays untouched.
        if (xdg && *xdg == '/') dir = std::string(xdg) + "/tamso";
        else if (home && *home) dir = std::string(home) + "/.config/tamso";
        else return 0;
    }
    // The terminator must fit too: an 11-character path needs a size of at least 12 and returns
    // 11.
    if (!buffer || size == 0 || dir.size() + 1 > size) return 0; // never a truncated path
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return UINT(dir.size());
}

DWORD GetVersion() { return DWORD((versionMajor & 0xFF) | ((versionMinor & 0xFF) << 8)); }
void SetPlatformVersion(int major, int minor) {
    versionMajor = major;
    versionMinor = minor;
}

int DefaultMessageBoxAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return (type & MB_DEFBUTTON2) ? IDCANCEL : IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL: return (type & MB_DEFBUTTON2) ? IDNO : IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

// Returns the previous backend so that a caller can put it back; null brings back the stderr
// fallback.
MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend b) {
    MessageBoxBackend old = backend;
    backend = b;
    return old;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    // Null texts become empty strings, so the backend and the record get real strings.
    std::string t = text ? text : "", c = caption ? caption : "";
    int answer;
    // Scripted answers come first, even in headless mode or with a backend installed.
    if (!scriptedAnswers.empty()) {
        answer = scriptedAnswers.front();
        scriptedAnswers.pop_front();
    } else if (headless) {
        answer = DefaultMessageBoxAnswer(type);
    } else if (backend) {
        answer = backend(owner, t.c_str(), c.c_str(), type);
    } else {
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
        answer = DefaultMessageBoxAnswer(type);
    }
    // Recorded once the answer is known, so a box opened from inside the backend is listed before
    // the outer one.
    shownBoxes.push_back({t, c, type, answer});
    // The 1001st box pushes out the oldest, which shifts the indexes of the rest.
    if (shownBoxes.size() > 1000) shownBoxes.erase(shownBoxes.begin());
    return answer;
}

namespace steering {
void QueueMessageBoxAnswer(int answer) { scriptedAnswers.push_back(answer); }
void ClearMessageBoxAnswers() { scriptedAnswers.clear(); }
// This is the live list, not a copy: the next MessageBox or clear changes it.
const std::vector<ShownBox>& ShownMessageBoxes() { return shownBoxes; }
void ClearShownMessageBoxes() { shownBoxes.clear(); }
void SetMessageBoxesHeadless(bool h) { headless = h; }
bool MessageBoxesHeadless() { return headless; }
} // namespace steering
