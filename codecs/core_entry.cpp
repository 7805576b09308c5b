#include "codecs/core_entry.h"

#include "codecs/codec_common.h"
#include "document/codec_run.h"
#include "document/dib_image.h"
#include "document/orientation.h"
#include "settings/settings.h"

namespace {

// Progress on every 32nd step and polling on the others; a quiet run only listens for
// the cancel.
class RunProgress : public CoreProgress {
  public:
    RunProgress(CodecRun& run, bool quiet) : run(run), quiet(quiet) {
        if (!quiet) run.BeginProgress();
    }
    ~RunProgress() override {
        if (!quiet) run.EndProgress();
    }
    bool Step(long long done, long long total) override {
        if (quiet) return !run.Cancelled();
        return done % 32 == 0 ? run.Step(done, total) : run.Poll();
    }

  private:
    CodecRun& run;
    bool quiet;
};

// Hands what a failed run has to say to the reporter; a cancel says nothing.
void Report(CodecRun& run, const CoreResult& result, bool quiet) {
    if (quiet) return;
    if (result.status == CoreStatus::OutOfMemory) run.OutOfMemory();
    if (result.status == CoreStatus::Failed) run.WarnText(result.message);
}

// The stored orientation of the file just read, recorded on the picture, which is put
// upright when the settings ask for it. False: no memory for the turn.
bool Orient(FILE* file, DIBImage& image, CoreOrientation orientationOf) {
    if (!orientationOf || fseeko(file, 0, SEEK_SET) != 0) return true;
    const int orientation = orientationOf(file);
    image.SetStoredOrientation(orientation);
    return !settings.AutoOrient || TurnUpright(image, orientation);
}

// 0 read, 1 failed with part of a picture, 2 failed with none.
int RunRead(CodecRun& run, bool quiet, CoreDecode decode, CoreOrientation orientationOf) {
    DIBImage& image = run.Image();
    FILE* file = std::fopen(run.Path(), "rb");
    if (!file) return 2;
    CoreResult result;
    {
        RunProgress progress(run, quiet);
        result = decode(file, image, DefaultBackgroundRgb(), &progress);
    }
    if (result.Ok() && !Orient(file, image, orientationOf)) result = CoreResult::NoMemory();
    std::fclose(file);
    if (!result.Ok()) {
        Report(run, result, quiet);
        return image.HasBlock() ? 1 : 2;
    }
    const int q = image.QuantizeForDisplay(!quiet);
    if (q == 0 && !quiet) {
        run.WarnText("Not enough memory for quantization step");
        return 1;
    }
    return 0;
}

} // namespace

int ProbeWithCore(CodecRun& run, CoreProbe probe, int type) {
    FILE* file = std::fopen(run.Path(), "rb");
    if (!file) return kTypeCannotOpen;
    int width = 0, height = 0;
    const bool match = probe(file, width, height);
    std::fclose(file);
    if (!match) return kTypeUnknown;
    run.Image().SetFileSize(width, height);
    return type;
}

bool ReadWithCore(CodecRun& run, int type, CoreDecode decode, CoreOrientation orientation) {
    run.Image().SetFileType(type);
    return RunRead(run, false, decode, orientation) == 0;
}

int PreviewWithCore(CodecRun& run, int boxWidth, int boxHeight, CoreProbe probe, int type,
                    CoreDecode decode, CoreOrientation orientation) {
    if (ProbeWithCore(run, probe, type) != type) return 2;
    const int result = RunRead(run, true, decode, orientation);
    if (result == 2) return 2;
    DIBImage& image = run.Image();
    image.SetFileType(type);
    image.ShrinkToFit(boxWidth, boxHeight);
    return result;
}

bool WriteWithCore(CodecRun& run, CoreEncode encode, const char* writeError) {
    CodecFile file;
    if (!file.OpenWrite(run.Path())) {
        run.Warn("Cannot create:\n\n%s", run.Name().c_str());
        return false;
    }
    CoreResult result;
    {
        RunProgress progress(run, false);
        result = encode(run.Image(), file.Stream(), &progress);
    }
    if (result.Ok() && !file.Close()) result = CoreResult::Fail(writeError);
    Report(run, result, false);
    return result.Ok();
}
