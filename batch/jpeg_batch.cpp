// Batch compression: the order-keeping run on the calling thread and its workers.
//
// Each file passes three stages in list order on the calling thread: prepared (handed
// to a worker, which reads it with the codec table's reader into a picture of its own
// and writes it with the JPEG writer into a temporary file beside the target), settled
// (the messages and questions of its reading shown, its target checked: file after
// file), and committed (the complete new file renamed over its target).
#include "batch/jpeg_batch.h"

#include "base/message_boxes.h"
#include "base/message_subject.h"
#include "batch/batch_list.h"
#include "batch/ordered_pool.h"
#include "batch/safe_replace.h"
#include "codecs/codec_common.h"
#include "codecs/jpeg_codec.h"
#include "codecs/jpeg_options.h"
#include "document/codec_run.h"
#include "document/dib_image.h"
#include "document/dispatch.h"
#include "platform/busy_host.h"
#include "platform/cpu_count.h"
#include "platform/steering.h"
#include "platform/text.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

std::string JpegTargetName(const std::string& source) {
    const size_t slash = source.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = source.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    if (!hasExtension) return source + ".jpg";
    if (text::EqualsNoCase(source.substr(dot), ".jpg")) return source;
    return source.substr(0, dot) + ".jpg";
}

std::string JpegTargetOf(const std::string& source, const std::string& outputDir) {
    if (outputDir.empty()) return JpegTargetName(source);
    const size_t slash = source.rfind('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    return outputDir + "/" + JpegTargetName(name);
}

namespace {

struct Job final : PoolJob {
    std::string source, target;
    // Calling-thread side.
    bool skip = false; // nothing to write: reading failed or the target cannot be replaced
    bool kept = false; // the target stays as it is (keepExisting): nothing read
    // Results.
    std::string error; // the writer's message of a failed write
    ReplaceResult written = ReplaceResult::Ok;
    PendingReplace pending;
};

// The end of a write into the temporary file beside the target.
ReplaceResult Written(bool ok, const CodecRun& write, Job& job) {
    if (ok && steering::ReplacementWriteFails(job.pending.target)) ok = false;
    if (ok) return ReplaceResult::Ok;
    job.error = write.Message();
    DiscardReplacement(job.pending);
    return ReplaceResult::WriteFailed;
}

// A whole picture written by the JPEG codec into a temporary file beside the target.
ReplaceResult WriteTarget(DIBImage& picture, Job& job, JobReporter& reporter) {
    const int fd = BeginReplacement(job.target, job.pending);
    if (fd < 0) return ReplaceResult::CannotCreate;
    close(fd); // the writer opens the temporary file by its name
    CodecRun write(picture, CodecMode::Write, job.pending.temporary, job.target, reporter);
    return Written(WritePictureFile(write, kTypeJpeg), write, job);
}

// Rows a reader hands on as it reads (JPEG and PNM sources), compressed into the
// temporary file beside the target as they come: a worker holds a band of rows instead
// of the whole picture (only the library's coefficients of an optimised or progressive
// file stay whole). The file is the one WriteTarget makes of the whole picture.
class StreamedTarget final : public RowSink {
  public:
    StreamedTarget(Job& job, JobReporter& reporter) : job(job), reporter(reporter) {}
    bool Rows(DIBImage& band, int first, int count, int height) override {
        if (first == 0 && !Start(band, height)) return false;
        if (!writer) return false;
        if (!writer->Rows(band, count)) {
            result = Written(false, *write, job);
            writer.reset();
            failed = true;
            return false;
        }
        return true;
    }
    bool Started() const { return started; }
    // The writer stopped the read: its message is the job's.
    bool Failed() const { return failed; }
    ReplaceResult Finish() {
        if (failed) return result;
        return Written(writer->Finish(), *write, job);
    }
    void Abandon() {
        if (writer) writer->Abandon();
    }

  private:
    bool Start(DIBImage& band, int height) {
        started = true;
        const int fd = BeginReplacement(job.target, job.pending);
        if (fd < 0) {
            result = ReplaceResult::CannotCreate;
            failed = true;
            return false;
        }
        close(fd); // the writer opens the temporary file by its name
        write = std::make_unique<CodecRun>(band, CodecMode::Write, job.pending.temporary,
                                           job.target, reporter);
        writer = std::make_unique<JpegCodec::BandWriter>(*write);
        if (writer->Open() && writer->Begin(band, band.Width(), height)) return true;
        result = Written(false, *write, job);
        writer.reset();
        failed = true;
        return false;
    }
    Job& job;
    JobReporter& reporter;
    std::unique_ptr<CodecRun> write;
    std::unique_ptr<JpegCodec::BandWriter> writer;
    bool started = false, failed = false;
    ReplaceResult result = ReplaceResult::WriteFailed;
};

// Rows per band of a streamed source.
constexpr int kBandRows = 64;

// A worker's part: the source read by its codec, its rows compressed as they come when
// the codec hands them on, else the whole picture written after the read.
void Compress(OrderedPool& pool, PoolJob& poolJob, JobReporter& reporter) {
    Job& job = static_cast<Job&>(poolJob);
    DIBImage picture;
    JobReporter writeReporter(pool, job);
    writeReporter.quiet = true; // the caller shows the writer's message from its run
    StreamedTarget streamed(job, writeReporter);
    bool ok;
    {
        CodecRun read(picture, CodecMode::Read, job.source, job.source, reporter);
        read.SetRowSink(&streamed, kBandRows);
        ok = ReadPictureFile(read);
    }
    if (streamed.Started()) {
        // A failed write ends the read without a message of the reader's.
        pool.ReadOver(job, ok || streamed.Failed());
        if ((ok || streamed.Failed()) && !pool.Stopped())
            job.written = streamed.Finish();
        else
            streamed.Abandon();
        return;
    }
    pool.ReadOver(job, ok);
    if (ok && !pool.Stopped()) job.written = WriteTarget(picture, job, writeReporter);
}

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
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether `target` is there already or is the target of one of the first `count` jobs.
bool TargetTaken(const std::vector<std::unique_ptr<Job>>& jobs, int count,
                 const std::string& target) {
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) return true;
    for (int k = 0; k < count; ++k)
        if (jobs[size_t(k)]->target == target) return true;
    return false;
}

// Workers of the run: one per processor of the process's affinity. A JPEG or PNM source
// streams through a band of rows, so a worker holds about what one cjpeg process holds;
// a source of another format is read whole first.
int WorkerCount(const CompressOptions& options, int files) {
    int workers = options.workers > 0 ? options.workers : UsableCpuCount();
    return std::min(workers, files);
}
} // namespace

