// Decoding a JPEG file with restart markers in bands of MCU rows on several threads,
// each band by a decompressor of its own straight into the picture's rows. Each band is
// a JPEG file of its own (codecs/jpeg_restart_split.h) reaching one restart boundary
// further down, and further up too when vertical upsampling needs the rows above, so the
// rows it writes are those of one decode of the whole file.
//
// Anything the bands cannot promise to give exactly as the whole file would (a warning
// or an error of any band's decoder) fails the attempt, and the reader decodes the file
// whole, as it does every file the splitter does not take: messages then come from the
// one decoder that would have given them.
#pragma once
#include "codecs/jpeg_internal.h"
#include "codecs/jpeg_restart_split.h"

#include <cstdio>
#include <memory>
#include <vector>

class CodecRun;
class DIBImage;

namespace JpegCodec::detail {

class BandDecode {
  public:
    // Whether the read set up on `c` (after jpeg_calc_output_dimensions, before
    // jpeg_start_decompress) goes in bands: a sequential file with restart markers,
    // unquantized output, a picture big enough to pay for the threads. Reads the file
    // from `start` (the position of its SOI) and puts the stream's position back.
    // `memory`: what the band decoders and the file's bytes may take; `threads`: at
    // most that many (0: every CPU of the process).
    bool Plan(const jpeg_decompress_struct& c, FILE* file, long long start, uint64_t memory,
              int threads);
    int Bands() const { return int(bands.size()); }

    enum class Result { Done, Failed, Cancelled };
    // Decodes the planned bands into `image` (created and locked at c's output size).
    // `progress`, when not null, gets the steps and the cancel checks, on this thread;
    // `lastShown` is the last percentage shown.
    Result Run(const jpeg_decompress_struct& c, DIBImage& image, bool cmykGrey,
               CodecRun* progress, int& lastShown);
    // Lets go of the file's bytes.
    void Release();

  private:
    std::unique_ptr<uint8_t[]> bytes; // the file from its SOI
    size_t byteCount = 0;
    RestartLayout layout;
    std::vector<RestartBand> bands;
    long memoryPerBand = 0;
};

// How many bands a picture of `pixels` is worth on `cores` cores: one per core, each of
// at least a quarter of a megapixel; below two, the picture is decoded whole.
int BandsWorthIt(uint64_t pixels, int cores);

} // namespace JpegCodec::detail
