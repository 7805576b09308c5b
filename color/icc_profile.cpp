// lcms2 behind the colour-profile calls. A conversion transforms with the profile's own
// rendering intent and without lcms2's one-pixel cache, so that the bands of a picture
// can go through one transform on several threads at once.
#include "color/icc_profile.h"

#include "document/dib_image.h"
#include "document/parallel_bands.h"
#include "document/picture_metadata.h"
#include "platform/kernel.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// What lcms2 may allocate for one call: a conversion of 8-bit samples needs a few
// megabytes whatever the profile; the profile's own tables are bounded by its size.
constexpr uint64_t kLcmsWorkBytes = uint64_t(256) << 20;

// The allocations of one context, counted against its budget (never given back: the
// budget bounds the call's whole work, which is short).
struct Budget {
    std::atomic<uint64_t> left;
    std::atomic<bool> refused{false}; // a request went beyond it
    explicit Budget(uint64_t bytes) : left(bytes) {}
    bool Take(uint64_t bytes) {
        uint64_t have = left.load();
        do {
            if (bytes > have) {
                refused = true;
                return false;
            }
        } while (!left.compare_exchange_weak(have, have - bytes));
        return true;
    }
};

// lcms2 allocates the context itself before the context knows its user data: such
// requests have no budget and pass.
bool Allowed(cmsContext context, uint64_t bytes) {
    auto* budget = static_cast<Budget*>(cmsGetContextUserData(context));
    return !budget || budget->Take(bytes);
}
void* BudgetMalloc(cmsContext context, cmsUInt32Number size) {
    return Allowed(context, size) ? std::malloc(size) : nullptr;
}
void BudgetFree(cmsContext, void* p) {
    std::free(p);
}
void* BudgetRealloc(cmsContext context, void* p, cmsUInt32Number size) {
    return Allowed(context, size) ? std::realloc(p, size) : nullptr;
}
void Quiet(cmsContext, cmsUInt32Number, const char*) {}

// One lcms2 context with its budget: what the profile may cost is the smaller of the
// fixed work budget and what the memory ceiling has left.
class Context {
  public:
    Context() : budget(std::min(kLcmsWorkBytes, HeldMemoryLeft())) {
        // lcms2 copies the handler's functions into the context.
        cmsPluginMemHandler handler = {
            {cmsPluginMagicNumber, 2000, cmsPluginMemHandlerSig, nullptr},
            BudgetMalloc, BudgetFree, BudgetRealloc, nullptr, nullptr, nullptr};
        context = cmsCreateContext(&handler, &budget);
        if (context) cmsSetLogErrorHandlerTHR(context, Quiet);
    }
    ~Context() {
        if (context) cmsDeleteContext(context);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    cmsContext Get() const { return context; }
    bool Exhausted() const { return budget.refused.load(); }

  private:
    Budget budget;
    cmsContext context = nullptr;
};

// The conversion of BGR samples from the profile to sRGB; null when the profile cannot
// give one (or lcms2 ran out of its budget).
class SrgbTransform {
  public:
    SrgbTransform(const Context& context, const std::vector<uint8_t>& profile) {
        cmsContext c = context.Get();
        if (!c || profile.empty() || profile.size() > kMaxIccProfileBytes) return;
        input = cmsOpenProfileFromMemTHR(c, profile.data(), cmsUInt32Number(profile.size()));
        if (!input || cmsGetColorSpace(input) != cmsSigRgbData) return;
        const cmsProfileClassSignature kind = cmsGetDeviceClass(input);
        if (kind != cmsSigInputClass && kind != cmsSigDisplayClass &&
            kind != cmsSigColorSpaceClass && kind != cmsSigOutputClass)
            return;
        output = cmsCreate_sRGBProfileTHR(c);
        if (!output) return;
        transform = cmsCreateTransformTHR(c, input, TYPE_BGR_8, output, TYPE_BGR_8,
                                          cmsGetHeaderRenderingIntent(input), cmsFLAGS_NOCACHE);
    }
    ~SrgbTransform() {
        if (transform) cmsDeleteTransform(transform);
        if (output) cmsCloseProfile(output);
        if (input) cmsCloseProfile(input);
    }
    SrgbTransform(const SrgbTransform&) = delete;
    SrgbTransform& operator=(const SrgbTransform&) = delete;
    cmsHTRANSFORM Get() const { return transform; }

  private:
    cmsHPROFILE input = nullptr, output = nullptr;
    cmsHTRANSFORM transform = nullptr;
};

class LockGuard {
  public:
    explicit LockGuard(DIBImage& image) : image(image), held(image.Lock()) {}
    ~LockGuard() {
        if (held) image.Unlock();
    }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
    bool Held() const { return held; }

  private:
    DIBImage& image;
    bool held;
};

// The colour table in place: its entries as BGR triplets through the transform.
void ConvertTable(cmsHTRANSFORM transform, RGBQUAD* colors, int count) {
    uint8_t bgr[256 * 3];
    for (int i = 0; i < count; ++i) {
        bgr[i * 3] = colors[i].rgbBlue;
        bgr[i * 3 + 1] = colors[i].rgbGreen;
        bgr[i * 3 + 2] = colors[i].rgbRed;
    }
    cmsDoTransform(transform, bgr, bgr, cmsUInt32Number(count));
    for (int i = 0; i < count; ++i)
        colors[i] = RGBQUAD{bgr[i * 3], bgr[i * 3 + 1], bgr[i * 3 + 2], 0};
}

} // namespace

bool IccProfileUsable(const std::vector<uint8_t>& profile) {
    Context context;
    SrgbTransform transform(context, profile);
    return transform.Get() != nullptr;
}

SrgbStatus ConvertToSrgb(DIBImage& picture, const std::vector<uint8_t>& profile, DIBImage& out) {
    out.Clear();
    Context context;
    SrgbTransform transform(context, profile);
    if (!transform.Get())
        return context.Exhausted() ? SrgbStatus::OutOfMemory : SrgbStatus::Unusable;
    if (!picture.IsTrueColor()) {
        if (!out.CopyFrom(picture)) return SrgbStatus::OutOfMemory;
        LockGuard lock(out);
        if (!lock.Held()) return SrgbStatus::OutOfMemory;
        ConvertTable(transform.Get(), out.ColorsPtr(), std::min(out.NumColors(), 256));
        out.RebuildPalette();
        return SrgbStatus::Converted;
    }
    const int width = picture.Width(), height = picture.Height();
    if (!out.Create(width, height, true)) return SrgbStatus::OutOfMemory;
    LockGuard from(picture), to(out);
    if (!from.Held() || !to.Held()) {
        out.Clear();
        return SrgbStatus::OutOfMemory;
    }
    const uint64_t stride = picture.RowBytes();
    const uint8_t* src = picture.BitsPtr();
    uint8_t* dst = out.BitsPtr();
    cmsHTRANSFORM xform = transform.Get();
    // Stored rows in bands; the transform keeps no state between calls.
    ForEachBand(height, stride, [&](int first, int last) {
        cmsDoTransformLineStride(xform, src + stride * uint64_t(first),
                                 dst + stride * uint64_t(first), cmsUInt32Number(width),
                                 cmsUInt32Number(last - first), cmsUInt32Number(stride),
                                 cmsUInt32Number(stride), 0, 0);
    });
    return SrgbStatus::Converted;
}
