#include "codecs/core_entry.h"

#include "base/message_boxes.h"
#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "settings/settings.h"

#include <atomic>

namespace {

// The table's abort entries name only the picture, so the run in progress on each
// picture is found here. Runs on different pictures are independent.
struct ActiveRun {
    DIBImage* image = nullptr;
    std::atomic<bool>* cancel = nullptr;
};
constexpr int kMaxActive = 8;
ActiveRun active[kMaxActive];

// Progress on every 32nd row and polling on the others, nothing in a quiet run; a cancel
// asked from outside stops the run at its next step.
class BusyProgress : public CoreProgress {
  public:
    BusyProgress(DIBImage& image, bool quiet) : quiet(quiet) {
        for (ActiveRun& a : active)
            if (!a.image) {
                a = {&image, &cancel};
                slot = &a;
                break;
            }
        if (!quiet) BeginProgress();
    }
    ~BusyProgress() override {
        if (!quiet) EndProgress();
        if (slot) *slot = {};
    }
    bool Step(long long done, long long total) override {
        if (cancel.load(std::memory_order_relaxed)) return false;
        if (quiet) return true;
        if (done % 32 == 0) return ProgressStep(long(done), long(total));
        return PollMessages();
    }

  private:
    bool quiet;
    std::atomic<bool> cancel{false};
    ActiveRun* slot = nullptr;
};

// Shows what a failed run has to say; a cancel says nothing.
void Report(const CoreResult& result, bool quiet) {
    if (quiet) return;
    if (result.status == CoreStatus::OutOfMemory) ShowOutOfMemory();
    if (result.status == CoreStatus::Failed) ShowWarning("%s", result.message.c_str());
}

// 0 read, 1 failed with part of a picture, 2 failed with none.
int RunRead(DIBImage& image, bool quiet, CoreDecode decode) {
    FILE* file = std::fopen(image.IoPath(), "rb");
    if (!file) {
        CodecShowWarning(quiet, "Cannot open:\n\n%s", image.FileName().c_str());
        return 2;
    }
    CoreResult result;
    {
        BusyProgress progress(image, quiet);
        result = decode(file, image, DefaultBackgroundRgb(), &progress);
    }
    std::fclose(file);
    if (!result.Ok()) {
        Report(result, quiet);
        return image.HasBlock() ? 1 : 2;
    }
    const int q = image.QuantizeForDisplay(!quiet);
    if (q == 0 && !quiet) {
        ShowWarning("Not enough memory for quantization step");
        return 1;
    }
    return 0;
}

} // namespace

int ProbeWithCore(DIBImage& image, CoreProbe probe, int type) {
    FILE* file = std::fopen(image.IoPath(), "rb");
    if (!file) return kTypeCannotOpen;
    int width = 0, height = 0;
    const bool match = probe(file, width, height);
    std::fclose(file);
    if (!match) return kTypeUnknown;
    image.SetFileSize(width, height);
    return type;
}

bool ReadWithCore(DIBImage& image, int type, CoreDecode decode) {
    image.SetFileType(type);
    return RunRead(image, false, decode) == 0;
}

int PreviewWithCore(DIBImage& image, int boxWidth, int boxHeight, CoreProbe probe, int type,
                    CoreDecode decode) {
    if (ProbeWithCore(image, probe, type) != type) return 2;
    const int result = RunRead(image, true, decode);
    if (result == 2) return 2;
    image.SetFileType(type);
    image.ShrinkToFit(boxWidth, boxHeight);
    return result;
}

bool WriteWithCore(DIBImage& image, CoreEncode encode, const char* writeError) {
    CodecFile file;
    if (!file.OpenWrite(image.IoPath())) {
        ShowWarning("Cannot create:\n\n%s", image.FileName().c_str());
        return false;
    }
    CoreResult result;
    {
        BusyProgress progress(image, false);
        result = encode(image, file.Stream(), &progress);
    }
    if (result.Ok() && !file.Close()) result = CoreResult::Fail(writeError);
    Report(result, false);
    return result.Ok();
}

void CancelCoreRun(DIBImage& image) {
    for (ActiveRun& a : active)
        if (a.image == &image && a.cancel) a.cancel->store(true, std::memory_order_relaxed);
}
