// The CPU count from the affinity mask and the cgroup quota: the machine's count ignores
// both, and a worker too many on a shared CPU costs more than it brings.
#include "platform/cpu_count.h"

#include <sched.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {
int AffinityCount() {
    // The kernel's mask may be larger than cpu_set_t on very large machines.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 4) {
        cpu_set_t* set = CPU_ALLOC(size_t(cpus));
        if (!set) return 0;
        const size_t size = CPU_ALLOC_SIZE(size_t(cpus));
        CPU_ZERO_S(size, set);
        const int got = sched_getaffinity(0, size, set) == 0 ? CPU_COUNT_S(size, set) : -1;
        CPU_FREE(set);
        if (got >= 0) return got;
    }
    return 0;
}

// The cgroup v2 quota "QUOTA PERIOD" of the process's own group, in whole CPUs rounded
// up; 0 when there is none ("max") or it cannot be read.
int QuotaCount() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line, path;
    while (std::getline(groups, line))
        if (line.rfind("0::", 0) == 0) path = line.substr(3);
    if (path.empty()) return 0;
    std::ifstream max("/sys/fs/cgroup" + path + "/cpu.max");
    std::string quota;
    long long period = 0;
    if (!(max >> quota >> period) || quota == "max" || period <= 0) return 0;
    const long long q = std::strtoll(quota.c_str(), nullptr, 10);
    return q > 0 ? int((q + period - 1) / period) : 0;
}
} // namespace

int UsableCpuCount() {
    int n = AffinityCount();
    const int quota = QuotaCount();
    if (quota > 0 && (n <= 0 || quota < n)) n = quota;
    return n > 0 ? n : 1;
}
