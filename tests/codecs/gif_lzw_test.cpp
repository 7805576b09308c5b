// The LZW coder on its own: round trips at every code size, the code stream the encoder
// writes (clear codes exactly when the table is full), byte for byte the classic one.
#include "codecs/gif_lzw.h"
#include "gif_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace giftest;

namespace {

// Both coders get this as their fault handler. The throw keeps its promise not to return: a fault
// ends the test there instead of letting the coder go on with a damaged stream.
[[noreturn]] void Fail(void*, giflzw::Fault f) {
    ADD_FAILURE() << "fault " << int(f);
    throw CodecAbort{};
}

// Gives the encoder the pixels in pieces of chunk values, the last one shorter, and returns the
// sub-blocks with their terminator. The encoder is told the width of the first code, one bit more
// than the minimum code size: 3 bits for size 2.
Bytes Encode(const Bytes& pixels, int minCodeSize, size_t chunk) {
    FILE* f = std::tmpfile();
    giflzw::Encoder encoder;
    encoder.StartEncoder(f, minCodeSize + 1, Fail, nullptr);
    for (size_t at = 0; at < pixels.size(); at += chunk)
        encoder.EncodePixels(pixels.data() + at, int(std::min(chunk, pixels.size() - at)));
    encoder.FinishEncoder();
    // The encoder stops after its last data sub-block. The zero length that closes the data is
    // written here, and UnpackCodes and the byte comparisons count on it.
    std::fputc(0, f);
    long size = std::ftell(f);
    std::rewind(f);
    Bytes out(static_cast<size_t>(size));
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
    std::fclose(f);
    return out;
}

// The decoder has to be told how many pixels to deliver, so count must be the number that was
// encoded. Strings that cross a chunk border must carry over from one call to the next.
Bytes Decode(const Bytes& blocks, int minCodeSize, size_t count, size_t chunk) {
    FILE* f = std::tmpfile();
    std::fwrite(blocks.data(), 1, blocks.size(), f);
    std::rewind(f);
    giflzw::Decoder decoder;
    decoder.Start(f, minCodeSize, 256, Fail, nullptr);
    Bytes out(count);
    for (size_t at = 0; at < count; at += chunk)
        decoder.DecodePixels(out.data() + at, int(std::min(chunk, count - at)));
    std::fclose(f);
    return out;
}

// The codes of a data stream, read with the decoder's code-size rule, up to the end code.
std::vector<int> UnpackCodes(const Bytes& blocks, int minCodeSize) {
    // The sub-blocks are joined first because a code may begin in one and end in the next. Each
    // length byte must be followed by that many bytes; a zero length ends the walk.
    Bytes data;
    for (size_t p = 0; p < blocks.size() && blocks[p]; p += blocks[p] + 1u)
        data.insert(data.end(), blocks.begin() + long(p + 1),
                    blocks.begin() + long(p + 1 + blocks[p]));
    std::vector<int> codes;
    int clear = 1 << minCodeSize, size = minCodeSize + 1, nextFree = clear + 2;
    // The first code after a clear has no string before it to extend, so it defines nothing and
    // must not move nextFree.
    bool afterClear = true;
    size_t bit = 0;
    while (bit + size_t(size) <= data.size() * 8) {
        int code = 0;
        for (int i = 0; i < size; ++i, ++bit)
            code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        codes.push_back(code);
        if (code == clear + 1) break;
        if (code == clear) {
            size = minCodeSize + 1;
            nextFree = clear + 2;
            afterClear = true;
        } else if (afterClear) {
            afterClear = false;
        } else if (nextFree < 4096 && ++nextFree == (1 << size) && size < 12) {
            // For minimum size 2, nextFree starts at 6. In the codes 4 1 2 3 the 1 defines
            // nothing, the 2 makes it 7 and the 3 makes it 8, which no longer fits 3 bits, so the
            // next code is read with 4. Width stops at 12.
            ++size;
        }
    }
    return codes;
}

// The encoder exactly as the format's classic description gives it: a 5003-slot table
// with the (c << 4) + prefix hash and the secondary probe 5003 - s, codes packed byte by
// byte into 255-byte sub-blocks. Ours keeps its strings differently and must write the
// very same bytes.
Bytes ReferenceEncode(const Bytes& pixels, int initialCodeSize) {
    // At least one pixel is needed, since the first is read before the loop. A zero in the code
    // table marks a free slot, which works because defined codes start at clear + 2.
    Bytes out, block;
    std::vector<int> code(5003), prefix(5003), suffix(5003);
    int size = initialCodeSize, largest = (1 << size) - 1;
    int clear = 1 << (initialCodeSize - 1), end = clear + 1, nextFree = clear + 2;
    uint32_t acc = 0;
    int bits = 0;
    auto flush = [&] {
        if (block.empty()) return;
        out.push_back(uint8_t(block.size()));
        out.insert(out.end(), block.begin(), block.end());
        block.clear();
    };
    // The width is tested after a code is written and before the caller defines its string, so a
    // new width applies from the next code on. Fewer than 8 bits are left over between calls; with
    // 12 more they fit the accumulator easily.
    auto emit = [&](int c) {
        acc |= uint32_t(c) << bits;
        bits += size;
        while (bits >= 8) {
            block.push_back(uint8_t(acc));
            if (block.size() == 255) flush();
            acc >>= 8;
            bits -= 8;
        }
        if (nextFree > largest) {
            ++size;
            // nextFree never passes 4096, so this limit keeps the width at 12 once it is reached.
            largest = size == 12 ? 4096 : (1 << size) - 1;
        }
    };
    emit(clear);
    int waiting = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        int c = pixels[i];
        // The largest sum is 255 * 16 + 4095 = 8175, less than twice 5003, so one subtraction
        // brings it into the table.
        int s = (c << 4) + waiting;
        if (s >= 5003) s -= 5003;
        bool found = false;
        if (code[size_t(s)]) {
            if (prefix[size_t(s)] == waiting && suffix[size_t(s)] == c) {
                found = true;
            } else {
                // A step of 5003 from slot 0 would land on slot 0 again for ever, hence the 1. As
                // 5003 is prime and at most 4090 slots are in use, the probe always reaches a free
                // slot or the string.
                int d = s == 0 ? 1 : 5003 - s;
                for (;;) {
                    s -= d;
                    if (s < 0) s += 5003;
                    if (!code[size_t(s)]) break;
                    if (prefix[size_t(s)] == waiting && suffix[size_t(s)] == c) {
                        found = true;
                        break;
                    }
                }
            }
        }
        if (found) {
            waiting = code[size_t(s)];
            continue;
        }
        // The string with c added is unknown: the part matched so far goes out, and s now points
        // at the free slot where the longer string is stored.
        emit(waiting);
        if (nextFree < 4096) {
            code[size_t(s)] = nextFree++;
            prefix[size_t(s)] = waiting;
            suffix[size_t(s)] = c;
        } else {
            // Clearing the codes alone frees every slot. The clear code must still go out at the
            // old width, because the decoder narrows only after reading it; size is therefore
            // reset after emit.
            std::fill(code.begin(), code.end(), 0);
            nextFree = clear + 2;
            emit(clear);
            size = initialCodeSize;
            largest = (1 << size) - 1;
        }
        waiting = c;
    }
    emit(waiting);
    emit(end);
    // Leftover bits go out as a last byte padded with zeros. The flush below skips an empty block,
    // so a stream that just filled 255 bytes gets no early zero length.
    if (bits > 0) {
        block.push_back(uint8_t(acc));
        if (block.size() == 255) flush();
    }
    flush();
    out.push_back(0);
    return out;
}

} // namespace

