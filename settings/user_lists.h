// The three user lists kept in tamso.ini: the formula functions of the interactive RGB
// panel, the 5 x 5 image filters and the macro retouch sets, with their built-in
// defaults. The store (settings_store.h) reads and writes them.
#pragma once
#include <array>
#include <string>

// --- Formula functions ([Functions]) ---
constexpr int kFunctionCount = 20;  // NFunctions is always taken as this
constexpr int kFunctionBytes = 254; // longest stored definition
using FunctionList = std::array<std::string, kFunctionCount>;

// --- Image filters ([Filters]) ---
constexpr int kFilterCount = 20;
constexpr int kFilterNameBytes = 14;
constexpr int kFilterMatrixSize = 25; // 5 x 5, row-major

struct ImageFilter {
    std::string name;                 // at most kFilterNameBytes bytes
    int color = 1;                    // stored with the filter, not consulted
    int red = 1, green = 1, blue = 1; // the components the filter changes
    int divisor = 1;                  // 1 ... 999
    int bias = 0;                     // added after the division
    std::array<int, kFilterMatrixSize> matrix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};
using FilterList = std::array<ImageFilter, kFilterCount>;

// Filter n of the built-in list (nine named filters, then "Identity").
ImageFilter DefaultFilter(int n);
FilterList DefaultFilterList();

// --- Macro retouch sets ([One keystroke retouch]) ---
constexpr int kMacroSetCount = 17;
constexpr int kMacroStepCount = 8;
constexpr int kMacroParamCount = 3;
constexpr int kMacroNameBytes = 25;
constexpr int kMacroOperationCount = 10; // codes 0 ... 9

struct MacroStep {
    int code = 0;                               // 0 ... 9, see macroOperations
    std::array<int, kMacroParamCount> params{}; // only the first paramCount are in use
};
struct MacroSet {
    std::string name; // at most kMacroNameBytes bytes
    std::array<MacroStep, kMacroStepCount> steps{};
};
using MacroSetList = std::array<MacroSet, kMacroSetCount>;

// The operation table: shown name, parameters in use and the range of each.
struct MacroOperation {
    const char* name;
    int paramCount;
    int low[kMacroParamCount];
    int high[kMacroParamCount];
};
extern const MacroOperation macroOperations[kMacroOperationCount];

// A parameter outside its operation's range becomes 0 (the setup dialog's rule).
int ClampMacroParam(int code, int index, int value);

MacroSetList DefaultMacroSets();
FunctionList DefaultFunctionList();
