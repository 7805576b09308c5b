// Execution of a macro set: two buffers (true colour) or two colour tables (palette) that
// take turns as source and result, so that every operation starts from the previous one.
#include "color/macro_retouch.h"

#include "color/image_filter.h"
#include "platform/busy_host.h"
#include "platform/kernel.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
// Pixels of a locked copy are taken to start 1064 bytes in: a 40-byte header, then 256 table
// entries of 4 bytes, even for true colour.
constexpr uint64_t kPixelOffset = 40 + 1024;

bool ValidCode(int code) {
    return code >= 0 && code < kMacroOperationCount;
}

// Stored parameters pass through here before an operation sees them. One that takes a single
// parameter gets its clamped value followed by zeros.
void ParamsOf(const MacroStep& step, int params[kMacroParamCount]) {
    for (int i = 0; i < kMacroParamCount; ++i)
        params[i] = MacroParamInUse(step.code, i) ? ClampMacroParam(step.code, i, step.params[size_t(i)]) : 0;
}

constexpr int kImageFilterCode = 9;
} // namespace

// The parameters in use are the leading ones: with a paramCount of 2, indexes 0 and 1 pass and 2
// does not. The code is checked first because it indexes the table.
bool MacroParamInUse(int code, int index) {
    return ValidCode(code) && index >= 0 && index < macroOperations[code].paramCount;
}

MacroOutcome RunMacroSet(DIBImage& image, const MacroSet& set, const FilterList& filters,
                         RetouchBefore* before) {
    if (!image.HasImage()) return MacroOutcome::NoImage;
    bool trueColor = image.IsTrueColor();
    if (image.BitCount() != (trueColor ? 24 : 8)) return MacroOutcome::NoImage;
    if (!image.Lock()) return MacroOutcome::OutOfMemory;
    // Reset only after the checks and the lock, so those early failures leave the caller's record
    // as it was.
    if (before) {
        *before = RetouchBefore{};
        before->palette = !trueColor;
    }

    // A palette picture is retouched through its colour table alone; its pixel indexes stay as
    // they are.
    if (!trueColor) {
        RGBQUAD source[256];
        int count = image.NumColors();
        image.GetColorTable(source);
        if (before) {
            before->colorCount = count;
            std::memcpy(before->colors, source, sizeof source);
        }
        RetouchTarget t;
        t.trueColor = false;
        t.source = reinterpret_cast<const uint8_t*>(source);
        t.destination = reinterpret_cast<uint8_t*>(image.ColorsPtr());
        t.colorCount = count;
        for (const MacroStep& step : set.steps) {
            if (!ValidCode(step.code) || step.code == 0 || step.code == kImageFilterCode) continue;
            int params[kMacroParamCount];
            ParamsOf(step, params);
            ApplyRetouch(step.code, t, params);
            // Rereads the table just written, so the next step starts from these colours and not
            // from the original ones.
            image.GetColorTable(source);
        }
        image.Unlock();
        image.RebuildPalette();
        return MacroOutcome::Done;
    }

    WaitScope wait;
    HGLOBAL other = image.DuplicateDib();
    HGLOBAL undo = before ? image.DuplicateDib() : nullptr;
    uint8_t* otherBits = other ? static_cast<uint8_t*>(GlobalLock(other)) : nullptr;
    // No pixel has changed yet, so giving back the blocks and the lock is enough to leave the
    // picture intact.
    if (!otherBits || (before && !undo)) {
        if (otherBits) GlobalUnlock(other);
        if (other) GlobalFree(other);
        if (undo) GlobalFree(undo);
        image.Unlock();
        return MacroOutcome::OutOfMemory;
    }
    RetouchTarget t;
    t.trueColor = true;
    image.GetSize(t.width, t.height);
    t.rowBytes = image.RowBytes();
    uint8_t* source = otherBits + kPixelOffset;
    uint8_t* result = image.BitsPtr();
    for (const MacroStep& step : set.steps) {
        if (!ValidCode(step.code) || step.code == 0) continue;
        int params[kMacroParamCount];
        ParamsOf(step, params);
        if (step.code == kImageFilterCode) {
            ApplyFilter(filters[size_t(params[0])], source, result, t.width, t.height);
        } else {
            t.source = source;
            t.destination = result;
            ApplyRetouch(step.code, t, params);
        }
        // After the swap the newest pixels are in source. Step one reads the copy and writes the
        // picture; step two reads the picture and writes the copy, so an even number of steps ends
        // in the copy.
        std::swap(source, result);
    }
    // With no step run this is true as well, and the copy that takes over holds the same pixels.
    bool resultInCopy = source == otherBits + kPixelOffset;
    GlobalUnlock(other);
    image.Unlock();
    if (resultInCopy)
        image.Attach(other);
    else
        GlobalFree(other);
    if (before) before->dib = undo;
    return MacroOutcome::Done;
}

int MacroParamFromText(int code, int index, const std::string& text) {
    if (!MacroParamInUse(code, index)) return 0;
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p) return 0;
    // strtol reports overflow through errno but does not clear it, so an old error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // Without digits end stays at p. The " ---" of an unused box ends here too if its parameter is
    // now in use.
    if (end == p || errno) return 0;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end || v < INT_MIN || v > INT_MAX) return 0;
    return ClampMacroParam(code, index, int(v));
}

MacroStep MacroStepFromTexts(int code, const std::string texts[kMacroParamCount]) {
    MacroStep step;
    // The code is settled first, because the parameters are judged by the operation actually
    // stored.
    step.code = ValidCode(code) ? code : 0;
    for (int i = 0; i < kMacroParamCount; ++i)
        step.params[size_t(i)] = MacroParamFromText(step.code, i, texts[i]);
    return step;
}

MacroStep ChangeMacroStepOperation(int newCode, const int current[kMacroParamCount]) {
    MacroStep step;
    step.code = ValidCode(newCode) ? newCode : 0;
    for (int i = 0; i < kMacroParamCount; ++i)
        step.params[size_t(i)] =
            MacroParamInUse(step.code, i) ? ClampMacroParam(step.code, i, current[i]) : 0;
    return step;
}

std::string MacroParamText(const MacroStep& step, int index) {
    if (!MacroParamInUse(step.code, index)) return " ---";
    return std::to_string(step.params[size_t(index)]);
}