// Each picture is encoded in pieces of 613 pixels and in one call; both must give the reference
// bytes, so the chunking leaves no trace. The fixed seed makes the pictures the same on every run.
TEST(GifLzw, WritesWhatTheClassicEncoderWrites) {
    std::mt19937 random(17);
    for (int m = 2; m <= 8; ++m) {
        int values = 1 << m;
        for (int pattern = 0; pattern < 4; ++pattern) {
            Bytes pixels(size_t(30000 + pattern * 4099));
            for (size_t i = 0; i < pixels.size(); ++i) {
                switch (pattern) {
                case 0:
                    pixels[i] = uint8_t(random() % values);
                    break;
                case 1:
                    pixels[i] = uint8_t((i / 5000) % values);
                    break;
                case 2:
                    pixels[i] = uint8_t((random() % 8 == 0 ? random() : i / 40) % values);
                    break;
                default:
                    pixels[i] = uint8_t((i * i / 11) % values);
                    break;
                }
            }
            SCOPED_TRACE(testing::Message() << "m=" << m << " pattern " << pattern);
            Bytes reference = ReferenceEncode(pixels, m + 1);
            EXPECT_TRUE(Encode(pixels, m, 613) == reference);
            EXPECT_TRUE(Encode(pixels, m, pixels.size()) == reference);
        }
    }
}

