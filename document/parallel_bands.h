// Work on the rows of a picture split over the machine's cores. Only for work whose result
// does not depend on the order of rows: every band writes its own rows.
#pragma once
#include <cstdint>
#include <functional>

// Calls body(first, last) for bands [first, last) covering [0, count). Small jobs (under
// about a megabyte) run in one call on the calling thread; so does everything when no
// thread can be started.
void ForEachBand(int count, uint64_t bytesPerItem, const std::function<void(int, int)>& body);
// The number of threads ForEachBand uses at most: the cores of the process's CPU
// affinity, up to 8.
int BandThreads();
