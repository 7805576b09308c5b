// tamso-cli's messages: every message box becomes one line on stderr, questions take
// their default answer, and CliError prints the tool's own messages the same way.
#include "cli/cli.h"

#include "base/message_subject.h"
#include "platform/kernel.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
std::atomic<int> messageCount{0};

// The file the calling thread works on.
thread_local CliFileScope* currentFile = nullptr;
bool quietMessages = false;

bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
    if (part.empty() || part.size() > text.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i + part.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < part.size() && lower(text[i + k]) == lower(part[k]))
            ++k;
        if (k == part.size()) return true;
    }
    return false;
}

// A message about the current file says which file it is: the path read through becomes
// the name shown, and a message that names no file gets "NAME: " in front (the libraries'
// own messages never name one).
std::string AboutCurrentFile(std::string text) {
    if (!currentFile) {
        // A file the modules below are working on, named by them.
        const std::string* subject = MessageSubject::Current();
        return !subject || ContainsIgnoringCase(text, *subject) ? text : *subject + ": " + text;
    }
    CliFileScope& f = *currentFile;
    if (f.path != f.shown)
        for (size_t at; (at = text.find(f.path)) != std::string::npos;)
            text.replace(at, f.path.size(), f.shown);
    if (f.messages++ == 0) f.firstMessage = text;
    if (ContainsIgnoringCase(text, f.shown)) return text;
    return f.shown + ": " + text;
}

void PrintLine(const std::string& text) {
    const std::string line = AboutCurrentFile(text);
    if (!quietMessages) std::fprintf(stderr, "tamso-cli: %s\n", Printable(line).c_str());
    ++messageCount;
}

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
    PrintLine(line);
    return DefaultMessageBoxAnswer(type);
}
} // namespace

void InstallCliMessages() {
    SetMessageBoxBackend(CliMessageBox);
}
void SetCliQuiet(bool quiet) {
    quietMessages = quiet;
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
    PrintLine(buffer);
}

CliFileScope::CliFileScope(const std::string& shownName, const std::string& readPath)
    : shown(shownName), path(readPath.empty() ? shownName : readPath), previous(currentFile) {
    currentFile = this;
}

CliFileScope::~CliFileScope() {
    currentFile = previous;
}

