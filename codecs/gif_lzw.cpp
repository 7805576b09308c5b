// GIF's LZW coder. The decoder keeps the string table as prefix/suffix pairs and
// expands a code backwards into a stack; the encoder finds its strings by open
// addressing in a hash table and packs the codes into 255-byte sub-blocks.
#include "codecs/gif_lzw.h"

#include "codecs/codec_common.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace giflzw {

namespace {
// The encoder's string table holds at most 4096 - 4 strings in 16384 slots, so a
// multiplicative hash with linear probing nearly always finds a string or its free slot
// at the first probe; a table of 5003 slots with the classic (suffix << 4) + prefix hash
// needs about two probes a pixel, and its unpredictable probe loops made encoding half
// as fast. Which slot holds a string is invisible in the output: the codes, their sizes
// and the clear codes are the same.
constexpr int kSlotShift = 32 - 14;
static_assert(Encoder::kStringSlots == 1 << 14);
constexpr uint32_t kCodeMask = kMaxCodes - 1;

inline uint32_t FirstSlot(uint32_t key) {
    return (key * 0x9E3779B1u) >> kSlotShift;
}

[[noreturn]] void RaiseFatal(FaultHook hook, void* context, Fault f) {
    if (hook) hook(context, f);
    // A hook must not return from a fatal fault; unwind as the codecs do if it did.
    throw CodecAbort{};
}
} // namespace

// --- Decoder -----------------------------------------------------------------------

int Decoder::ReadSubBlock(FILE* in, uint8_t* buffer, FaultHook hook, void* context) {
    int count = std::getc(in);
    if (count == EOF) RaiseFatal(hook, context, Fault::PrematureEof);
    if (count > 0 && std::fread(buffer, 1, size_t(count), in) != size_t(count))
        RaiseFatal(hook, context, Fault::PrematureEof);
    return count;
}

void Decoder::SkipSubBlocks(FILE* in, FaultHook hook, void* context) {
    uint8_t scratch[256];
    while (ReadSubBlock(in, scratch, hook, context) != 0) {
    }
}

void Decoder::Fatal(Fault f) {
    RaiseFatal(hook_, context_, f);
}

void Decoder::Start(FILE* in, int inputCodeSize, int colorCount, FaultHook hook, void* context) {
    in_ = in;
    hook_ = hook;
    context_ = context;
    inputCodeSize_ = inputCodeSize;
    clearCode_ = 1 << inputCodeSize;
    endCode_ = clearCode_ + 1;
    colorCount_ = colorCount < 1 ? 1 : (colorCount > 256 ? 256 : colorCount);
    std::memset(bits_, 0, sizeof bits_);
    bytesInBuffer_ = 2;
    validBits_ = 0;
    bitPos_ = 0;
    outOfBlocks_ = false;
    firstCall_ = true;
    previousCode_ = firstByte_ = 0;
    for (int i = 0; i < clearCode_ + 2; ++i)
        length_[i] = 1;
    ResetDecoder();
}

void Decoder::ResetDecoder() {
    codeSize_ = inputCodeSize_ + 1;
    limit_ = clearCode_ * 2;
    nextFree_ = clearCode_ + 2;
    outPos_ = kStackEnd;
}

int Decoder::NextCode() {
    // Reload until the code fits: 1-byte sub-blocks give fewer bits than a wide code
    // needs, so one reload is not always enough. The 2 carried bytes always hold the
    // bits not yet used (fewer than one code, at most 11).
    while (bitPos_ + codeSize_ > validBits_) {
        if (outOfBlocks_) return endCode_;
        bits_[0] = bits_[bytesInBuffer_ - 2];
        bits_[1] = bits_[bytesInBuffer_ - 1];
        int count = ReadSubBlock(in_, bits_ + 2, hook_, context_);
        if (count == 0) {
            outOfBlocks_ = true;
            return endCode_;
        }
        bitPos_ = bitPos_ - validBits_ + 16;
        bytesInBuffer_ = count + 2;
        validBits_ = 8 * bytesInBuffer_;
        bits_[bytesInBuffer_] = 0; // slack for the 3-byte fetch
        bits_[bytesInBuffer_ + 1] = 0;
    }
    int at = bitPos_ >> 3;
    uint32_t word =
        uint32_t(bits_[at]) | uint32_t(bits_[at + 1]) << 8 | uint32_t(bits_[at + 2]) << 16;
    int code = int((word >> (bitPos_ & 7)) & ((1u << codeSize_) - 1));
    bitPos_ += codeSize_;
    return code;
}

