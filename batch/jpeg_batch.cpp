// Batch compression: the order-keeping run on the calling thread and its workers.
//
// Each file passes three stages in list order on the calling thread: prepared (a JPEG
// or PPM source is handed to a worker to decode and compress), settled (its picture is
// read — by the codec here when no worker decoder takes it or the worker failed — and
// its target checked: every message of reading appears here, file after file), and
// committed (the complete new file renamed over its target). Workers only decode,
// compress and write temporary files.
#include "batch/jpeg_batch.h"

#include "base/message_boxes.h"
#include "platform/busy_host.h"
#include "batch/batch_list.h"
#include "batch/jpeg_worker.h"
#include "batch/safe_replace.h"
#include "codecs/codec_common.h"
#include "codecs/jpeg_options.h"
#include "document/dib_image.h"
#include "platform/text.h"
#include "settings/settings.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

std::string JpegTargetName(const std::string& source) {
    const size_t slash = source.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = source.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    if (!hasExtension) return source + ".jpg";
    if (text::EqualsNoCase(source.substr(dot), ".jpg")) return source;
    return source.substr(0, dot) + ".jpg";
}

namespace {

struct Job {
    std::string source, target;
    int decoder = -1; // the worker's own decoder for this source, -1 for the codecs
    // Worker side (guarded by the pool's mutex).
    bool workerBusy = false;
    bool decodeSettled = false; // the worker has decoded the source, or given up on it
    bool needsReader = false;   // the worker could not decode it: the codec reads it
    // Calling-thread side.
    std::unique_ptr<DIBImage> image; // a picture read by a codec, locked while it is encoded
    const uint8_t* bits = nullptr;
    uint64_t stride = 0;
    int width = 0, height = 0;
    RGBQUAD colors[256]{};
    bool palette = false;
    bool skip = false; // nothing to write: reading failed or the target cannot be replaced
    // Results.
    BgrPicture picture;
    std::string error;
    ReplaceResult written = ReplaceResult::Ok;
    PendingReplace pending;
};

class Pool {
  public:
    Pool(int workers, const JpegDecodeChoice& d, const JpegEncodeChoice& e) : decode(d), encode(e) {
        for (int i = 0; i < workers; ++i) threads.emplace_back([this] { Work(); });
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> l(mutex);
            closing = true;
        }
        workCv.notify_all();
        for (std::thread& t : threads) t.join();
    }
    void Push(Job* job) {
        {
            std::lock_guard<std::mutex> l(mutex);
            job->workerBusy = true;
            queue.push_back(job);
        }
        workCv.notify_one();
    }
    bool Busy(Job* job) {
        std::lock_guard<std::mutex> l(mutex);
        return job->workerBusy;
    }
    // For a source the worker decodes: whether that is over, and how it ended.
    bool DecodeSettled(Job* job, bool& needsReader) {
        std::lock_guard<std::mutex> l(mutex);
        needsReader = job->needsReader;
        return job->decodeSettled;
    }
    void ClearNeedsReader(Job* job) {
        std::lock_guard<std::mutex> l(mutex);
        job->needsReader = false;
    }
    void Wait(int milliseconds) {
        std::unique_lock<std::mutex> l(mutex);
        doneCv.wait_for(l, std::chrono::milliseconds(milliseconds), [this] { return changed; });
        changed = false;
    }
    std::atomic<bool> stop{false};

  private:
    void Signal(Job* job, bool finished) {
        std::lock_guard<std::mutex> l(mutex);
        if (finished) job->workerBusy = false;
        changed = true;
        doneCv.notify_all();
    }

    void Run(Job* job) {
        if (job->decoder >= 0 && !job->image) {
            const bool ok =
                WorkerDecoderAt(job->decoder).decode(job->source, decode, job->picture, stop);
            {
                std::lock_guard<std::mutex> l(mutex);
                job->decodeSettled = true;
                job->needsReader = !ok;
                if (!ok) job->workerBusy = false;
                changed = true;
            }
            doneCv.notify_all();
            if (!ok) return;
        }
        std::vector<uint8_t> bytes;
        bool ok;
        if (job->image) {
            const Job* j = job;
            auto row = [j](int y, uint8_t* scratch) -> const uint8_t* {
                const uint8_t* src = j->bits + uint64_t(j->height - 1 - y) * j->stride;
                if (!j->palette) return src;
                for (int x = 0; x < j->width; ++x) {
                    const RGBQUAD& c = j->colors[src[x]];
                    scratch[3 * x] = c.rgbBlue;
                    scratch[3 * x + 1] = c.rgbGreen;
                    scratch[3 * x + 2] = c.rgbRed;
                }
                return scratch;
            };
            ok = EncodeJpegPicture(job->width, job->height, row, encode, bytes, job->error, stop);
        } else {
            const BgrPicture& p = job->picture;
            auto row = [&p](int y, uint8_t*) -> const uint8_t* {
                return p.bytes.data() + size_t(y) * size_t(p.width) * 3;
            };
            ok = EncodeJpegPicture(p.width, p.height, row, encode, bytes, job->error, stop);
            job->picture = BgrPicture{}; // the memory goes back before the write
        }
        if (ok) job->written = WriteReplacement(job->target, bytes.data(), bytes.size(), job->pending);
        else job->written = ReplaceResult::WriteFailed;
        Signal(job, true);
    }

