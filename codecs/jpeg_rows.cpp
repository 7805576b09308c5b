// The library's output rows into a picture's rows: straight for blue, green, red, through
// a strip for grey that becomes (s, s, s) and for CMYK, which is converted here.
#include "codecs/jpeg_internal.h"

namespace JpegCodec::detail {
namespace {

// One row of CMYK samples as blue, green, red (or grey as (s, s, s)). Files with the
// Adobe marker (Photoshop's, and every YCCK file) store the inks inverted: 255 means
// no ink. Each channel is its ink's complement times the black's complement.
void CmykToBgr(const JSAMPLE* src, uint8_t* dst, int width, bool inverted, bool grey) {
    for (int x = 0; x < width; ++x, src += 4, dst += 3) {
        int c = src[0], m = src[1], y = src[2], k = src[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const int r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        if (grey) {
            // The luminance weights of the JPEG colour transform, in 16-bit fixed point.
            const uint8_t s = uint8_t((r * 19595 + g * 38470 + b * 7471 + 32768) >> 16);
            dst[0] = dst[1] = dst[2] = s;
        } else {
            dst[0] = uint8_t(b);
            dst[1] = uint8_t(g);
            dst[2] = uint8_t(r);
        }
    }
}

} // namespace

RowTarget MakeRowTarget(j_decompress_ptr c, uint8_t* top, uint64_t stride, bool cmykGrey) {
    RowTarget t{top, stride, !c->quantize_colors && c->out_color_components == 1,
                c->out_color_space == JCS_CMYK, c->saw_Adobe_marker != 0, cmykGrey, nullptr};
    if (t.expandGray || t.cmyk)
        t.strip = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                          c->output_width * (t.cmyk ? 4 : 1), kStripRows);
    return t;
}

JDIMENSION ReadRowsInto(j_decompress_ptr c, const RowTarget& t, int row, int want) {
    const int width = int(c->output_width);
    auto dst = [&](JDIMENSION i) { return t.top - uint64_t(row + int(i)) * t.stride; };
    JDIMENSION got;
    if (t.cmyk) {
        got = jpeg_read_scanlines(c, t.strip, JDIMENSION(want));
        for (JDIMENSION i = 0; i < got; ++i)
            CmykToBgr(t.strip[i], dst(i), width, t.inverted, t.cmykGrey);
    } else if (t.expandGray) {
        got = jpeg_read_scanlines(c, t.strip, JDIMENSION(want));
        for (JDIMENSION i = 0; i < got; ++i) {
            uint8_t* d = dst(i);
            const JSAMPLE* src = t.strip[i];
            for (int x = 0; x < width; ++x, d += 3)
                d[0] = d[1] = d[2] = src[x];
        }
    } else {
        JSAMPROW rows[kStripRows];
        for (int i = 0; i < want; ++i)
            rows[i] = dst(JDIMENSION(i));
        got = jpeg_read_scanlines(c, rows, JDIMENSION(want));
    }
    return got;
}

} // namespace JpegCodec::detail