int Decoder::DecodeCode(int code, uint8_t* dst, int room) {
    if (code == clearCode_) {
        ResetDecoder();
        do {
            code = NextCode();
        } while (code == clearCode_);
        if (code > clearCode_) code = 0;
        previousCode_ = code;
        firstByte_ = code < colorCount_ ? code : 0;
        dst[0] = uint8_t(firstByte_);
        return 1;
    }
    if (code == endCode_) {
        // The end code before the last pixel: the picture is incomplete.
        if (!outOfBlocks_) SkipSubBlocks(in_, hook_, context_);
        Fatal(Fault::PrematureEof);
    }
    int incoming = code;
    bool repeat = false;
    if (code >= nextFree_) {
        if (code > nextFree_) {
            if (hook_) hook_(context_, Fault::CorruptCode);
            incoming = 0;
        }
        // The string-plus-first-byte case: the previous string and its own first byte.
        repeat = true;
        code = previousCode_;
    }
    int length = length_[code] + (repeat ? 1 : 0);
    if (length > kStackEnd) Fatal(Fault::BrokenChain);
    // A string that fits goes straight to the pixels, a longer one to the stack.
    bool direct = length <= room;
    uint8_t* end = direct ? dst + length : stack_ + kStackEnd;
    uint8_t* const start = end - length;
    uint8_t* p = end;
    if (repeat) *--p = uint8_t(firstByte_);
    while (code >= clearCode_) {
        if (p == start + 1) Fatal(Fault::BrokenChain);
        *--p = suffix_[code];
        code = prefix_[code];
    }
    if (p != start + 1) Fatal(Fault::BrokenChain);
    // Raw values beyond the colours the image defines decode as 0.
    firstByte_ = code < colorCount_ ? code : 0;
    *--p = uint8_t(firstByte_);
    if (nextFree_ < kMaxCodes) {
        prefix_[nextFree_] = uint16_t(previousCode_);
        suffix_[nextFree_] = uint8_t(firstByte_);
        length_[nextFree_] = uint16_t(length_[previousCode_] + 1);
        ++nextFree_;
        if (nextFree_ >= limit_ && codeSize_ < 12) {
            ++codeSize_;
            limit_ <<= 1;
        }
    }
    previousCode_ = incoming;
    if (direct) return length;
    outPos_ = int(start - stack_);
    return 0;
}

void Decoder::DecodePixels(uint8_t* dst, int count) {
    while (count > 0) {
        int pending = kStackEnd - outPos_;
        if (pending > 0) {
            int n = pending < count ? pending : count;
            std::memcpy(dst, stack_ + outPos_, size_t(n));
            dst += n;
            count -= n;
            outPos_ += n;
            continue;
        }
        int code =
            clearCode_; // a stream that does not begin with a clear code is read as if it did
        if (firstCall_)
            firstCall_ = false;
        else
            code = NextCode();
        int n = DecodeCode(code, dst, count);
        dst += n;
        count -= n;
    }
}

// --- Encoder -----------------------------------------------------------------------

void Encoder::StartEncoder(FILE* out, int initialCodeSize, FaultHook hook, void* context) {
    out_ = out;
    hook_ = hook;
    context_ = context;
    initialCodeSize_ = codeSize_ = initialCodeSize;
    largestCode_ = (1 << initialCodeSize) - 1;
    clearCode_ = 1 << (initialCodeSize - 1);
    endCode_ = clearCode_ + 1;
    nextFree_ = clearCode_ + 2;
    firstPixel_ = true;
    waitingCode_ = 0;
    pending_ = 0;
    accumulator_ = 0;
    bitCount_ = 0;
    std::memset(slots_, 0, sizeof slots_);
    EmitCode(clearCode_);
}

