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
#include "batch/batch_busy.h"
#include "batch/batch_list.h"
#include "batch/safe_replace.h"
#include "codecs/codec_common.h"
#include "codecs/jpeg_codec.h"
#include "codecs/jpeg_options.h"
#include "document/codec_run.h"
#include "document/dib_image.h"
#include "document/dispatch.h"
#include "platform/busy_host.h"
#include "platform/cpu_count.h"
#include "platform/text.h"
#include "settings/settings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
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

// What a worker's codecs say while they read a source, kept in order for the calling
// thread, which shows it when the file's turn comes. A question waits there for its
// answer.
struct Event {
    std::string text;
    bool question = false;
    CodecReporter::Buttons buttons = CodecReporter::Buttons::OkCancel;
    bool answered = false;
    bool answer = false;
};

struct Job {
    std::string source, target;
    // Worker side (guarded by the pool's mutex).
    bool workerBusy = false;
    bool readDone = false; // the worker has read the source, or given up on it
    bool readOk = false;
    std::deque<Event> events;
    size_t served = 0; // events the calling thread has shown
    // Calling-thread side.
    bool skip = false; // nothing to write: reading failed or the target cannot be replaced
    bool kept = false; // the target stays as it is (keepExisting): nothing read
    // Results.
    std::string error; // the writer's message of a failed write
    ReplaceResult written = ReplaceResult::Ok;
    PendingReplace pending;
};

class Pool;

// The reporter of one worker's runs: no progress of its own (the run's progress is the
// batch's), a stop when the batch is cancelled; messages and questions of the read go
// to the job's events, those of the write to the job's error.
class WorkerReporter final : public CodecReporter {
  public:
    WorkerReporter(Pool& pool, Job& job) : pool(pool), job(job) {}
    void Warn(const std::string& text) override;
    bool Ask(const std::string& text, Buttons buttons) override;
    void BeginProgress() override {}
    void EndProgress() override {}
    bool Progress(long long, long long) override { return Go(); }
    bool Poll() override { return Go(); }
    void Caption(const std::string&) override {}
    bool writing = false;

  private:
    bool Go() const;
    Pool& pool;
    Job& job;
};

class Pool {
  public:
    explicit Pool(int workers) {
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([this] { Work(); });
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> l(mutex);
            closing = true;
        }
        workCv.notify_all();
        for (std::thread& t : threads)
            t.join();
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
    // Shows the job's messages and asks its questions, in the order they came; then
    // whether its read is over, and how it ended.
    bool Serve(Job* job, bool& readOk) {
        std::unique_lock<std::mutex> l(mutex);
        while (job->served < job->events.size()) {
            Event& e = job->events[job->served];
            const std::string text = e.text;
            const bool question = e.question;
            const CodecReporter::Buttons buttons = e.buttons;
            l.unlock();
            bool answer = false;
            if (question)
                answer = ProgramReporter().Ask(text, buttons);
            else
                ProgramReporter().Warn(text);
            l.lock();
            if (question) {
                Event& asked = job->events[job->served];
                asked.answer = answer;
                asked.answered = true;
                answerCv.notify_all();
            }
            ++job->served;
        }
        readOk = job->readOk;
        return job->readDone;
    }
    void Wait(int milliseconds) {
        std::unique_lock<std::mutex> l(mutex);
        doneCv.wait_for(l, std::chrono::milliseconds(milliseconds), [this] { return changed; });
        changed = false;
    }
    void Stop() {
        std::lock_guard<std::mutex> l(mutex);
        stop = true;
        answerCv.notify_all();
    }
    bool Stopped() const { return stop.load(); }

