// The pool of workers of a batch run and the order-keeping hand-over of their messages.
#include "batch/ordered_pool.h"

#include <chrono>
#include <utility>

void JobReporter::Warn(const std::string& text) {
    if (!quiet) pool.Record(job, text);
}
bool JobReporter::Ask(const std::string& text, Buttons buttons) {
    return pool.AskAndWait(job, text, buttons);
}
bool JobReporter::Go() const {
    return !pool.Stopped();
}

// The threads start in the body, once all members are initialised: `closing` and `stop` are
// declared after `threads`, and the workers read them.
OrderedPool::OrderedPool(int workers, Work work) : work(std::move(work)) {
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([this] { Loop(); });
}

// Loop returns only on an empty queue, so jobs still waiting are taken out first. After Stop they
// are merely marked as over; without it their work runs while this thread sits in join, where it
// serves no question.
OrderedPool::~OrderedPool() {
    {
        std::lock_guard<std::mutex> l(mutex);
        closing = true;
    }
    workCv.notify_all();
    for (std::thread& t : threads)
        t.join();
}

void OrderedPool::Push(PoolJob* job) {
    {
        std::lock_guard<std::mutex> l(mutex);
        // Set on pushing, not when a worker takes the job, so Busy also holds for a job still in
        // the queue.
        job->workerBusy = true;
        queue.push_back(job);
    }
    workCv.notify_one();
}

bool OrderedPool::Busy(PoolJob* job) {
    std::lock_guard<std::mutex> l(mutex);
    return job->workerBusy;
}

bool OrderedPool::Serve(PoolJob* job, bool& readOk) {
    std::unique_lock<std::mutex> l(mutex);
    while (job->served < job->events.size()) {
        PoolEvent& e = job->events[job->served];
        const std::string text = e.text;
        const bool question = e.question;
        const CodecReporter::Buttons buttons = e.buttons;
        // No lock while a message is shown, hence the copies above: the workers go on recording
        // meanwhile, and the loop's test finds what they added.
        l.unlock();
        bool answer = false;
        if (question)
            answer = ProgramReporter().Ask(text, buttons);
        else
            ProgramReporter().Warn(text);
        l.lock();
        if (question) {
            PoolEvent& asked = job->events[job->served];
            asked.answer = answer;
            asked.answered = true;
            answerCv.notify_all();
        }
        ++job->served;
    }
    // Read under the same lock as the loop's last test, so true means that the events recorded up
    // to then were shown. Work done after ReadOver can still record more.
    readOk = job->readOk;
    return job->readDone;
}

void OrderedPool::Wait(int milliseconds) {
    std::unique_lock<std::mutex> l(mutex);
    // `changed` keeps a report made before this wait began, which the notification alone would
    // lose.
    doneCv.wait_for(l, std::chrono::milliseconds(milliseconds), [this] { return changed; });
    changed = false;
}

void OrderedPool::Stop() {
    std::lock_guard<std::mutex> l(mutex);
    // Set under the mutex although it is atomic: AskAndWait could otherwise test it, miss the
    // notification and sleep on.
    stop = true;
    answerCv.notify_all();
}

void OrderedPool::ReadOver(PoolJob& job, bool ok) {
    {
        std::lock_guard<std::mutex> l(mutex);
        // Stored before Signal sets readDone, so that whoever sees the read as over also sees its
        // result.
        job.readOk = ok;
    }
    Signal(&job, true, false);
}

void OrderedPool::Record(PoolJob& job, const std::string& text) {
    std::lock_guard<std::mutex> l(mutex);
    job.events.push_back(PoolEvent{text});
    changed = true;
    doneCv.notify_all();
}

// A stopped pool answers the question so that the run ends (the codecs ask "continue?"
// with OK, "abort?" with Yes).
bool OrderedPool::AskAndWait(PoolJob& job, const std::string& text,
                             CodecReporter::Buttons buttons) {
    std::unique_lock<std::mutex> l(mutex);
    job.events.push_back(PoolEvent{text, true, buttons});
    // The index stays good because events are only appended, never removed.
    const size_t index = job.events.size() - 1;
    changed = true;
    doneCv.notify_all();
    answerCv.wait(l, [&] { return stop.load() || job.events[index].answered; });
    if (!job.events[index].answered) return buttons == CodecReporter::Buttons::YesNo;
    return job.events[index].answer;
}

void OrderedPool::Signal(PoolJob* job, bool readOver, bool finished) {
    std::lock_guard<std::mutex> l(mutex);
    if (readOver) job->readDone = true;
    if (finished) job->workerBusy = false;
    changed = true;
    doneCv.notify_all();
}

void OrderedPool::Run(PoolJob* job) {
    if (!Stopped()) { // a stopped pool reads nothing more
        JobReporter reporter(*this, *job);
        work(*this, *job, reporter);
    }
    // Also ends the read of a job that was skipped or whose work never called ReadOver; readOk
    // then keeps its initial false. The pool does not touch the job after this.
    Signal(job, true, true);
}

void OrderedPool::Loop() {
    for (;;) {
        PoolJob* job;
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