void Encoder::FlushSubBlocks(bool all) {
    // Whole 255-byte sub-blocks, and at the end the short last one.
    uint8_t staged[kCodeBuffer / 255 * 256 + 256];
    size_t n = 0;
    int at = 0;
    while (pending_ - at >= 255 || (all && pending_ > at)) {
        int count = std::min(255, pending_ - at);
        staged[n++] = uint8_t(count);
        std::memcpy(staged + n, codeBytes_ + at, size_t(count));
        n += size_t(count);
        at += count;
    }
    std::memmove(codeBytes_, codeBytes_ + at, size_t(pending_ - at));
    pending_ -= at;
    if (n && std::fwrite(staged, 1, n, out_) != n) RaiseFatal(hook_, context_, Fault::WriteError);
}

// Appends a code of the current size; whole bytes go to the code buffer at once (the
// buffer has 8 bytes of slack for the 8-byte store).
inline void Encoder::PutBits(int code) {
    accumulator_ |= uint64_t(code) << bitCount_;
    bitCount_ += codeSize_;
    std::memcpy(codeBytes_ + pending_, &accumulator_, 8);
    int whole = bitCount_ >> 3;
    pending_ += whole;
    accumulator_ >>= 8 * whole;
    bitCount_ &= 7;
    if (pending_ >= kCodeBuffer) FlushSubBlocks(false);
}

void Encoder::EmitCode(int code) {
    PutBits(code);
    if (nextFree_ > largestCode_) {
        ++codeSize_;
        largestCode_ = codeSize_ == 12 ? kMaxCodes : (1 << codeSize_) - 1;
    }
}

void Encoder::RestartTable() {
    std::memset(slots_, 0, sizeof slots_);
    nextFree_ = clearCode_ + 2;
    EmitCode(clearCode_);
    codeSize_ = initialCodeSize_;
    largestCode_ = (1 << codeSize_) - 1;
}

void Encoder::EncodePixels(const uint8_t* src, int count) {
    if (count <= 0) return;
    int i = 0;
    if (firstPixel_) {
        waitingCode_ = src[0];
        firstPixel_ = false;
        i = 1;
    }
    // The loop works on copies of the state so that they stay in registers.
    uint32_t waiting = uint32_t(waitingCode_);
    uint64_t acc = accumulator_;
    int bits = bitCount_, pending = pending_;
    int size = codeSize_, largest = largestCode_, nextFree = nextFree_;
    uint8_t* const bytes = codeBytes_;
    uint32_t* const table = slots_;
    auto store = [&] {
        accumulator_ = acc;
        bitCount_ = bits;
        pending_ = pending;
        codeSize_ = size;
        largestCode_ = largest;
        nextFree_ = nextFree;
    };
    auto load = [&] {
        acc = accumulator_;
        bits = bitCount_;
        pending = pending_;
        size = codeSize_;
        largest = largestCode_;
        nextFree = nextFree_;
    };
    for (; i < count; ++i) {
        uint32_t c = src[i];
        uint32_t key = waiting << 8 | c;
        uint32_t wanted = key << 12;
        uint32_t slot = FirstSlot(key);
        uint32_t entry = table[slot];
        while (entry && (entry & ~kCodeMask) != wanted) {
            slot = (slot + 1) & (kStringSlots - 1);
            entry = table[slot];
        }
        if (entry) { // the string is known: extend it
            waiting = entry & kCodeMask;
            continue;
        }
        // EmitCode(waiting), inline.
        acc |= uint64_t(waiting) << bits;
        bits += size;
        std::memcpy(bytes + pending, &acc, 8);
        int whole = bits >> 3;
        pending += whole;
        acc >>= 8 * whole;
        bits &= 7;
        if (pending >= kCodeBuffer) {
            store();
            FlushSubBlocks(false);
            load();
        }
        if (nextFree > largest) {
            ++size;
            largest = size == 12 ? kMaxCodes : (1 << size) - 1;
        }
        if (nextFree < kMaxCodes) {
            table[slot] = wanted | uint32_t(nextFree++);
        } else {
            store();
            RestartTable();
            load();
        }
        waiting = c;
    }
    store();
    waitingCode_ = int(waiting);
}

void Encoder::FinishEncoder() {
    if (!firstPixel_) EmitCode(waitingCode_);
    EmitCode(endCode_);
    if (bitCount_ > 0) codeBytes_[pending_++] = uint8_t(accumulator_);
    accumulator_ = 0;
    bitCount_ = 0;
    FlushSubBlocks(true);
}

} // namespace giflzw
