// The pool of runs over files: every index once, in starting order on one worker, and
// no new start after a job asks to stop.
#include "cli/worker_pool.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

TEST(WorkerPool, EveryIndexOnceOnAnyNumberOfWorkers) {
    for (int workers : {1, 2, 5, 40}) {
        SCOPED_TRACE(workers);
        std::mutex m;
        std::vector<int> seen;
        std::set<std::thread::id> threads;
        RunOnWorkers(17, workers, [&](int i) {
            std::lock_guard<std::mutex> lock(m);
            seen.push_back(i);
            threads.insert(std::this_thread::get_id());
            return true;
        });
        ASSERT_EQ(seen.size(), 17u);
        EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 17u);
        if (workers == 1) {
            for (int i = 0; i < 17; ++i)
                EXPECT_EQ(seen[size_t(i)], i);
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        }
        EXPECT_LE(threads.size(), size_t(std::min(workers, 17)));
    }
    RunOnWorkers(0, 4, [](int) {
        ADD_FAILURE() << "no job to run";
        return true;
    });
}

TEST(WorkerPool, AStopStartsNoFurtherJob) {
    std::vector<int> seen;
    RunOnWorkers(10, 1, [&](int i) {
        seen.push_back(i);
        return i != 3;
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}