    // Worker side of the reporter.
    void Record(Job& job, const std::string& text) {
        std::lock_guard<std::mutex> l(mutex);
        job.events.push_back(Event{text});
        changed = true;
        doneCv.notify_all();
    }
    // A question waits for the calling thread; a stopped batch answers it so that the
    // run ends (the codecs ask "continue?" with OK, "abort?" with Yes).
    bool AskAndWait(Job& job, const std::string& text, CodecReporter::Buttons buttons) {
        std::unique_lock<std::mutex> l(mutex);
        job.events.push_back(Event{text, true, buttons});
        const size_t index = job.events.size() - 1;
        changed = true;
        doneCv.notify_all();
        answerCv.wait(l, [&] { return stop.load() || job.events[index].answered; });
        if (!job.events[index].answered) return buttons == CodecReporter::Buttons::YesNo;
        return job.events[index].answer;
    }

  private:
    void Signal(Job* job, bool readOver, bool finished) {
        std::lock_guard<std::mutex> l(mutex);
        if (readOver) job->readDone = true;
        if (finished) job->workerBusy = false;
        changed = true;
        doneCv.notify_all();
    }

    // The source read by its codec into the worker's own picture, then written by the
    // JPEG codec into a temporary file beside the target.
    void Run(Job* job) {
        if (Stopped()) { // a cancelled batch reads nothing more
            Signal(job, true, true);
            return;
        }
        DIBImage picture;
        WorkerReporter reporter(*this, *job);
        bool ok;
        {
            CodecRun read(picture, CodecMode::Read, job->source, job->source, reporter);
            ok = ReadPictureFile(read);
        }
        {
            std::lock_guard<std::mutex> l(mutex);
            job->readOk = ok;
        }
        Signal(job, true, false);
        if (ok && !Stopped()) job->written = WriteTarget(picture, *job, reporter);
        Signal(job, false, true);
    }

    ReplaceResult WriteTarget(DIBImage& picture, Job& job, WorkerReporter& reporter) {
        const int fd = BeginReplacement(job.target, job.pending);
        if (fd < 0) return ReplaceResult::CannotCreate;
        close(fd); // the writer opens the temporary file by its name
        reporter.writing = true;
        CodecRun write(picture, CodecMode::Write, job.pending.temporary, job.target, reporter);
        bool ok = WritePictureFile(write, kTypeJpeg);
        if (ok && replaceWriteFault && replaceWriteFault(job.pending.target)) ok = false;
        if (ok) return ReplaceResult::Ok;
        job.error = write.Message();
        DiscardReplacement(job.pending);
        return ReplaceResult::WriteFailed;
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

    std::mutex mutex;
    std::condition_variable workCv, doneCv, answerCv;
    std::deque<Job*> queue;
    std::vector<std::thread> threads;
    std::atomic<bool> stop{false};
    bool closing = false;
    bool changed = false;
};

void WorkerReporter::Warn(const std::string& text) {
    if (!writing) pool.Record(job, text);
}
bool WorkerReporter::Ask(const std::string& text, Buttons buttons) {
    return pool.AskAndWait(job, text, buttons);
}
bool WorkerReporter::Go() const {
    return !pool.Stopped();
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

// Workers of the run. Each holds a whole picture and libjpeg's buffers, so the default
// stops at four: enough to beat a loop of single runs several times over without
// holding a gigabyte.
// Whether `target` is there already or is the target of one of the first `count` jobs.
bool TargetTaken(const std::vector<std::unique_ptr<Job>>& jobs, int count,
                 const std::string& target) {
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) return true;
    for (int k = 0; k < count; ++k)
        if (jobs[size_t(k)]->target == target) return true;
    return false;
}

int WorkerCount(const CompressOptions& options, int files) {
    int workers = options.workers > 0 ? options.workers : std::clamp(UsableCpuCount(), 1, 4);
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
        Pool pool(workers);
        auto cancel = [&] {
            cancelled = true;
            pool.Stop();
            BatchSetCancelled();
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
                if (BatchCancelled()) {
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
            if (!cancelled && (!PollMessages() || BatchCancelled())) cancel();
            if (!progressed) {
                BatchShowBusyMenu(reading ? kBusyMenuLoading : kBusyMenuCompressing);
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
