// tamso-cli's messages: every message box becomes one line on stderr, questions take
// their default answer, and CliError prints the tool's own messages the same way.
#include "cli/cli.h"

#include "platform/kernel.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
int messageCount = 0;

// Message boxes become one stderr line each; questions take their default answer. The
// line breaks of a box's layout become blanks; any other control character (from a
// file name) is escaped, so that no name can move the cursor or write to the terminal.
int CliMessageBox(HWND, const char* text, const char*, UINT type) {
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += *p;
        }
    }
    std::fprintf(stderr, "tamso-cli: %s\n", Printable(line).c_str());
    ++messageCount;
    return DefaultMessageBoxAnswer(type);
}
} // namespace

void InstallCliMessages() {
    SetMessageBoxBackend(CliMessageBox);
}
int CliMessageCount() {
    return messageCount;
}

void CliError(const char* format, ...) {
    char buffer[1024];
    va_list a;
    va_start(a, format);
    std::vsnprintf(buffer, sizeof buffer, format, a);
    va_end(a);
    std::fprintf(stderr, "tamso-cli: %s\n", Printable(buffer).c_str());
    ++messageCount;
}

