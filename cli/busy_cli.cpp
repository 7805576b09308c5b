// The busy host of the command-line tool: progress goes to stderr as "name-NN%" (only
// when it changes, and only to a terminal), and Ctrl+C (or SIGTERM, SIGHUP) is a
// confirmed cancel that the next poll or step reports as "stop".
#include "base/interface_lock.h"
#include "cli/cli.h"
#include "platform/busy_host.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {
// Runs into a folder poll from their worker threads: the flags are atomic (and lock-free,
// so the signal handler may set them), and only the thread that installed the host
// draws the progress line.
int lastPercent = -1;
std::atomic<bool> interrupted{false};
std::atomic<bool> cancelled{false};
bool showProgress = false;
std::thread::id mainThread;

void OnInterrupt(int) {
    interrupted = true;
}

// The interrupt is answered "stop" once, by the next step or poll of any thread.
bool CliPoll() {
    if (interrupted.exchange(false)) {
        cancelled = true;
        return false;
    }
    return !QuitRequested();
}

bool CliProgress(int percent) {
    if (std::this_thread::get_id() != mainThread) return CliPoll();
    if (percent != lastPercent) {
        lastPercent = percent;
        if (showProgress)
            std::fprintf(stderr, "\r%s-%02d%%", Printable(BusyName()).c_str(), percent);
    }
    return CliPoll();
}

void CliBeginProgress() {
    if (std::this_thread::get_id() == mainThread) lastPercent = -1;
}
void CliEndProgress() {
    if (std::this_thread::get_id() != mainThread) return;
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
    mainThread = std::this_thread::get_id();
    BusyHost host;
    host.beginProgress = CliBeginProgress;
    host.endProgress = CliEndProgress;
    host.progress = CliProgress;
    host.poll = CliPoll;
    // A run over a list stops on the same Ctrl+C.
    host.enterSequence = [] { cancelled = false; };
    host.sequenceCancelled = [] { return cancelled.load(); };
    host.setSequenceCancelled = [](bool c) { cancelled = c; };
    InstallBusyHost(host);
}

bool CliStopRequested() {
    if (interrupted.exchange(false)) cancelled = true;
    return cancelled || QuitRequested();
}
