// Decoding the strips or tiles of one TIFF on several threads. LZW and Deflate decode
// at a few hundred megabytes a second on one core, slower than the file arrives, and
// every chunk is independent; so each worker opens the file itself and takes chunks
// from a shared counter. The calling thread keeps the progress display and the cancel
// check, as the busy state requires.
#include "codecs/tiff_internal.h"

#include "base/global_blocks.h"
#include "platform/cpu_count.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace TiffCodec::detail {
namespace {

struct Worker {
    TIFF* tif = nullptr;
    LibraryMessages messages{};
    HGLOBAL block = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t failedChunk = UINT32_MAX;
    std::thread thread;
};

struct Shared {
    const ChunkJob* job = nullptr;
    std::atomic<uint32_t> next{0};
    std::atomic<uint64_t> rowsDone{0};
    std::atomic<bool> stop{false};
    std::atomic<unsigned> running{0};
    std::mutex mutex;
    std::condition_variable wake;
};

void Work(Shared& s, Worker& w) {
    const ChunkJob& job = *s.job;
    while (!s.stop.load(std::memory_order_relaxed)) {
        const uint32_t c = s.next.fetch_add(1);
        if (c >= job.chunks) break;
        uint32_t x0 = 0, y0, cols = job.width, rows;
        bool ok;
        if (job.tiled) {
            const uint32_t across = (job.width + job.chunkWidth - 1) / job.chunkWidth;
            x0 = (c % across) * job.chunkWidth;
            y0 = (c / across) * job.chunkHeight;
            cols = std::min(job.chunkWidth, job.width - x0);
            rows = std::min(job.chunkHeight, job.height - y0);
            const tmsize_t want = tmsize_t(job.chunkBytes);
            ok = TIFFReadEncodedTile(w.tif, c, w.buffer, want) >= want;
            if (ok) job.convert(job.context, w.buffer, x0, y0, cols, rows);
        } else if (job.place) {
            // Straight into the strip's own rows of the picture, then put in order there.
            y0 = c * job.chunkHeight;
            rows = std::min(job.chunkHeight, job.height - y0);
            uint8_t* at = job.place(job.context, y0, rows);
            ok = TIFFReadEncodedStrip(w.tif, c, at, tmsize_t(job.rowBytes * rows)) >=
                 tmsize_t(job.rowBytes * rows);
            job.settle(job.context, at, y0, rows, ok ? w.buffer : nullptr);
        } else {
            // Row by row: the handle decodes from the strip's compressed bytes into one
            // row, so no decoded strip is held beside the picture.
            y0 = c * job.chunkHeight;
            rows = std::min(job.chunkHeight, job.height - y0);
            uint32_t r = 0;
            while (r < rows && TIFFReadScanline(w.tif, w.buffer, y0 + r, 0) >= 0)
                job.convert(job.context, w.buffer, x0, y0 + r++, cols, 1);
            ok = r == rows;
        }
        if (!ok) {
            w.failedChunk = c;
            s.stop = true;
            break;
        }
        s.rowsDone.fetch_add(uint64_t(rows) * cols);
    }
    if (--s.running == 0) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.wake.notify_all();
    }
}
} // namespace

unsigned ChunkThreads(uint32_t chunks, uint64_t pixels, uint16_t compression) {
    if (compression == COMPRESSION_NONE || chunks < 4 || pixels < (uint64_t(1) << 16)) return 1;
    const unsigned cores = unsigned(UsableCpuCount());
    return std::clamp<unsigned>(std::min<unsigned>(cores, chunks / 2), 1, 8);
}

ChunkResult ReadChunks(const ChunkJob& job, unsigned threads, CodecRun* progress,
                       LibraryMessages& failure) {
    failure.text[0] = 0;
    failure.have = false;
    std::vector<std::unique_ptr<Worker>> workers;
    ChunkResult result = ChunkResult::Done;
    for (unsigned i = 0; i < threads && result == ChunkResult::Done; ++i) {
        auto w = std::make_unique<Worker>();
        w->tif = OpenTiff(job.path, "rm", w->messages);
        if (!w->tif) {
            failure = w->messages;
            result = ChunkResult::Failed;
            break;
        }
        if (job.directory != 0 && !TIFFSetDirectory(w->tif, job.directory)) {
            failure = w->messages;
            result = ChunkResult::Failed;
            workers.push_back(std::move(w)); // closed with the others
            break;
        }
        if (job.jpegToRgb) TIFFSetField(w->tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        w->buffer = static_cast<uint8_t*>(
            AllocLockedBlock(job.tiled ? job.chunkBytes : job.rowBytes, w->block));
        if (!w->buffer) result = ChunkResult::OutOfMemory;
        workers.push_back(std::move(w));
    }

    // The first step comes before any work, as on one thread.
    if (result == ChunkResult::Done && progress && !progress->Step(0, 1000))
        result = ChunkResult::Cancelled;
    if (result == ChunkResult::Done) {
        Shared s;
        s.job = &job;
        s.running = unsigned(workers.size());
        for (auto& w : workers)
            w->thread = std::thread(Work, std::ref(s), std::ref(*w));
        const uint64_t total = uint64_t(job.width) * job.height;
        bool cancelled = false;
        std::unique_lock<std::mutex> lock(s.mutex);
        while (s.running.load() > 0) {
            s.wake.wait_for(lock, std::chrono::milliseconds(20));
            if (progress && !cancelled) {
                lock.unlock();
                // Pixels, not rows: tiles finish in any order.
                if (!progress->Step(long(s.rowsDone.load() * 1000 / total), 1000)) {
                    cancelled = true;
                    s.stop = true;
                }
                lock.lock();
            }
        }
        lock.unlock();
        for (auto& w : workers)
            w->thread.join();
        if (cancelled) {
            result = ChunkResult::Cancelled;
        } else {
            // The first chunk that failed tells; every chunk before it was decoded.
            Worker* first = nullptr;
            for (auto& w : workers)
                if (w->failedChunk != UINT32_MAX && (!first || w->failedChunk < first->failedChunk))
                    first = w.get();
            if (first) {
                failure = first->messages;
                result = ChunkResult::Failed;
            }
        }
    }
    for (auto& w : workers) {
        FreeLockedBlock(w->block);
        CloseTiff(w->tif);
    }
    return result;
}

} // namespace TiffCodec::detail
