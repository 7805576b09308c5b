// Bands of rows on std::thread workers; the calling thread takes the first band.
#include "document/parallel_bands.h"
#include "platform/cpu_count.h"

#include <algorithm>
#include <thread>
#include <vector>

int BandThreads() {
    return std::clamp(UsableCpuCount(), 1, 8);
}

void ForEachBand(int count, uint64_t bytesPerItem, const std::function<void(int, int)>& body) {
    if (count <= 0) return;
    constexpr uint64_t kMinBandBytes = 1u << 19;
    uint64_t total = uint64_t(count) * std::max<uint64_t>(bytesPerItem, 1);
    int bands = int(std::min<uint64_t>(uint64_t(BandThreads()), total / kMinBandBytes));
    bands = std::clamp(bands, 1, count);
    if (bands == 1) {
        body(0, count);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(size_t(bands - 1));
    auto bandStart = [&](int i) { return int(int64_t(count) * i / bands); };
    int done = 1; // bands handed out, the first being the caller's
    for (; done < bands; ++done) {
        try {
            workers.emplace_back(body, bandStart(done), bandStart(done + 1));
        } catch (...) {
            break;
        }
    }
    body(0, bandStart(1));
    // Bands no thread could take run here.
    if (done < bands) body(bandStart(done), count);
    for (std::thread& t : workers)
        t.join();
}
