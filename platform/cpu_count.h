// How many processors this process may run on: the CPU affinity mask, which a container,
// taskset or a batch system may narrow below what the machine has, lowered to the CPU
// quota of its cgroup when that is smaller.
#pragma once

// At least 1.
int UsableCpuCount();
