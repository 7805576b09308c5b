// What a file carried besides its pixels, kept with the picture read from it so that a
// save can carry it on: the payloads of a JPEG's APP1 (EXIF, XMP) and COM markers, in
// file order, the colour profile of any format that holds one, and the size the picture
// had once read.
#pragma once
#include <cstdint>
#include <vector>

struct PictureMetadata {
    struct Marker {
        int code = 0; // JPEG marker code: 0xE1, 0xFE
        std::vector<uint8_t> data;
    };
    std::vector<Marker> markers;
    // The ICC profile the picture's RGB values are in, whole (a JPEG's APP2 chunks put
    // together); empty when the file had none or it could not be kept.
    std::vector<uint8_t> iccProfile;
    // The file had a profile that was left out: damaged, or beyond what a picture keeps
    // (the read tells, once).
    bool iccProfileDropped = false;
    int width = 0, height = 0; // the picture as read (upright)
    bool Empty() const { return markers.empty() && iccProfile.empty(); }
};

// What one picture may keep: a file holding more is kept without the rest.
constexpr uint64_t kMaxKeptMetadataBytes = uint64_t(16) << 20;
// The largest colour profile kept: real ones are a few kilobytes to a few megabytes
// (libpng's own limit for a decompressed chunk is 8 MB).
constexpr uint64_t kMaxIccProfileBytes = uint64_t(8) << 20;

class DIBImage;
// Keeps `size` bytes of colour profile in `metadata`; a profile beyond what a picture
// keeps or beyond the memory left is only noted as dropped.
void KeepIccProfile(PictureMetadata& metadata, const uint8_t* data, uint64_t size);
// The same for the picture a reader has just made (with keeping off, nothing).
void KeepIccProfile(DIBImage& image, const uint8_t* data, uint64_t size);
// Notes that the file of the picture a reader has just made had a profile that the
// reader's library refused.
void NoteIccProfileDropped(DIBImage& image);
