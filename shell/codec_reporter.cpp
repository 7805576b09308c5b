/*
 * Sends codec captions to the main window's title through one static reporter, inheriting the rest
 * from BoxReporter, and unregisters it by installing null.
 */
#include "shell/codec_reporter.h"

#include "document/codec_run.h"
#include "platform/win.h"
#include "shell/shell_state.h"

namespace {
struct DesktopCodecReporter final : BoxReporter {
    void Caption(const std::string& text) override { SetWindowText(hMainWnd, text.c_str()); }
};
DesktopCodecReporter desktop;
} // namespace

void InstallDesktopCodecReporter() {
    InstallCodecReporter(&desktop);
}

void RemoveDesktopCodecReporter() {
    InstallCodecReporter(nullptr);
}
