// Source, preview, commit and cancel of a retouch on a picture.
#include "color/retouch_image.h"

#include "platform/busy_host.h"
#include "platform/kernel.h"

#include <cstring>

namespace {
constexpr uint64_t kPixelOffset = 40 + 1024; // header and colour slot of a packed DIB

bool Supported(const DIBImage& image) {
    return image.HasBlock() && (image.IsTrueColor() ? image.BitCount() == 24 : image.BitCount() == 8);
}
} // namespace

// For a palette picture the colour table stands in for the pixels, and width, height and rowBytes
// keep their defaults. Source and destination are the same memory, so a transform has to read a
// value before it overwrites it. The pointers hold only while the picture is locked.
RetouchTarget InPlaceTarget(const DIBImage& locked) {
    RetouchTarget t;
    t.trueColor = locked.IsTrueColor();
    if (t.trueColor) {
        t.source = locked.BitsPtr();
        t.destination = locked.BitsPtr();
        locked.GetSize(t.width, t.height);
        t.rowBytes = locked.RowBytes();
    } else {
        t.source = reinterpret_cast<const uint8_t*>(locked.ColorsPtr());
        t.destination = reinterpret_cast<uint8_t*>(locked.ColorsPtr());
        t.colorCount = locked.NumColors();
    }
    return t;
}

// The session is reset first, so after a failure image is null and the other session functions do
// nothing. Each failure past the lock releases it again.
bool BeginRetouch(DIBImage& image, RetouchSession& s) {
    s = RetouchSession{};
    if (!Supported(image) || !image.Lock()) return false;
    s.image = &image;
    s.trueColor = image.IsTrueColor();
    s.target = InPlaceTarget(image);
    if (s.trueColor) {
        {
            WaitScope wait;
            s.duplicate = image.DuplicateDib();
        }
        auto* copy = s.duplicate ? static_cast<const uint8_t*>(GlobalLock(s.duplicate)) : nullptr;
        if (!copy) {
            if (s.duplicate) GlobalFree(s.duplicate);
            image.Unlock();
            s = RetouchSession{};
            return false;
        }
        // The duplicate stays locked until commit or cancel because the previews read through this
        // pointer.
        s.target.source = copy + kPixelOffset;
    } else {
        s.colorCount = image.NumColors();
        image.GetColorTable(s.savedColors);
        // The source points into the session itself, so a running session must not be copied or
        // moved: the copy would still read the colours of the old one.
        s.target.source = reinterpret_cast<const uint8_t*>(s.savedColors);
    }
    return true;
}

void PreviewRetouch(RetouchSession& s, const std::function<void(const RetouchTarget&)>& transform) {
    if (!s.image) return;
    // Each run reads the kept source and not the last preview, so moving a slider back and forth
    // does not add up changes.
    transform(s.target);
    if (!s.trueColor) s.image->RebuildPalette();
}

HGLOBAL CommitRetouch(RetouchSession& s) {
    if (!s.image) return nullptr;
    HGLOBAL before = s.duplicate;
    if (before) GlobalUnlock(before);
    s.image->Unlock();
    // A null image marks the session as finished; a second commit or a later cancel then returns
    // at once.
    s.image = nullptr;
    s.duplicate = nullptr;
    return before;
}

void CancelRetouch(RetouchSession& s) {
    if (!s.image) return;
    if (s.trueColor) {
        GlobalUnlock(s.duplicate);
        // The picture takes over the duplicate as its own block instead of copying the bytes back,
        // so the handle must not be freed here.
        s.image->Attach(s.duplicate); // also drops the lock
    } else {
        // The colours go back before the unlock, while the table pointer is valid; the palette is
        // then rebuilt from them.
        std::memcpy(s.image->ColorsPtr(), s.savedColors, size_t(s.colorCount) * 4);
        s.image->Unlock();
        s.image->RebuildPalette();
    }
    s.image = nullptr;
    s.duplicate = nullptr;
}

bool TransformInPlace(DIBImage& image, const std::function<void(const RetouchTarget&)>& transform,
                      RetouchBefore* before) {
    if (!Supported(image) || !image.Lock()) return false;
    bool trueColor = image.IsTrueColor();
    // The copy has to be made before the transform, which overwrites its own source. A null before
    // skips it.
    if (before) {
        *before = RetouchBefore{};
        before->palette = !trueColor;
        if (trueColor) {
            WaitScope wait;
            before->dib = image.DuplicateDib();
        } else {
            before->colorCount = image.NumColors();
            image.GetColorTable(before->colors);
        }
    }
    transform(InPlaceTarget(image));
    image.Unlock();
    if (!trueColor) image.RebuildPalette();
    return true;
}
