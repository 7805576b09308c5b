// How many CPUs this process may run on: what every worker count starts from.
#pragma once

// The CPUs of the process's affinity mask (as taskset and cpusets set it), lowered to
// the CPU quota of its cgroup when that is smaller; at least 1.
int UsableCpuCount();