bool CompressFiles(const std::vector<std::string>& names, const CompressOptions& options,
                   std::vector<CompressOutcome>* outcomes) {
    const int n = int(names.size());
    if (outcomes) outcomes->assign(size_t(n), CompressOutcome{});
    if (n == 0) return true;

    const int workers = WorkerCount(options, n);
    // Pictures held at once: one per worker and one waiting for its turn.
    const int window = workers + 1;

    std::vector<std::unique_ptr<Job>> jobs(static_cast<size_t>(n));
    bool everyFile = true, cancelled = false;
    int lastWritten = -1;
    int prepared = 0, settled = 0, committed = 0;
    BeginProgress();
    {
        // The settings the readers see stay the same while any worker runs.
        FullFidelity full;
        OrderedPool pool(workers, Compress);
        auto cancel = [&] {
            cancelled = true;
            pool.Stop();
            SetSequenceCancelled(true);
        };
        while (committed < n) {
            bool progressed = false;
            // Prepare: hand sources to the workers ahead of their turn. A source that an
            // earlier file of the run writes waits until that file is committed.
            while (!cancelled && prepared < n && prepared - committed < window) {
                auto job = std::make_unique<Job>();
                job->source = names[size_t(prepared)];
                job->target = JpegTargetOf(job->source, options.outputDir);
                bool waits = false;
                for (int k = committed; k < prepared; ++k)
                    if (jobs[size_t(k)]->target == job->source) waits = true;
                if (waits) break;
                if (options.keepExisting) job->kept = TargetTaken(jobs, prepared, job->target);
                if (job->kept) {
                    job->readDone = true; // no worker ever sees it
                    job->skip = true;
                } else {
                    pool.Push(job.get());
                }
                jobs[size_t(prepared++)] = std::move(job);
                progressed = true;
            }
            // Settle, in list order: every message about reading a file appears here.
            bool reading = false;
            while (!cancelled && settled < prepared) {
                Job& job = *jobs[size_t(settled)];
                batchIndex = settled;
                SetBusyName(ShownName(job.source));
                MessageSubject subject(job.source);
                bool ok = false;
                if (!pool.Serve(&job, ok)) {
                    reading = true;
                    break;
                }
                if (SequenceCancelled()) {
                    cancel();
                    break;
                }
                if (ok && !CanReplace(job.target)) {
                    ShowWarning("Cannot create:\n\n%s", job.target.c_str());
                    ok = false;
                }
                if (!ok && !job.kept) {
                    job.skip = true;
                    everyFile = false;
                }
                ++settled;
                progressed = true;
            }
            // Commit, in list order.
            while (committed < settled) {
                Job& job = *jobs[size_t(committed)];
                MessageSubject subject(job.source);
                bool readOk;
                pool.Serve(&job, readOk); // a question of the writer
                if (pool.Busy(&job)) break;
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
                            ShowWarning("%s", JpegCodec::WriteErrorText());
                        else
                            ShowWarning("Cannot create:\n\n%s", job.target.c_str());
                    }
                }
                DiscardReplacement(job.pending);
                if (outcomes) {
                    (*outcomes)[size_t(committed)].source = job.source;
                    (*outcomes)[size_t(committed)].target = job.target;
                    (*outcomes)[size_t(committed)].kept = job.kept;
                }
                ++committed;
                progressed = true;
                ProgressPercent(int(int64_t(committed) * 100 / n));
            }
            if (cancelled && committed == settled) {
                // Nothing is in work any more; files not yet settled are left alone.
                for (int k = committed; k < prepared; ++k) {
                    while (pool.Busy(jobs[size_t(k)].get()))
                        pool.Wait(10);
                    DiscardReplacement(jobs[size_t(k)]->pending);
                }
                break;
            }
            if (!cancelled && (!PollMessages() || SequenceCancelled())) cancel();
            if (!progressed) {
                ShowBusyMenu(reading ? kBusyMenuLoading : kBusyMenuCompressing);
                pool.Wait(20);
            }
        }
    }
    EndProgress();
    if (cancelled) everyFile = false;

    if (options.keepLastIn && lastWritten >= 0) {
        // The picture is the file just written, under its own name and type, so that a
        // later Save never puts JPEG data into a source of another format.
        const std::string& target = jobs[size_t(lastWritten)]->target;
        FullFidelity full;
        DIBImage& picture = *options.keepLastIn;
        if (picture.Load(target.c_str())) picture.SetFileType(kTypeJpeg);
    }
    return everyFile;
}
