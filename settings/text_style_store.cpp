// The two text styles and their keys in [Options].
#include "settings/text_style.h"
#include "settings/settings_output.h"
#include "platform/kernel.h"
#include "platform/text.h"

#include <cstdio>
#include <string>
#include <vector>

// Holds the two text styles and moves them between memory and the [Options] keys of a settings
// file. A prefix such as "Normal" or "Contact" is joined to each key name, so the same code serves
// both styles in one section. Loading passes the value in memory as the fallback for each key and
// then corrects what comes back, while writing stores the members as they are. The text travels
// escaped in both directions, so line breaks survive a format that holds one value per line.
TextStyle normalStyle;
TextStyle contactStyle;

namespace {
const char* kOptions = "Options";

std::string Key(const char* prefix, const char* name) {
    return std::string(prefix) + name;
}

int ReadInt(const char* prefix, const char* name, int current, const char* file) {
    return GetPrivateProfileInt(kOptions, Key(prefix, name).c_str(), current, file);
}
// Any nonzero number in the file counts as set, so -1 and 5 both become 1.
int Flag(int v) {
    return v != 0 ? 1 : 0;
}
// An out-of-range value is replaced, not moved to the nearest limit: a size of 3 with limits 4 and
// 127 gives the fallback 10, not 4.
int InRange(int v, int lo, int hi, int fallback) {
    return (v < lo || v > hi) ? fallback : v;
}
// Unlike InRange this clamps to the nearer limit, so 300 becomes 255 and -5 becomes 0.
int Component(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

bool WriteInt(const char* prefix, const char* name, int value, SettingsOutput& out) {
    return out.PutInt(kOptions, Key(prefix, name), value);
}

// Red sits in the lowest byte. A current 0x00FF8040 offers the fallbacks 64, 128 and 255, and a
// file that only sets green to 0 yields 0x00FF0040. The top byte always comes back as 0.
uint32_t ReadColour(const char* prefix, const char* r, const char* g, const char* b,
                    uint32_t current, const char* file) {
    int red = Component(ReadInt(prefix, r, int(current & 255), file));
    int green = Component(ReadInt(prefix, g, int((current >> 8) & 255), file));
    int blue = Component(ReadInt(prefix, b, int((current >> 16) & 255), file));
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}
} // namespace

// The defaults are the member initialisers of TextStyle, so a new default belongs there.
void SetDefaultTextStyle(TextStyle& style) {
    TextStyle fresh;
    fresh.foreIndex = style.foreIndex;
    fresh.backIndex = style.backIndex;
    style = fresh;
}

// The backslash must be escaped as well; otherwise a typed backslash followed by n would come back
// as a line break.
std::string EscapeStyleText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string UnescapeStyleText(const std::string& stored) {
    // Unknown escapes stay as they are, so texts stored raw by older versions survive.
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        // Pairs are consumed from left to right, so two backslashes followed by n give one
        // backslash and an n, not a line break. A lone backslash at the end is kept.
        if (c == '\\' && i + 1 < stored.size()) {
            char n = stored[i + 1];
            if (n == '\\' || n == 'n' || n == 'r') {
                out += n == 'n' ? '\n' : n == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void LoadTextStyle(TextStyle& style, const char* prefix, bool full, const char* file) {
    if (full) {
        // Escapes can double the length of a text of kStyleTextBytes bytes.
        std::string current = EscapeStyleText(style.text);
        std::vector<char> buf(4 * kStyleTextBytes + 1);
        // The fallback is passed in escaped form because the result is unescaped whichever source
        // it came from.
        GetPrivateProfileString(kOptions, Key(prefix, "Text").c_str(), current.c_str(), buf.data(),
                                int(buf.size()), file);
        // The cut comes after unescaping, so the limit counts real bytes and cannot split an
        // escape pair.
        style.text = text::CutToBytes(UnescapeStyleText(buf.data()), kStyleTextBytes);
    }
    // The extra byte is for the terminator; a longer name in the file is cut to fit.
    char face[kStyleFaceBytes + 1];
    GetPrivateProfileString(kOptions, Key(prefix, "Font").c_str(), style.faceName.c_str(), face,
                            int(sizeof face), file);
    style.faceName = face;
    style.opaque = Flag(ReadInt(prefix, "Opaque", style.opaque, file));
    style.bold = Flag(ReadInt(prefix, "Bold", style.bold, file));
    style.italic = Flag(ReadInt(prefix, "Italic", style.italic, file));
    style.underline = Flag(ReadInt(prefix, "Underline", style.underline, file));
    style.strikeout = Flag(ReadInt(prefix, "Strike", style.strikeout, file));
    style.alignment = InRange(ReadInt(prefix, "Alignment", style.alignment, file), 0, 2, 0);
    if (full)
        style.direction = InRange(ReadInt(prefix, "Direction", style.direction, file), 0, 2, 0);
    style.points = InRange(ReadInt(prefix, "Points", style.points, file), 4, 127, 10);
    style.foreground =
        ReadColour(prefix, "ColorRFore", "ColorGFore", "ColorBFore", style.foreground, file);
    style.background =
        ReadColour(prefix, "ColorRBack", "ColorGBack", "ColorBBack", style.background, file);
}

// Each result is combined with &=, which does not short-circuit, so the remaining keys are still
// written after one fails and the return value reports any failure. The keys must match those read
// by LoadTextStyle.
bool WriteTextStyle(const TextStyle& style, const char* prefix, bool full, SettingsOutput& out) {
    bool ok = true;
    if (full) ok &= out.Put(kOptions, Key(prefix, "Text"), EscapeStyleText(style.text));
    ok &= out.Put(kOptions, Key(prefix, "Font"), style.faceName);
    ok &= WriteInt(prefix, "Opaque", style.opaque, out);
    ok &= WriteInt(prefix, "Bold", style.bold, out);
    ok &= WriteInt(prefix, "Italic", style.italic, out);
    ok &= WriteInt(prefix, "Underline", style.underline, out);
    ok &= WriteInt(prefix, "Strike", style.strikeout, out);
    ok &= WriteInt(prefix, "Alignment", style.alignment, out);
    if (full) ok &= WriteInt(prefix, "Direction", style.direction, out);
    ok &= WriteInt(prefix, "Points", style.points, out);
    ok &= WriteInt(prefix, "ColorRFore", int(style.foreground & 255), out);
    ok &= WriteInt(prefix, "ColorGFore", int((style.foreground >> 8) & 255), out);
    ok &= WriteInt(prefix, "ColorBFore", int((style.foreground >> 16) & 255), out);
    ok &= WriteInt(prefix, "ColorRBack", int(style.background & 255), out);
    ok &= WriteInt(prefix, "ColorGBack", int((style.background >> 8) & 255), out);
    ok &= WriteInt(prefix, "ColorBBack", int((style.background >> 16) & 255), out);
    return ok;
}

bool SaveTextStyle(const TextStyle& style, const char* prefix, bool full, const char* file) {
    SettingsOutput out = OutputTo(file);
    return WriteTextStyle(style, prefix, full, out);
}
