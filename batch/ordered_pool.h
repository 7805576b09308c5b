// Files of a batch run worked on by a pool of threads ahead of their turn, while the
// calling thread takes them in list order.
//
// Each job is read (and whatever else its work does) on a worker through runs whose
// reporter is the job's: the messages of the read wait in the job, and a question
// waits there for the calling thread's answer. The calling thread serves every job's
// messages and questions when the job's turn comes, so that the run reads as one file
// after the other.
#pragma once
#include "document/codec_run.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A message or a question of a worker's codecs.
struct PoolEvent {
    std::string text;
    bool question = false;
    CodecReporter::Buttons buttons = CodecReporter::Buttons::OkCancel;
    bool answered = false;
    bool answer = false;
};

// One file of the run; a caller's job adds what its work produces.
struct PoolJob {
    virtual ~PoolJob() = default;
    // Guarded by the pool's mutex.
    bool workerBusy = false;
    bool readDone = false; // the worker has read the source, or given up on it
    bool readOk = false;
    std::deque<PoolEvent> events;
    size_t served = 0; // events the calling thread has shown
};

class OrderedPool;

// The reporter of one job's runs: no progress of its own (the run's progress is the
// batch's), a stop when the pool is stopped; messages go to the job's events unless
// `quiet` (a writer whose message the caller takes from its run), questions wait for
// the calling thread.
class JobReporter final : public CodecReporter {
  public:
    JobReporter(OrderedPool& pool, PoolJob& job) : pool(pool), job(job) {}
    void Warn(const std::string& text) override;
    bool Ask(const std::string& text, Buttons buttons) override;
    void BeginProgress() override {}
    void EndProgress() override {}
    bool Progress(long long, long long) override { return Go(); }
    bool Poll() override { return Go(); }
    void Caption(const std::string&) override {}
    bool quiet = false;

  private:
    bool Go() const;
    OrderedPool& pool;
    PoolJob& job;
};

class OrderedPool {
  public:
    // A job's work on a worker thread; it calls ReadOver once its source is read.
    using Work = std::function<void(OrderedPool& pool, PoolJob& job, JobReporter& reporter)>;
    OrderedPool(int workers, Work work);
    ~OrderedPool();
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // --- Calling thread ---
    void Push(PoolJob* job);
    // Whether a worker still holds the job.
    bool Busy(PoolJob* job);
    // Shows the job's messages and asks its questions through the program's reporter,
    // in the order they came; then whether its read is over, and how it ended.
    bool Serve(PoolJob* job, bool& readOk);
    // Until a worker reports something, at most this long.
    void Wait(int milliseconds);
    // No job starts any more, runs in work stop at their next step, questions waiting
    // are answered so that their runs end.
    void Stop();
    bool Stopped() const { return stop.load(); }

    // --- Workers ---
    void ReadOver(PoolJob& job, bool ok);
    void Record(PoolJob& job, const std::string& text);
    bool AskAndWait(PoolJob& job, const std::string& text, CodecReporter::Buttons buttons);

  private:
    void Signal(PoolJob* job, bool readOver, bool finished);
    void Run(PoolJob* job);
    void Loop();

    Work work;
    std::mutex mutex;
    std::condition_variable workCv, doneCv, answerCv;
    std::deque<PoolJob*> queue;
    std::vector<std::thread> threads;
    std::atomic<bool> stop{false};
    bool closing = false;
    bool changed = false;
};
