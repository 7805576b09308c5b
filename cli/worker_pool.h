// A small pool for runs over lists of files.
#pragma once
#include <functional>

// Runs job(0) ... job(count - 1), each once, on `workers` threads (the calling thread is
// one of them; with one worker everything runs on it, in order). Jobs start in index
// order; once a job answers false, no further one starts. Returns when all have ended.
void RunOnWorkers(int count, int workers, const std::function<bool(int)>& job);
