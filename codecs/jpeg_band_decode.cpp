// The bands of a JPEG file decoded on worker threads. Each worker takes bands from a
// shared counter and decodes each through its own decompressor reading the band's
// pieces from memory; the calling thread shows the progress and checks for a cancel.
#include "codecs/jpeg_band_decode.h"

#include "document/codec_run.h"
#include "document/dib_image.h"
#include "platform/cpu_count.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <sys/types.h>
#include <system_error>
#include <thread>

namespace JpegCodec::detail {
namespace {

constexpr uint64_t kBandPixels = uint64_t(1) << 18;
constexpr int kMaxBands = 32;
// What a band's decoder may take per column of output: its sample rows (the context rows
// of every component, the upsampled and converted rows) and our scratch strip, with room.
constexpr uint64_t kBandWorkBytesPerColumn = 4 * 64;

struct Shared {
    const RestartLayout* layout = nullptr;
    const std::vector<RestartBand>* bands = nullptr;
    const uint8_t* file = nullptr;
    const jpeg_decompress_struct* whole = nullptr; // the reader's decompressor: its settings
    uint8_t* top = nullptr;
    uint64_t stride = 0;
    bool cmykGrey = false;
    long memoryPerBand = 0;
    std::atomic<size_t> next{0};
    std::atomic<uint64_t> rowsDone{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    std::atomic<unsigned> running{0};
    std::mutex mutex;
    std::condition_variable wake;
};

// One band's decode. Plain data only: the library's callbacks longjmp back to RunBand.
struct BandState {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_source_mgr source;
    const BandPiece* pieces;
    size_t pieceCount, nextPiece;
    Shared* shared;
    const RestartBand* band;
    bool created;
};
BandState& State(j_common_ptr c) {
    return *static_cast<BandState*>(c->client_data);
}

void BandErrorExit(j_common_ptr c) {
    std::longjmp(State(c).err.jump, 1);
}
// Any warning ends the band: the file is decoded whole, where the warning is shown.
void BandMessage(j_common_ptr c, int level) {
    if (level < 0) std::longjmp(State(c).err.jump, 1);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr c) {
    BandState& s = State(reinterpret_cast<j_common_ptr>(c));
    if (s.nextPiece == s.pieceCount) {
        WARNMS(c, JWRN_JPEG_EOF); // does not return
        return FALSE;
    }
    const BandPiece& p = s.pieces[s.nextPiece++];
    s.source.next_input_byte = p.data;
    s.source.bytes_in_buffer = p.size;
    return TRUE;
}
void SkipInput(j_decompress_ptr c, long count) {
    jpeg_source_mgr& src = *c->src;
    while (count > 0 && size_t(count) > src.bytes_in_buffer) {
        count -= long(src.bytes_in_buffer);
        src.bytes_in_buffer = 0;
        FillInput(c);
    }
    if (count > 0) {
        src.next_input_byte += count;
        src.bytes_in_buffer -= size_t(count);
    }
}

[[noreturn]] void Fail(BandState& s) {
    std::longjmp(s.err.jump, 1);
}

// Everything the library does for one band: its header, the reader's settings, then the
// rows, the band's own into the picture and those of its context into a scratch strip.
void BandBody(BandState& s) {
    j_decompress_ptr c = &s.cinfo;
    const Shared& sh = *s.shared;
    const jpeg_decompress_struct& whole = *sh.whole;
    const RestartLayout& layout = *sh.layout;
    const RestartBand& band = *s.band;
    c->client_data = &s;
    c->err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = BandErrorExit;
    s.err.pub.emit_message = BandMessage;
    jpeg_create_decompress(c);
    s.created = true;
    c->mem->max_memory_to_use = sh.memoryPerBand;
    s.source = jpeg_source_mgr{};
    s.source.init_source = InitSource;
    s.source.fill_input_buffer = FillInput;
    s.source.skip_input_data = SkipInput;
    s.source.resync_to_restart = jpeg_resync_to_restart;
    s.source.term_source = TermSource;
    c->src = &s.source;
    jpeg_read_header(c, TRUE);
    c->jpeg_color_space = whole.jpeg_color_space;
    c->out_color_space = whole.out_color_space;
    c->scale_num = whole.scale_num;
    c->scale_denom = whole.scale_denom;
    c->output_gamma = whole.output_gamma;
    c->do_fancy_upsampling = whole.do_fancy_upsampling;
    c->do_block_smoothing = whole.do_block_smoothing;
    c->dct_method = whole.dct_method;
    c->quantize_colors = FALSE;
    jpeg_start_decompress(c);

    // Output rows of one MCU row, the same in the band as in the whole picture.
    const int rowsPerMcuRow = whole.max_v_samp_factor * whole.min_DCT_scaled_size;
    const int wholeHeight = int(whole.output_height);
    auto row = [&](int mcuRow) {
        return mcuRow == layout.mcuRows ? wholeHeight : mcuRow * rowsPerMcuRow;
    };
    const int first = row(band.decodedFirst), ownFirst = row(band.ownFirst);
    const int ownEnd = row(band.ownEnd), end = row(band.decodedEnd);
    if (c->output_width != whole.output_width || int(c->output_height) != end - first ||
        c->out_color_components != whole.out_color_components ||
        c->saw_Adobe_marker != whole.saw_Adobe_marker)
        Fail(s);
    const RowTarget target = MakeRowTarget(c, sh.top, sh.stride, sh.cmykGrey);
    JSAMPARRAY scratch =
        (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                c->output_width * JDIMENSION(c->output_components), kStripRows);
    while (c->output_scanline < c->output_height) {
        if (s.shared->stop.load(std::memory_order_relaxed)) Fail(s);
        const int y = first + int(c->output_scanline);
        JDIMENSION got;
        if (y < ownFirst) {
            got = jpeg_read_scanlines(c, scratch, JDIMENSION(std::min(kStripRows, ownFirst - y)));
        } else if (y < ownEnd) {
            got = ReadRowsInto(c, target, y, std::min(kStripRows, ownEnd - y));
            s.shared->rowsDone.fetch_add(got, std::memory_order_relaxed);
        } else {
            got = jpeg_read_scanlines(c, scratch, JDIMENSION(std::min(kStripRows, end - y)));
        }
        if (got == 0) Fail(s);
    }
    // To the band's end marker, so that bytes left over in its last interval warn.
    jpeg_finish_decompress(c);
}

bool RunBand(BandState& s) {
    if (setjmp(s.err.jump)) return false;
    BandBody(s);
    return true;
}

void Work(Shared& s) {
    try {
        auto state = std::make_unique<BandState>();
        std::vector<uint8_t> header;
        std::vector<BandPiece> pieces;
        while (!s.stop.load()) {
            const size_t b = s.next.fetch_add(1);
            if (b >= s.bands->size()) break;
            const RestartBand& band = (*s.bands)[b];
            BandFile(*s.layout, s.file, band, header, pieces);
            *state = BandState{};
            state->pieces = pieces.data();
            state->pieceCount = pieces.size();
            state->shared = &s;
            state->band = &band;
            const bool ok = RunBand(*state);
            if (state->created) jpeg_destroy_decompress(&state->cinfo);
            if (!ok) {
                s.failed = true;
                s.stop = true;
            }
        }
    } catch (const std::bad_alloc&) {
        s.failed = true;
        s.stop = true;
    }
    if (--s.running == 0) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.wake.notify_all();
    }
}

// Whether any component is upsampled vertically by the triangle filter, which reads the
// rows above and below.
bool NeedsContext(const jpeg_decompress_struct& c) {
    if (!c.do_fancy_upsampling) return false;
    for (int i = 0; i < c.num_components; ++i)
        if (c.comp_info[i].v_samp_factor != c.max_v_samp_factor) return true;
    return false;
}

// The file's bytes from `start` to its end, at most `limit` of them, into a buffer left
// uninitialised (the read fills it); `size` is their count.
bool ReadFrom(FILE* file, long long start, uint64_t limit, std::unique_ptr<uint8_t[]>& bytes,
              size_t& size) {
    const off_t here = ftello(file);
    if (here < 0 || start < 0) return false;
    bool ok = fseeko(file, 0, SEEK_END) == 0;
    const off_t end = ok ? ftello(file) : -1;
    ok = ok && end > start && uint64_t(end - start) <= limit;
    size = ok ? size_t(end - start) : 0;
    if (ok) bytes.reset(new (std::nothrow) uint8_t[size]);
    ok = ok && bytes && fseeko(file, off_t(start), SEEK_SET) == 0 &&
         std::fread(bytes.get(), 1, size, file) == size;
    // The library's source reads on from where it stopped.
    if (fseeko(file, here, SEEK_SET) != 0) ok = false;
    if (!ok) {
        bytes.reset();
        size = 0;
    }
    return ok;
}

} // namespace

int BandsWorthIt(uint64_t pixels, int cores) {
    return int(std::min<uint64_t>({pixels / kBandPixels, uint64_t(std::max(cores, 1)),
                                   uint64_t(kMaxBands)}));
}

bool BandDecode::Plan(const jpeg_decompress_struct& c, FILE* file, long long start,
                      uint64_t memory, int threads) {
    Release();
    if (c.quantize_colors || c.progressive_mode || c.arith_code || c.restart_interval == 0 ||
        c.comps_in_scan != c.num_components || c.raw_data_out || c.buffered_image)
        return false;
    if (c.out_color_space != JCS_EXT_BGR && c.out_color_space != JCS_GRAYSCALE &&
        c.out_color_space != JCS_CMYK)
        return false;
    const int cores = threads > 0 ? std::min(threads, UsableCpuCount()) : UsableCpuCount();
    const int wanted = BandsWorthIt(uint64_t(c.image_width) * c.image_height, cores);
    if (wanted < 2) return false;
    // The file's bytes stay beside the picture while the bands decode: at most a quarter
    // of what the library may still take.
    if (!ReadFrom(file, start, memory / 4, bytes, byteCount)) return false;
    std::optional<RestartLayout> found = FindRestartIntervals(bytes.get(), byteCount);
    // The library must have read the same frame from the same header.
    if (!found || uint64_t(found->width) != c.image_width ||
        uint64_t(found->height) != c.image_height ||
        unsigned(found->restartInterval) != c.restart_interval ||
        JDIMENSION(found->mcuRows) != c.total_iMCU_rows) {
        Release();
        return false;
    }
    layout = std::move(*found);
    // Each band's decoder keeps a few dozen rows of samples of its own: as many bands as
    // the library's memory holds.
    const uint64_t perBand = uint64_t(c.output_width) * kBandWorkBytesPerColumn + 65536;
    const uint64_t fit = (memory - byteCount) / perBand;
    bands = PlanRestartBands(layout, int(std::min<uint64_t>(uint64_t(wanted), fit)), NeedsContext(c));
    if (bands.size() < 2) {
        Release();
        return false;
    }
    memoryPerBand = long((memory - byteCount) / bands.size());
    return true;
}

void BandDecode::Release() {
    bytes.reset();
    byteCount = 0;
    bands.clear();
    layout = RestartLayout{};
}

BandDecode::Result BandDecode::Run(const jpeg_decompress_struct& c, DIBImage& image,
                                   bool cmykGrey, CodecRun* progress, int& lastShown) {
    Shared s;
    s.layout = &layout;
    s.bands = &bands;
    s.file = bytes.get();
    s.whole = &c;
    s.stride = image.RowBytes();
    s.top = image.BitsPtr() + uint64_t(image.Height() - 1) * s.stride;
    s.cmykGrey = cmykGrey;
    s.memoryPerBand = memoryPerBand;
    std::vector<std::thread> threads;
    const size_t count = bands.size();
    {
        std::lock_guard<std::mutex> lock(s.mutex); // no worker ends before all are counted
        for (size_t i = 0; i < count; ++i) {
            try {
                ++s.running;
                threads.emplace_back(Work, std::ref(s));
            } catch (const std::system_error&) {
                --s.running; // the threads already running take every band
                break;
            }
        }
    }
    if (threads.empty()) return Result::Failed;
    const uint64_t total = c.output_height;
    bool cancelled = false;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        while (s.running.load() > 0) {
            s.wake.wait_for(lock, std::chrono::milliseconds(20));
            if (!progress || cancelled) continue;
            lock.unlock();
            const int percent = int(s.rowsDone.load() * 100 / std::max<uint64_t>(total, 1));
            const bool go =
                percent - lastShown > 16 ? progress->Step(percent, 100) : progress->Poll();
            if (go && percent - lastShown > 16) lastShown = percent;
            if (!go) {
                cancelled = true;
                s.stop = true;
            }
            lock.lock();
        }
    }
    for (std::thread& t : threads)
        t.join();
    if (cancelled) return Result::Cancelled;
    return s.failed ? Result::Failed : Result::Done;
}

} // namespace JpegCodec::detail
