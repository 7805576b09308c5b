// The variable-length LZW coder of GIF image data, both directions.
//
// The decoder reads data sub-blocks from a stream and hands out pixels; the encoder
// takes pixels and writes data sub-blocks. Code sizes grow from minimum code size + 1
// to 12 bits; the encoder emits a clear code only when all 4096 codes are in use.
// Each coder holds its own tables, so coders of different images do not share state.
//
// Problems are reported through a fault hook. For the fatal faults the hook must not
// return (the GIF codec unwinds to its entry point); for a corrupt code it may return,
// and decoding goes on as if the code had been 0.
#pragma once
#include <cstdint>
#include <cstdio>

namespace giflzw {

enum class Fault {
    PrematureEof, // short sub-block, or the end code before the last pixel (fatal)
    CorruptCode,  // a code beyond the next free table entry (may continue)
    BrokenChain,  // an expansion longer than any the table can hold (fatal)
    WriteError,   // a short write of a sub-block (fatal)
};
using FaultHook = void (*)(void* context, Fault fault);

constexpr int kMaxCodes = 4096;

class Decoder {
  public:
    // Sets the decoder up for one image: minimum code size 2..11 (checked by the caller),
    // the stream positioned at the first data sub-block, and the number of colours the
    // image defines (raw values at or above it decode as 0).
    void Start(FILE* in, int inputCodeSize, int colorCount, FaultHook hook, void* context);
    // Delivers the next `count` pixels in file order.
    void DecodePixels(uint8_t* dst, int count);
    // Reads one sub-block into `buffer` (at least 255 bytes): its count, 0 at the end.
    static int ReadSubBlock(FILE* in, uint8_t* buffer, FaultHook hook, void* context);
    static void SkipSubBlocks(FILE* in, FaultHook hook, void* context);

  private:
    void ResetDecoder();
    int NextCode();
    // Expands `code` and adds the table entry it defines. A string of at most `room`
    // bytes goes to dst and its length is returned; a longer one is left in the stack
    // (pending pixels [outPos_, end)) and 0 is returned.
    int DecodeCode(int code, uint8_t* dst, int room);
    [[noreturn]] void Fatal(Fault f);

    FILE* in_ = nullptr;
    FaultHook hook_ = nullptr;
    void* context_ = nullptr;
    int inputCodeSize_ = 0, clearCode_ = 0, endCode_ = 0;
    int codeSize_ = 0, limit_ = 0, nextFree_ = 0;
    int previousCode_ = 0, firstByte_ = 0;
    int colorCount_ = 256;
    bool firstCall_ = true;
    bool outOfBlocks_ = false;
    // Bit buffer: 2 carried bytes, one sub-block, 2 slack bytes the 3-byte fetch may touch.
    uint8_t bits_[2 + 255 + 3] = {};
    int bytesInBuffer_ = 2, validBits_ = 0, bitPos_ = 0;
    // The pending part of the last expansion: [outPos_, kStackEnd) of the stack table.
    int outPos_ = 0;

    // The string table as prefix/suffix pairs with each code's string length. A string
    // is written backwards from its last byte, into the pixels when it fits, else into
    // the stack (filled from its end); an expansion is at most one byte per table entry
    // plus the repeated first byte of the string-plus-first-byte case.
    static constexpr int kStackEnd = kMaxCodes + 8;
    uint16_t prefix_[kMaxCodes] = {};
    uint8_t suffix_[kMaxCodes] = {};
    uint8_t stack_[kStackEnd] = {};
    uint16_t length_[kMaxCodes] = {};
};

class Encoder {
  public:
    // Starts a data stream with `initialCodeSize` = minimum code size + 1 and emits the
    // first clear code.
    void StartEncoder(FILE* out, int initialCodeSize, FaultHook hook, void* context);
    // Feeds `count` pixels; every value must be below 2^(initialCodeSize - 1).
    void EncodePixels(const uint8_t* src, int count);
    // Emits the last string and the end code and flushes the last sub-block (the
    // terminating zero-length sub-block is the caller's).
    void FinishEncoder();

    static constexpr int kStringSlots = 16384;

  private:
    static constexpr int kCodeBuffer = 255 * 64;

    void EmitCode(int code);
    void PutBits(int code);
    void RestartTable();
    // Writes the buffered bytes as 255-byte sub-blocks; `all` also writes the short rest.
    void FlushSubBlocks(bool all);

    FILE* out_ = nullptr;
    FaultHook hook_ = nullptr;
    void* context_ = nullptr;
    int initialCodeSize_ = 0, codeSize_ = 0, largestCode_ = 0;
    int clearCode_ = 0, endCode_ = 0, nextFree_ = 0;
    int waitingCode_ = 0;
    bool firstPixel_ = true;
    uint64_t accumulator_ = 0;
    int bitCount_ = 0;
    // Code bytes not yet written; they leave in 255-byte sub-blocks.
    uint8_t codeBytes_[kCodeBuffer + 16] = {};
    int pending_ = 0;
    // The string table: one word per slot, (prefix << 8 | suffix) << 12 | code, 0 for
    // an empty slot (codes start above the end code).
    uint32_t slots_[kStringSlots] = {};
};

} // namespace giflzw
