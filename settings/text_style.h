// How a text is drawn into a picture: the Add Text style ("Normal" keys in tamso.ini)
// and the contact-sheet label style ("Contact" keys). The font made from a style is
// built by the window layer (CreateStyleFont); this record is plain data.
#pragma once
#include <cstdint>
#include <string>

constexpr int kStyleFaceBytes = 31;  // longest stored face name
constexpr int kStyleTextBytes = 254; // longest stored text

struct TextStyle {
    int alignment = 0; // 0 centre, 1 left, 2 right
    int direction = 0; // 0 horizontal, 1 vertical up, 2 vertical down
    int bold = 0, italic = 0, strikeout = 0, underline = 0;
    uint32_t foreground = 0x00FFFFFF; // 0x00BBGGRR
    uint32_t background = 0x00000000; // 0x00BBGGRR
    int foreIndex = 0, backIndex = 0; // palette entries on palette pictures; never stored
    int opaque = 0;                   // 1 = paint the background behind the text
    int points = 10;
    std::string faceName = "system"; // at most kStyleFaceBytes bytes
    std::string text;                // at most kStyleTextBytes bytes
};

extern TextStyle normalStyle;  // Add Text, prefix "Normal" (with text and direction)
extern TextStyle contactStyle; // contact sheet labels, prefix "Contact"

// The stored defaults; foreIndex and backIndex are working values and stay as they are.
void SetDefaultTextStyle(TextStyle& style);

// The "%sFont" ... "%sColorBBack" keys of [Options] in `file`. With `full` the style
// also has "%sText" and "%sDirection". Missing keys keep the values in memory; values
// out of range are corrected (size 4 ... 127, else 10; direction and alignment 0 ... 2,
// else 0; colour components 0 ... 255). Line breaks in the text are stored escaped.
void LoadTextStyle(TextStyle& style, const char* prefix, bool full, const char* file);
bool SaveTextStyle(const TextStyle& style, const char* prefix, bool full, const char* file);

// The text as stored in the file: CR, LF and the backslash escaped, and back.
std::string EscapeStyleText(const std::string& text);
std::string UnescapeStyleText(const std::string& stored);