// Encoding in pieces of 1000 and decoding in pieces of 777 puts the borders at different pixels,
// so neither side can lean on the other's chunks.
TEST(GifLzw, RoundTripsAtEveryCodeSize) {
    std::mt19937 random(3);
    for (int m = 2; m <= 8; ++m) {
        int values = 1 << m;
        for (int pattern = 0; pattern < 4; ++pattern) {
            Bytes pixels(size_t(20000 + pattern * 7919));
            for (size_t i = 0; i < pixels.size(); ++i) {
                switch (pattern) {
                case 0:
                    pixels[i] = uint8_t(random() % values);
                    break; // noise
                case 1:
                    pixels[i] = 0;
                    break; // one long run
                case 2:
                    pixels[i] = uint8_t((i / 300) % values);
                    break; // runs
                default:
                    pixels[i] = uint8_t((i * i / 7) % values);
                    break; // structure
                }
            }
            SCOPED_TRACE(testing::Message() << "m=" << m << " pattern " << pattern);
            Bytes blocks = Encode(pixels, m, 1000);
            EXPECT_EQ(Decode(blocks, m, pixels.size(), 777), pixels);
            EXPECT_EQ(Decode(blocks, m, pixels.size(), pixels.size()), pixels);
            std::vector<int> codes = UnpackCodes(blocks, m);
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes.front(), 1 << m);
            // UnpackCodes stops at the end code or when the bits run out. Finding the end code
            // last shows that the widths stayed in step over the whole stream.
            EXPECT_EQ(codes.back(), (1 << m) + 1);
        }
    }
}

TEST(GifLzw, ClearCodeExactlyWhenTheTableIsFull) {
    // Noise of 256 values: every code but the first after a clear defines a string; after
    // 4096 - 258 of them the encoder emits the clear code and starts again.
    std::mt19937 random(9);
    Bytes pixels(60000);
    for (uint8_t& p : pixels)
        p = uint8_t(random());
    std::vector<int> codes = UnpackCodes(Encode(pixels, 8, pixels.size()), 8);
    std::vector<size_t> clears;
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == 256) clears.push_back(i);
    ASSERT_GE(clears.size(), 3u);
    EXPECT_EQ(clears[0], 0u);
    // From one clear to the next: the clear itself, 3838 codes that define strings 258 to 4095,
    // and one that defines none, so 3840 positions.
    for (size_t k = 1; k < clears.size(); ++k)
        EXPECT_EQ(clears[k] - clears[k - 1], 1u + (4096 - 258) + 1) << k;
}

TEST(GifLzw, FirstCodesOfASmallStream) {
    // Code size 2: clear and the first codes in 3 bits; the 4th data code, after code 7
    // was defined, in 4 bits.
    Bytes pixels = {1, 2, 3, 3, 3};
    // Strings 6 (1 2), 7 (2 3) and 8 (3 3) are defined in turn, and 8 is used at once for the last
    // two pixels. Four codes of 3 bits and two of 4 make 20 bits, so three data bytes.
    Bytes blocks = Encode(pixels, 2, 5);
    std::vector<int> codes = UnpackCodes(blocks, 2);
    EXPECT_EQ(codes, (std::vector<int>{4, 1, 2, 3, 8, 5}));
    EXPECT_EQ(blocks, (Bytes{3, 0x8C, 0x86, 0x05, 0}));
}
