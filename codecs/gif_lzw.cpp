// GIF's LZW coder. The decoder keeps the string table as prefix/suffix pairs and
// expands a code backwards into a stack; the encoder finds strings by open addressing
// in a 5003-slot table with the secondary probe 5003 - s.
#include "codecs/gif_lzw.h"

#include "codecs/codec_common.h"

#include <cstdlib>
#include <cstring>

namespace giflzw {

namespace {
// Decoder tables. The stack is filled from its end; an expansion is at most one byte
// per table entry plus the repeated first byte of the string-plus-first-byte case.
constexpr int kStackEnd = kMaxCodes + 8;
uint16_t prefixTable[kMaxCodes];
uint8_t suffixTable[kMaxCodes];
uint8_t expansionStack[kStackEnd];

// Encoder tables: code 0 marks an empty slot; the key is prefix << 8 | suffix.
uint16_t hashCode[kHashSlots];
uint32_t hashKey[kHashSlots];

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

void Decoder::Fatal(Fault f) { RaiseFatal(hook_, context_, f); }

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
    uint32_t word = uint32_t(bits_[at]) | uint32_t(bits_[at + 1]) << 8 |
                    uint32_t(bits_[at + 2]) << 16;
    int code = int((word >> (bitPos_ & 7)) & ((1u << codeSize_) - 1));
    bitPos_ += codeSize_;
    return code;
}

void Decoder::DecodeCode(int code) {
    if (code == clearCode_) {
        ResetDecoder();
        do {
            code = NextCode();
        } while (code == clearCode_);
        if (code > clearCode_) code = 0;
        previousCode_ = code;
        firstByte_ = code < colorCount_ ? code : 0;
        expansionStack[--outPos_] = uint8_t(firstByte_);
        return;
    }
    if (code == endCode_) {
        // The end code before the last pixel: the picture is incomplete.
        if (!outOfBlocks_) SkipSubBlocks(in_, hook_, context_);
        Fatal(Fault::PrematureEof);
    }
    int incoming = code;
    int pos = kStackEnd;
    if (code >= nextFree_) {
        if (code > nextFree_) {
            if (hook_) hook_(context_, Fault::CorruptCode);
            incoming = 0;
        }
        // The string-plus-first-byte case: the previous string and its own first byte.
        expansionStack[--pos] = uint8_t(firstByte_);
        code = previousCode_;
    }
    while (code >= clearCode_) {
        if (pos <= 1) Fatal(Fault::BrokenChain);
        expansionStack[--pos] = suffixTable[code];
        code = prefixTable[code];
    }
    // Raw values beyond the colours the image defines decode as 0.
    firstByte_ = code < colorCount_ ? code : 0;
    expansionStack[--pos] = uint8_t(firstByte_);
    if (nextFree_ < kMaxCodes) {
        prefixTable[nextFree_] = uint16_t(previousCode_);
        suffixTable[nextFree_] = uint8_t(firstByte_);
        ++nextFree_;
        if (nextFree_ >= limit_ && codeSize_ < 12) {
            ++codeSize_;
            limit_ <<= 1;
        }
    }
    previousCode_ = incoming;
    outPos_ = pos;
}

void Decoder::DecodePixels(uint8_t* dst, int count) {
    while (count > 0) {
        int pending = kStackEnd - outPos_;
        if (pending > 0) {
            int n = pending < count ? pending : count;
            std::memcpy(dst, expansionStack + outPos_, size_t(n));
            dst += n;
            count -= n;
            outPos_ += n;
            continue;
        }
        if (firstCall_) {
            // A stream that does not begin with a clear code is read as if it did.
            firstCall_ = false;
            DecodeCode(clearCode_);
        } else {
            DecodeCode(NextCode());
        }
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
    subBlockBytes_ = 0;
    accumulator_ = 0;
    bitCount_ = 0;
    std::memset(hashCode, 0, sizeof hashCode);
    EmitCode(clearCode_);
}

void Encoder::FlushSubBlock() {
    if (subBlockBytes_ == 0) return;
    subBlock_[0] = uint8_t(subBlockBytes_);
    size_t bytes = size_t(subBlockBytes_) + 1;
    subBlockBytes_ = 0;
    if (std::fwrite(subBlock_, 1, bytes, out_) != bytes) RaiseFatal(hook_, context_, Fault::WriteError);
}

inline void Encoder::EmitCode(int code) {
    accumulator_ |= uint32_t(code) << bitCount_;
    bitCount_ += codeSize_;
    while (bitCount_ >= 8) {
        subBlock_[1 + subBlockBytes_++] = uint8_t(accumulator_);
        if (subBlockBytes_ == 255) FlushSubBlock();
        accumulator_ >>= 8;
        bitCount_ -= 8;
    }
    if (nextFree_ > largestCode_) {
        ++codeSize_;
        largestCode_ = codeSize_ == 12 ? kMaxCodes : (1 << codeSize_) - 1;
    }
}

void Encoder::RestartTable() {
    std::memset(hashCode, 0, sizeof hashCode);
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
    int waiting = waitingCode_;
    for (; i < count; ++i) {
        int c = src[i];
        uint32_t key = uint32_t(waiting) << 8 | uint32_t(c);
        int slot = (c << 4) + waiting;
        if (slot >= kHashSlots) slot -= kHashSlots;
        if (hashCode[slot]) {
            if (hashKey[slot] == key) {
                waiting = hashCode[slot];
                continue;
            }
            int step = slot == 0 ? 1 : kHashSlots - slot;
            bool found = false;
            for (;;) {
                slot -= step;
                if (slot < 0) slot += kHashSlots;
                if (!hashCode[slot]) break;
                if (hashKey[slot] == key) {
                    found = true;
                    break;
                }
            }
            if (found) {
                waiting = hashCode[slot];
                continue;
            }
        }
        EmitCode(waiting);
        if (nextFree_ < kMaxCodes) {
            hashCode[slot] = uint16_t(nextFree_++);
            hashKey[slot] = key;
        } else {
            RestartTable();
        }
        waiting = c;
    }
    waitingCode_ = waiting;
}

void Encoder::FinishEncoder() {
    if (!firstPixel_) EmitCode(waitingCode_);
    EmitCode(endCode_);
    if (bitCount_ > 0) {
        subBlock_[1 + subBlockBytes_++] = uint8_t(accumulator_);
        if (subBlockBytes_ == 255) FlushSubBlock();
        accumulator_ = 0;
        bitCount_ = 0;
    }
    FlushSubBlock();
}

} // namespace giflzw
