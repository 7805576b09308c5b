// What the library-backed codecs (PNG, WebP) share below their entry points: the
// outcome of one decode or encode, the steps it reports, and the composition of
// transparent pixels over the background colour. A decode or encode keeps all of its
// state in its own frame and says what went wrong in its result; the entry points turn
// that into what the user sees.
#pragma once
#include <cstdint>
#include <string>

enum class CoreStatus {
    Ok,
    Failed,      // the message says why
    OutOfMemory, // the picture or a work buffer is beyond the memory ceiling
    Cancelled,   // a step answered "stop"
};

struct CoreResult {
    CoreStatus status = CoreStatus::Ok;
    std::string message;

    bool Ok() const { return status == CoreStatus::Ok; }
    static CoreResult Fail(std::string text) { return {CoreStatus::Failed, std::move(text)}; }
    static CoreResult NoMemory() { return {CoreStatus::OutOfMemory, {}}; }
    static CoreResult Stopped() { return {CoreStatus::Cancelled, {}}; }
};

// Progress of one run; false stops it.
class CoreProgress {
  public:
    virtual ~CoreProgress() = default;
    virtual bool Step(long long done, long long total) = 0;
};

// A sample of 16 bits reduced to 8 as the 16-bit PPM reader does it: v * 255 / 65535,
// rounded down (which is also how ImageMagick writes 16-bit samples at depth 8).
inline uint8_t Reduce16(unsigned v) {
    return uint8_t(v / 257);
}

// A colour sample c with coverage a composed over the background sample b: c * a +
// b * (255 - a), divided by 255 and rounded down (the 16-bit composition below, reduced,
// gives exactly this for 8-bit samples).
inline uint8_t Over8(unsigned c, unsigned a, unsigned b) {
    return uint8_t((c * a + b * (255 - a)) / 255);
}
// The same at 16 bits with an 8-bit background: the composition rounded to the nearest
// 16-bit value, then reduced to 8 bits.
inline uint8_t Over16(unsigned c, unsigned a, unsigned b8) {
    const uint64_t b = uint64_t(b8) * 257;
    const uint64_t v = (uint64_t(c) * a + b * (65535 - a) + 32767) / 65535;
    return Reduce16(unsigned(v));
}
