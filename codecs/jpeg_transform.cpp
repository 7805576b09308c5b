/*
 * Turns or flips a JPEG held in memory by having TurboJPEG rearrange its compressed blocks. The
 * header is read first, because its size and chroma subsampling decide whether the edge that has
 * to move ends in partial blocks. Such a picture is refused or trimmed as the caller chose, and
 * only then does the transform run on the same handle.
 */
#include "codecs/jpeg_transform.h"

#include <turbojpeg.h>

#include <cstdio>
#include <string>

namespace {

int OperationOf(JpegTurn turn) {
    switch (turn) {
    case JpegTurn::FlipHorizontal:
        return TJXOP_HFLIP;
    case JpegTurn::FlipVertical:
        return TJXOP_VFLIP;
    case JpegTurn::Right:
        return TJXOP_ROT90;
    case JpegTurn::Left:
        return TJXOP_ROT270;
    }
    return TJXOP_NONE;
}

// The turns whose moved blocks must be whole horizontally, vertically.
bool NeedsWholeColumns(JpegTurn turn) {
    // A left turn makes the old right edge the top one, so like a mirror it moves the last,
    // possibly partial, column of blocks.
    return turn == JpegTurn::FlipHorizontal || turn == JpegTurn::Left;
}
bool NeedsWholeRows(JpegTurn turn) {
    return turn == JpegTurn::FlipVertical || turn == JpegTurn::Right;
}

// Destroys the handle on every return path; h is null when the library could not create it.
struct Handle {
    tjhandle h = tjInitTransform();
    ~Handle() {
        if (h) tjDestroy(h);
    }
};

} // namespace

bool LooksLikeJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

CoreResult TurnJpegLosslessly(const std::vector<uint8_t>& in, JpegTurn turn, bool trim,
                              std::vector<uint8_t>& out) {
    Handle t;
    if (!t.h) return CoreResult::NoMemory();
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(t.h, in.data(), (unsigned long)(in.size()), &width, &height, &subsamp,
                            &colorspace) != 0)
        return CoreResult::Fail(std::string("JPEG: ") + tjGetErrorStr2(t.h));
    // The block size that the turn moves: one MCU of the file's sampling.
    const int blockWidth = subsamp >= 0 && subsamp < TJ_NUMSAMP ? tjMCUWidth[subsamp] : 8;
    const int blockHeight = subsamp >= 0 && subsamp < TJ_NUMSAMP ? tjMCUHeight[subsamp] : 8;
    // With 4:2:0 sampling blocks are 16 x 16: a width of 1001 leaves 9 columns over, which stops a
    // left turn but not a right one.
    const bool partial = (NeedsWholeColumns(turn) && width % blockWidth != 0) ||
                         (NeedsWholeRows(turn) && height % blockHeight != 0);
    if (partial && !trim) {
        char text[300];
        std::snprintf(text, sizeof text,
                      "The %d x %d picture is not a whole number of %d x %d blocks: a lossless "
                      "turn would lose the partial blocks at its edge (--trim drops them)",
                      width, height, blockWidth, blockHeight);
        return CoreResult::Fail(text);
    }
    tjtransform transform{};
    transform.op = OperationOf(turn);
    transform.options = trim ? TJXOPT_TRIM : TJXOPT_PERFECT;
    // Null with size 0 lets the library allocate the output, so both paths below must release it
    // with tjFree.
    unsigned char* result = nullptr;
    unsigned long size = 0;
    if (tjTransform(t.h, in.data(), (unsigned long)(in.size()), 1, &result, &size, &transform, 0) !=
        0) {
        const std::string text = std::string("JPEG: ") + tjGetErrorStr2(t.h);
        tjFree(result);
        return CoreResult::Fail(text);
    }
    // Assigned only after success, so a failed turn leaves `out` as it was.
    out.assign(result, result + size);
    tjFree(result);
    return {};
}
