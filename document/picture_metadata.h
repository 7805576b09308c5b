// What a JPEG file carried besides its pixels, kept with the picture read from it so that
// a JPEG save can carry it on: the payloads of its APP1 (EXIF, XMP), APP2 (ICC profile)
// and COM markers, in file order, and the size the picture had once read.
#pragma once
#include <cstdint>
#include <vector>

struct PictureMetadata {
    struct Marker {
        int code = 0; // JPEG marker code: 0xE1, 0xE2, 0xFE
        std::vector<uint8_t> data;
    };
    std::vector<Marker> markers;
    int width = 0, height = 0; // the picture as read (upright)
    bool Empty() const { return markers.empty(); }
};

// What one picture may keep: a file holding more is kept without the rest.
constexpr uint64_t kMaxKeptMetadataBytes = uint64_t(16) << 20;
