/*
 * Stores a colour profile with a picture's metadata under a byte limit shared with the markers;
 * for an image it edits a copy and hands that back through SetMetadata.
 */
#include "document/picture_metadata.h"

#include "document/dib_image.h"
#include "platform/kernel.h"

void KeepIccProfile(PictureMetadata& metadata, const uint8_t* data, uint64_t size) {
    if (!data || size == 0) return;
    uint64_t kept = 0;
    for (const PictureMetadata::Marker& m : metadata.markers)
        kept += m.data.size();
    // The size limit is tested first, so kept + size cannot wrap; a refusal also clears a profile
    // kept earlier.
    if (size > kMaxIccProfileBytes || kept + size > kMaxKeptMetadataBytes ||
        size > HeldMemoryLeft()) {
        metadata.iccProfile.clear();
        metadata.iccProfileDropped = true;
        return;
    }
    metadata.iccProfile.assign(data, data + size);
}

void KeepIccProfile(DIBImage& image, const uint8_t* data, uint64_t size) {
    if (!image.KeepMetadata()) return;
    PictureMetadata metadata = image.Metadata();
    KeepIccProfile(metadata, data, size);
    image.SetMetadata(std::move(metadata));
}

void NoteIccProfileDropped(DIBImage& image) {
    if (!image.KeepMetadata()) return;
    PictureMetadata metadata = image.Metadata();
    metadata.iccProfileDropped = true;
    image.SetMetadata(std::move(metadata));
}
