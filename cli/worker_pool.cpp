// Workers take the next index from one counter, so a slow file holds up no other.
#include "cli/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void RunOnWorkers(int count, int workers, const std::function<bool(int)>& job) {
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    auto work = [&] {
        for (int i; !stop && (i = next++) < count;)
            if (!job(i)) stop = true;
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < std::min(workers, count); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
}