    void Work() {
        for (;;) {
            Job* job;
            {
                std::unique_lock<std::mutex> l(mutex);
                workCv.wait(l, [this] { return closing || !queue.empty(); });
                if (queue.empty()) return;
                job = queue.front();
                queue.pop_front();
            }
            Run(job);
        }
    }

    JpegDecodeChoice decode;
    JpegEncodeChoice encode;
    std::mutex mutex;
    std::condition_variable workCv, doneCv;
    std::deque<Job*> queue;
    std::vector<std::thread> threads;
    bool closing = false;
    bool changed = false;
};

// Full size and colour for every picture read here; the settings are put back after.
struct FullFidelity {
    int resize = settings.ResizeOnLoad, quantize = settings.NeedQuantizeRead;
    int setup = settings.JpegDecompressionSetup, denom = settings.JpegDenomNormal;
    FullFidelity() {
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        settings.JpegDecompressionSetup = kJpegSetNormal;
        settings.JpegDenomNormal = 1;
    }
    ~FullFidelity() {
        settings.ResizeOnLoad = resize;
        settings.NeedQuantizeRead = quantize;
        settings.JpegDecompressionSetup = setup;
        settings.JpegDenomNormal = denom;
    }
};

std::string ShownName(const std::string& path) {
    size_t slash = path.rfind('/');
    return LowerCaseName(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Reads the source with its codec, as the document; the picture then moves to the job.
bool ReadHere(Job& job) {
    ShowBusyMenu(kBusyMenuLoading);
    SetBusyName(ShownName(job.source));
    // Only regular files are opened: a pipe or a device would block or never end.
    struct stat st {};
    if (stat(job.source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ShowWarning("Cannot open:\n\n%s", job.source.c_str());
        return false;
    }
    bool ok;
    job.image = std::make_unique<DIBImage>();
    {
        FullFidelity full;
        ok = job.image->Load(job.source.c_str());
    }
    if (!ok || !job.image->HasBlock()) {
        job.image.reset();
        return false;
    }
    if (!job.image->Lock()) {
        job.image.reset();
        ShowOutOfMemory();
        return false;
    }
    job.bits = job.image->BitsPtr();
    job.stride = job.image->RowBytes();
    job.width = job.image->Width();
    job.height = job.image->Height();
    job.palette = !job.image->IsTrueColor();
    if (job.palette) job.image->GetColorTable(job.colors);
    return true;
}

void Release(Job& job) {
    if (job.image) {
        job.image->Unlock();
        job.image.reset();
    }
    job.picture = BgrPicture{};
}
} // namespace

bool CompressFiles(const std::vector<std::string>& names, const CompressOptions& options,
                   std::vector<CompressOutcome>* outcomes) {
    const int n = int(names.size());
    if (outcomes) outcomes->assign(size_t(n), CompressOutcome{});
    if (n == 0) return true;

    const JpegDecodeSet normal = JpegDecodeSetFromSettings(kJpegSetNormal);
    JpegDecodeChoice decode;
    decode.gray = normal.loadGray != 0;
    decode.fancyUpsampling = normal.fastUpsampling == 0;
    decode.dctMethod = normal.dctMethod;
    JpegEncodeChoice encode;
    encode.quality = settings.JpegQuality;
    encode.gray = settings.SaveJpegGS != 0;
    encode.optimize = settings.JpegEntOpt != 0;

    // Each worker holds a whole picture and libjpeg's buffers, so the default stops at four:
    // enough to beat a loop of single runs several times over without holding a gigabyte.
    int workers = options.workers > 0
                      ? options.workers
                      : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    workers = std::min(workers, n);
    // Pictures held at once: one per worker and one being read here.
    const int window = workers + 1;

    std::vector<std::unique_ptr<Job>> jobs(static_cast<size_t>(n));
    bool everyFile = true, cancelled = false;
    int lastWritten = -1;
    int prepared = 0, settled = 0, committed = 0;
    BeginProgress();
    {
        Pool pool(workers, decode, encode);
        auto cancel = [&] {
            cancelled = true;
            pool.stop = true;
            SetSequenceCancelled(true);
        };
        while (committed < n) {
            bool progressed = false;
            // Prepare: hand JPEG sources to the workers ahead of their turn. A source that
            // an earlier file of the run writes waits until that file is committed.
            while (!cancelled && prepared < n && prepared - committed < window) {
                auto job = std::make_unique<Job>();
                job->source = names[size_t(prepared)];
                job->target = JpegTargetName(job->source);
                bool waits = false;
                for (int k = committed; k < prepared; ++k)
                    if (jobs[size_t(k)]->target == job->source) waits = true;
                if (waits) break;
                job->decoder = WorkerDecoderFor(job->source);
                if (job->decoder >= 0) pool.Push(job.get());
                jobs[size_t(prepared++)] = std::move(job);
                progressed = true;
            }
            // Settle, in list order: every message about reading a file appears here.
            while (!cancelled && settled < prepared) {
                Job& job = *jobs[size_t(settled)];
                batchIndex = settled;
                SetBusyName(ShownName(job.source));
                bool readHere = job.decoder < 0;
                if (job.decoder >= 0) {
                    bool needsReader = false;
                    if (!pool.DecodeSettled(&job, needsReader)) break;
                    readHere = needsReader;
                    if (needsReader) pool.ClearNeedsReader(&job);
                }
                bool ok = true;
                if (readHere) {
                    ok = ReadHere(job);
                    if (SequenceCancelled()) {
                        cancel();
                        Release(job);
                        break;
                    }
                }
                if (ok && !CanReplace(job.target)) {
                    ShowWarning("Cannot create:\n\n%s", job.target.c_str());
                    ok = false;
                }
                if (!ok) {
                    job.skip = true;
                    everyFile = false;
                    if (!pool.Busy(&job)) Release(job);
                } else if (readHere) {
                    pool.Push(&job);
                }
                ++settled;
                progressed = true;
                if (readHere) break; // let finished files be committed between reads
            }
            // Commit, in list order.
            while (committed < settled && !pool.Busy(jobs[size_t(committed)].get())) {
                Job& job = *jobs[size_t(committed)];
                if (!cancelled && !job.skip) {
                    ReplaceResult r = job.written;
                    if (r == ReplaceResult::Ok) r = CommitReplacement(job.pending);
                    if (r == ReplaceResult::Ok) {
                        lastWritten = committed;
                        if (outcomes) (*outcomes)[size_t(committed)].written = true;
                    } else {
                        everyFile = false;
                        if (r == ReplaceResult::WriteFailed && !job.error.empty())
                            ShowWarning("%s", job.error.c_str());
                        else if (r == ReplaceResult::WriteFailed)
                            ShowWarning("%s", JpegWriteErrorText());
                        else
                            ShowWarning("Cannot create:\n\n%s", job.target.c_str());
                    }
                }
                DiscardReplacement(job.pending);
                if (outcomes) {
                    (*outcomes)[size_t(committed)].source = job.source;
                    (*outcomes)[size_t(committed)].target = job.target;
                }
                Release(job);
                ++committed;
                progressed = true;
                ProgressPercent(int(int64_t(committed) * 100 / n));
            }
            if (cancelled && committed == settled) {
                // Nothing is in work any more; files not yet settled are left alone.
                for (int k = committed; k < prepared; ++k) {
                    while (pool.Busy(jobs[size_t(k)].get())) pool.Wait(10);
                    DiscardReplacement(jobs[size_t(k)]->pending);
                    Release(*jobs[size_t(k)]);
                }
                break;
            }
            if (!cancelled && (!PollMessages() || SequenceCancelled())) cancel();
            if (!progressed) {
                ShowBusyMenu(kBusyMenuCompressing);
                pool.Wait(20);
            }
        }
    }
    EndProgress();
    if (cancelled) everyFile = false;

    if (options.document && lastWritten >= 0) {
        // The document is the file just written, under its own name and type, so that a
        // later Save never puts JPEG data into a source of another format.
        const std::string& target = jobs[size_t(lastWritten)]->target;
        FullFidelity full;
        if (options.document->Load(target.c_str())) options.document->SetFileType(kTypeJpeg);
    }
    return everyFile;
}

void CompressBatch() {
    CompressFiles(BatchFileNames(), CompressOptions{});
}
