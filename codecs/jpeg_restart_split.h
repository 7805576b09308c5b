// The restart intervals of a sequential JPEG file, and the bands of MCU rows they let a
// decoder cut the picture into. Between two restart markers the entropy-coded data
// starts afresh (DC predictions back to zero, the bit reader emptied), so any run of
// whole intervals, behind the file's own tables and a frame header with the run's
// height, is a JPEG file of its own that decodes to exactly the rows it covers.
//
// Only a file the splitter fully understands is cut: one Huffman-coded baseline or
// extended sequential frame with one interleaved scan of every component (or one grey
// component without subsampling), a restart interval, every RSTn in sequence, the
// expected number of intervals, and EOI right after the scan. Anything else (no
// restarts, progressive, arithmetic, several scans, truncation, a missing or extra
// marker) gets no layout, and the file is decoded whole as before.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace JpegCodec::detail {

struct RestartLayout {
    // SOI and the segments a band's decoder needs (JFIF and Adobe markers, tables, DRI,
    // the frame header, the scan header), in file order; the metadata is left out.
    std::vector<uint8_t> header;
    size_t heightAt = 0; // where the frame height's two bytes sit in `header`
    int width = 0, height = 0;
    int mcuHeight = 0;   // picture rows per MCU row
    int mcusPerRow = 0, mcuRows = 0;
    int restartInterval = 0; // in MCUs
    // Interval i is data[begin[i], codeAt[i]) of the file; codeAt[i] holds the second
    // byte of the marker that ends it (RSTn, or EOI after the last).
    std::vector<size_t> begin, codeAt;
};

std::optional<RestartLayout> FindRestartIntervals(const uint8_t* data, size_t size);

// A band: the MCU rows it puts into the picture, and the rows its decoder decodes. These
// reach one restart boundary further down (where the library takes stock of the bytes
// left over in the band's last interval, as it does in the whole file), and one further
// up too with `context` (vertical upsampling looks at the neighbouring rows).
struct RestartBand {
    int ownFirst = 0, ownEnd = 0;         // MCU rows written into the picture
    int decodedFirst = 0, decodedEnd = 0; // MCU rows decoded
    size_t firstInterval = 0, endInterval = 0;
};

// Up to `bands` bands of about the same height, cut only at restart boundaries; fewer
// when the boundaries are too far apart, none when the picture cannot be split in two.
std::vector<RestartBand> PlanRestartBands(const RestartLayout& layout, int bands, bool context);

// A band as a JPEG file in pieces: the header (its own copy, with the band's height),
// then each interval followed by its renumbered marker, and EOI.
struct BandPiece {
    const uint8_t* data;
    size_t size;
};
void BandFile(const RestartLayout& layout, const uint8_t* file, const RestartBand& band,
              std::vector<uint8_t>& header, std::vector<BandPiece>& pieces);

} // namespace JpegCodec::detail
