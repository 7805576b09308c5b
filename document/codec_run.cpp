// The per-call object of the codecs and the reporter that shows what they say.
#include "document/codec_run.h"

#include "document/dib_image.h"
#include "base/global_blocks.h"
#include "base/message_boxes.h"
#include "platform/busy_host.h"
#include "platform/kernel.h"

#include <cstdarg>

namespace {
// Gives a codec call one object through which its messages, questions, progress and cancel flag
// pass to a reporter, and supplies the default reporter that shows them in boxes. This pointer is
// shared by the whole program and is read when a run is set up; a run keeps the reporter it was
// built with, so a later install does not reach it. The convenience entry points at the end build
// a run, call one codec function and drop the run again.
CodecReporter* installed = nullptr;

std::string Format(const char* format, va_list args) {
    // The 300-character buffer the codecs' reports have always gone through.
    char text[300];
    // Longer text is cut to 299 characters and the terminating zero, never written past the
    // buffer.
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}
} // namespace

CodecReporter& ProgramReporter() {
    static BoxReporter boxes;
    return installed ? *installed : boxes;
}

void InstallCodecReporter(CodecReporter* reporter) {
    // Only the pointer is kept, so the caller still owns the reporter and must keep it alive while
    // it is installed or a run uses it.
    installed = reporter;
}

void BoxReporter::Warn(const std::string& text) {
    // The text goes in as an argument, not as the format, so a percent sign in a file name is
    // shown as it is.
    ShowWarning("%s", text.c_str());
}
bool BoxReporter::Ask(const std::string& text, Buttons buttons) {
    if (buttons == Buttons::YesNo) return AskYesNo("%s", text.c_str()) == IDYES;
    return AskOkCancel("%s", text.c_str());
}
void BoxReporter::BeginProgress() {
    ::BeginProgress();
}
void BoxReporter::EndProgress() {
    ::EndProgress();
}
bool BoxReporter::Progress(long long done, long long total) {
    return ProgressStep(done, total);
}
bool BoxReporter::Poll() {
    return PollMessages();
}

CodecRun::CodecRun(DIBImage& image, CodecMode mode, const std::string& path,
                   const std::string& name, CodecReporter& reporter)
    : image(image), mode(mode), path(path), name(name), reporter(reporter) {}

CodecRun::~CodecRun() {
    FreeRowBuffer();
}

void CodecRun::WarnText(const std::string& text) {
    message = text;
    reporter.Warn(text);
}

void CodecRun::Warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    WarnText(text);
}

void CodecRun::OutOfMemory() {
    WarnText("Not enough memory !");
}

bool CodecRun::Ask(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    return reporter.Ask(text, CodecReporter::Buttons::OkCancel);
}

bool CodecRun::AskYesNo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    return reporter.Ask(text, CodecReporter::Buttons::YesNo);
}

bool CodecRun::Step(long long done, long long total) {
    // The flag is tested twice: first so that a cancelled run does not call the reporter, then
    // because Cancel may arrive while the reporter is at work.
    return !Cancelled() && reporter.Progress(done, total) && !Cancelled();
}

bool CodecRun::Poll() {
    return !Cancelled() && reporter.Poll() && !Cancelled();
}

bool CodecRun::AllocRowBuffer(int width, bool trueColor) {
    // The old buffer goes first, so repeated calls hold one block at a time, and after a refusal
    // RowBuffer() is null.
    FreeRowBuffer();
    uint64_t bytes = DibStride(width, trueColor ? 24 : 8);
    if (!bytes || width > kMaxImageSide) return false;
    // Five true-colour pixels need a 16-byte row, so 32 bytes are requested.
    rowBuffer = static_cast<uint8_t*>(AllocLockedBlock(bytes + 16, rowHandle));
    return rowBuffer != nullptr;
}

void CodecRun::FreeRowBuffer() {
    FreeLockedBlock(rowHandle);
    rowBuffer = nullptr;
}

bool RunCodecOn(DIBImage& image, CodecMode mode, bool (*entry)(CodecRun&)) {
    CodecRun run(image, mode, image.FileName(), image.FileName(), ProgramReporter());
    return entry(run);
}

int ProbeCodecOn(DIBImage& image, int (*probe)(CodecRun&)) {
    CodecRun run(image, CodecMode::Probe, image.FileName(), image.FileName(), ProgramReporter());
    return probe(run);
}

int PreviewCodecOn(DIBImage& image, FILE* stream, int boxWidth, int boxHeight,
                   int (*preview)(CodecRun&, int, int)) {
    CodecRun run(image, CodecMode::Preview, image.FileName(), image.FileName(), ProgramReporter());
    // The run borrows the stream and does not close it; that stays with the caller.
    run.SetStream(stream);
    return preview(run, boxWidth, boxHeight);
}
