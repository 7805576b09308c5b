/*
 * Holds the table of macro operations with their parameter ranges, the check of a parameter
 * against it, and the macro sets a user starts with. An operation's code is its row in the table,
 * and both the check and the default sets rely on that.
 */
#include "settings/user_lists.h"

// Rows must keep their places, since the codes in macro steps are indexes. Each range includes 0,
// which ClampMacroParam needs as its fallback.
const MacroOperation macroOperations[kMacroOperationCount] = {
    {"No operation", 0, {0, 0, 0}, {0, 0, 0}},
    {"Gamma correction", 3, {-99, -99, -99}, {300, 300, 300}},
    {"Color balance", 3, {-255, -255, -255}, {255, 255, 255}},
    {"Contrast enhance", 1, {-64, 0, 0}, {64, 0, 0}},
    {"HSV enhance", 3, {-359, -255, -255}, {359, 255, 255}},
    {"YCbCr enhance", 3, {-255, -255, -255}, {255, 255, 255}},
    {"Exp enhance", 1, {0, 0, 0}, {5, 0, 0}},
    {"Log enhance", 1, {0, 0, 0}, {200, 0, 0}},
    {"SineH enhance", 1, {0, 0, 0}, {99, 0, 0}},
    {"Image filter", 1, {0, 0, 0}, {kFilterCount - 1, 0, 0}},
};

int ClampMacroParam(int code, int index, int value) {
    if (code < 0 || code >= kMacroOperationCount || index < 0 || index >= kMacroParamCount)
        return 0;
    const MacroOperation& op = macroOperations[code];
    if (index >= op.paramCount) return value; // stored but not in use
    // A value out of range becomes 0, not the nearest limit: gamma 300 stays, 301 gives 0.
    return (value < op.low[index] || value > op.high[index]) ? 0 : value;
}

namespace {
// These must equal the row numbers in macroOperations.
enum { kExp = 6, kLog = 7, kSineH = 8, kColorBalance = 2 };

MacroStep Step(int code, int p0, int p1 = 0, int p2 = 0) {
    MacroStep s;
    s.code = code;
    s.params = {p0, p1, p2};
    return s;
}
} // namespace

// Names every set first, then fills sets 0 to 4. The values bypass ClampMacroParam, so they must
// already lie within the table's ranges.
MacroSetList DefaultMacroSets() {
    MacroSetList sets;
    for (MacroSet& s : sets)
        s.name = "Not defined";
    sets[0].name = "very dark+low contrast";
    sets[0].steps[0] = Step(kSineH, 60);
    sets[0].steps[1] = Step(kLog, 10);
    sets[1].name = "very dark+high contrast";
    sets[1].steps[0] = Step(kLog, 100);
    sets[1].steps[1] = Step(kExp, 1);
    sets[2].name = "dark+low contrast";
    sets[2].steps[0] = Step(kSineH, 30);
    sets[2].steps[1] = Step(kLog, 5);
    sets[3].name = "dark+high contrast";
    sets[3].steps[0] = Step(kLog, 10);
    sets[3].steps[1] = Step(kExp, 1);
    sets[4].name = "dark+yellowish";
    sets[4].steps[0] = Step(kLog, 30);
    sets[4].steps[1] = Step(kColorBalance, 16, 0, 8);
    return sets;
}
