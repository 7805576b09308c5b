// Macro retouch without windows: running a set's eight operations on a picture, and the
// setup dialog's rules for the parameters of a row.
#pragma once
#include "color/retouch_image.h"
#include "settings/user_lists.h"

#include <string>

enum class MacroOutcome {
    Done,
    NoImage,     // nothing shown, or a depth the transforms do not handle
    OutOfMemory, // "Not enough memory !"; the picture is unchanged
};

// Runs the operations 0 ... 7 of `set` in order, each from the result of the one before,
// and leaves the last result in the picture: one undo step. Parameters are taken by the
// operation table (those not in use are ignored, those out of range count as 0); "Image
// filter" uses `filters` and is skipped on a palette picture. With `before` the picture
// as it was is handed back for undo (a palette picture's colour table).
MacroOutcome RunMacroSet(DIBImage& image, const MacroSet& set, const FilterList& filters,
                         RetouchBefore* before);

// --- The rows of the setup dialog ---
// A parameter box's text as stored: a signed integer (surrounding blanks allowed), else
// 0; a value outside the operation's range is 0; a parameter not in use is 0.
int MacroParamFromText(int code, int index, const std::string& text);
MacroStep MacroStepFromTexts(int code, const std::string texts[kMacroParamCount]);
// After choosing another operation in a row: the values the boxes in use keep (their
// number when within the new range, else 0). Boxes not in use get 0 and show " ---".
MacroStep ChangeMacroStepOperation(int newCode, const int current[kMacroParamCount]);
// The text a parameter box shows for a step: the signed value, or " ---" when not in use.
std::string MacroParamText(const MacroStep& step, int index);
bool MacroParamInUse(int code, int index);
