// The busy host of the command-line tool: progress goes to stderr as "name-NN%" (only
// when it changes, and only to a terminal), and Ctrl+C (or SIGTERM, SIGHUP) is a
// confirmed cancel that the next poll or step reports as "stop".
#include "base/interface_lock.h"
#include "cli/cli.h"
#include "platform/busy_host.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
int lastPercent = -1;
volatile std::sig_atomic_t interrupted = 0;
bool cancelled = false;
bool showProgress = false;

void OnInterrupt(int) { interrupted = 1; }

bool CliPoll() {
    if (interrupted) {
        interrupted = 0;
        cancelled = true;
        return false;
    }
    return !QuitRequested();
}

bool CliProgress(int percent) {
    if (percent != lastPercent) {
        lastPercent = percent;
        if (showProgress)
            std::fprintf(stderr, "\r%s-%02d%%", Printable(BusyName()).c_str(), percent);
    }
    return CliPoll();
}

void CliBeginProgress() { lastPercent = -1; }
void CliEndProgress() {
    if (showProgress && lastPercent >= 0) std::fprintf(stderr, "\r%*s\r", 40, "");
    lastPercent = -1;
}
} // namespace

void InstallCliBusyHost(bool progressToStderr) {
    // A terminal closing (SIGHUP) or a polite kill (SIGTERM) stops the work as Ctrl+C
    // does, so that a save in progress removes its temporary file on the way out.
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        std::signal(s, OnInterrupt);
    showProgress = progressToStderr && isatty(2);
    BusyHost host;
    host.beginProgress = CliBeginProgress;
    host.endProgress = CliEndProgress;
    host.progress = CliProgress;
    host.poll = CliPoll;
    // A run over a list stops on the same Ctrl+C.
    host.enterSequence = [] { cancelled = false; };
    host.sequenceCancelled = [] { return cancelled; };
    host.setSequenceCancelled = [](bool c) { cancelled = c; };
    InstallBusyHost(host);
}
