// Message boxes with the product caption.
#include "base/message_boxes.h"

#include "platform/program_hosts.h"
#include "platform/text.h"

#include <cstdarg>
#include <cstdio>

HWND messageBoxMainWindow = nullptr;

namespace {
// Formats into a fixed buffer, where vsnprintf stops after 4095 bytes, then cuts the result to
// 255, so a long file name in the arguments shortens the message instead of overrunning the
// buffer.
std::string VFormat(const char* format, va_list args) {
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return text::CutToBytes(buffer, 255);
}

// Returns the id of the button pressed, as MessageBox gives it; the Ask functions pass it on or
// compare it.
int Show(HWND owner, UINT type, const std::string& message) {
    Windows().EndFullScreen();
    return MessageBox(owner ? owner : messageBoxMainWindow, message.c_str(), kProductCaption,
                      type);
}
} // namespace

std::string FormatMessageText(const char* format, ...) {
    va_list a;
    va_start(a, format);
    std::string s = VFormat(format, a);
    va_end(a);
    return s;
}

// Expects the enclosing function to be variadic with a last named parameter called format, since
// va_start refers to it. The arguments are turned into a string before the box opens. An empty ret
// suits the void functions, while return hands back the button id; name is not used in the
// expansion.
#define TAMSO_BOX(name, owner, type, ret)                                                  \
    va_list a;                                                                             \
    va_start(a, format);                                                                   \
    std::string s = VFormat(format, a);                                                    \
    va_end(a);                                                                             \
    ret Show(owner, type, s)

void ShowInfo(const char* format, ...) { TAMSO_BOX(info, nullptr, MB_OK | MB_ICONINFORMATION, ); }
void ShowWarning(const char* format, ...) {
    TAMSO_BOX(warn, nullptr, MB_OK | MB_ICONEXCLAMATION, );
}
bool AskOkCancel(const char* format, ...) {
    va_list a;
    va_start(a, format);
    std::string s = VFormat(format, a);
    va_end(a);
    // True for IDOK alone; every other result counts as a refusal.
    return Show(nullptr, MB_OKCANCEL | MB_ICONQUESTION, s) == IDOK;
}
// The raw id is returned so that the caller can tell IDNO from IDCANCEL.
int AskYesNoCancel(const char* format, ...) {
    TAMSO_BOX(ync, nullptr, MB_YESNOCANCEL | MB_ICONQUESTION, return);
}
int AskYesNo(const char* format, ...) { TAMSO_BOX(yn, nullptr, MB_YESNO | MB_ICONQUESTION, return); }
// The text is fixed, so it goes to Show without passing through VFormat.
void ShowOutOfMemory() { Show(nullptr, MB_OK | MB_ICONEXCLAMATION, "Not enough memory !"); }

// The variants from here on take the owner first; a null owner gives the same box as the variant
// without one.
void ShowInfoOn(HWND owner, const char* format, ...) {
    TAMSO_BOX(info, owner, MB_OK | MB_ICONINFORMATION, );
}
void ShowWarningOn(HWND owner, const char* format, ...) {
    TAMSO_BOX(warn, owner, MB_OK | MB_ICONEXCLAMATION, );
}
bool AskOkCancelOn(HWND owner, const char* format, ...) {
    va_list a;
    va_start(a, format);
    std::string s = VFormat(format, a);
    va_end(a);
    return Show(owner, MB_OKCANCEL | MB_ICONQUESTION, s) == IDOK;
}
int AskYesNoCancelOn(HWND owner, const char* format, ...) {
    TAMSO_BOX(ync, owner, MB_YESNOCANCEL | MB_ICONQUESTION, return);
}
int AskYesNoOn(HWND owner, const char* format, ...) {
    TAMSO_BOX(yn, owner, MB_YESNO | MB_ICONQUESTION, return);
}
void ShowOutOfMemoryOn(HWND owner) {
    Show(owner, MB_OK | MB_ICONEXCLAMATION, "Not enough memory !");
}
