// The sections the dialogs read and write on demand: [Functions], [Filters] and
// [One keystroke retouch].
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/settings_output.h"
#include "platform/busy_host.h"
#include "platform/kernel.h"
#include "platform/text.h"

#include <cstdio>
#include <string>
#include <vector>

// Set by LoadFiltersFrom before it looks at the file and cleared by SetDefaultSettings(true),
// which puts the default filters back in memory. The next EnsureFiltersLoaded after such a reset
// therefore reads the file again.
bool filtersReadFromFile = false;

namespace {

const char* kFunctions = "Functions";
const char* kFilters = "Filters";
const char* kMacros = "One keystroke retouch";

// Builds a numbered key; arguments the format does not use are ignored, so one helper serves one,
// two or three numbers. Key("KS%dOper%dParam%d", 3, 2, 1) gives "KS3Oper2Param1". The result is
// cut at 63 characters.
std::string Key(const char* format, int a, int b = 0, int c = 0) {
    char key[64];
    std::snprintf(key, sizeof key, format, a, b, c);
    return key;
}

// The capacity counts bytes without the terminating NUL, hence the extra byte in the buffer. A
// longer value in the file is cut to fit, and a missing key yields the default.
std::string ReadString(const char* section, const std::string& key, const std::string& def,
                       int capacity, const char* file) {
    std::vector<char> buf(size_t(capacity) + 1);
    GetPrivateProfileString(section, key.c_str(), def.c_str(), buf.data(), int(buf.size()), file);
    return buf.data();
}

int ReadInt(const char* section, const std::string& key, int def, const char* file) {
    return GetPrivateProfileInt(section, key.c_str(), def, file);
}
int Flag(int v) {
    return v != 0 ? 1 : 0;
}

bool SectionHasEntries(const char* section, const char* file) {
    // The key names, NUL-separated; only whether there is a first one matters.
    std::vector<char> names(4096);
    // A null key asks for the list of key names instead of a value. With the empty default, a
    // missing section or one without keys leaves a NUL in the first byte.
    GetPrivateProfileString(section, nullptr, "", names.data(), int(names.size()), file);
    return names[0] != 0;
}

// "%d,%d,..." as the C library's scanf reads it: blanks before a number are skipped,
// each comma must follow its number at once, and reading stops at the first element
// that does not match. Elements not read keep their values.
void ParseMatrix(const std::string& matrixText, std::array<int, kFilterMatrixSize>& matrix) {
    size_t i = 0;
    for (int e = 0; e < kFilterMatrixSize; ++e) {
        if (e > 0) {
            // The comma is tested before blanks are skipped, so "1, 2" gives two elements while "1
            // ,2" stops after the first.
            if (i >= matrixText.size() || matrixText[i] != ',') return;
            ++i;
        }
        while (i < matrixText.size() && (matrixText[i] == ' ' || matrixText[i] == '\t'))
            ++i;
        bool negative = false;
        if (i < matrixText.size() && (matrixText[i] == '-' || matrixText[i] == '+')) negative = matrixText[i++] == '-';
        // A sign without a digit after it also ends the reading, and the element keeps the value
        // it had.
        if (i >= matrixText.size() || matrixText[i] < '0' || matrixText[i] > '9') return;
        long value = 0;
        // Further digits are consumed but no longer added once the value reaches 100000, so it
        // stays below 1000000 and cannot overflow. "1234567" stops growing at 123456 and is then
        // stored as 32767.
        for (; i < matrixText.size() && matrixText[i] >= '0' && matrixText[i] <= '9'; ++i)
            if (value < 100000) value = value * 10 + (matrixText[i] - '0');
        if (negative) value = -value;
        // Held as 16-bit values; absurd numbers saturate.
        matrix[e] = int(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
    }
}

// Writes no blanks, because ParseMatrix would stop at one in front of a comma. Values within the
// 16-bit range come back unchanged.
std::string FormatMatrix(const std::array<int, kFilterMatrixSize>& matrix) {
    std::string matrixText;
    for (int e = 0; e < kFilterMatrixSize; ++e) {
        if (e > 0) matrixText += ',';
        matrixText += std::to_string(matrix[e]);
    }
    return matrixText;
}

} // namespace

// --- [Functions] ----------------------------------------------------------------------

void LoadFunctionListFrom(const char* file) {
    WaitScope wait;
    Settings& s = settings;
    ReadInt(kFunctions, "NFunctions", kFunctionCount, file); // always taken as 20
    FunctionList list;
    // Counts the definitions kept so far and is also the next free slot. If Function0 is empty and
    // Function1 is "x^2", "x^2" lands in slot 0.
    int next = 0;
    for (int n = 0; n < kFunctionCount; ++n) {
        std::string f = ReadString(kFunctions, Key("Function%d", n), "", kFunctionBytes, file);
        if (!f.empty()) list[next++] = f; // empty entries let the later ones move up
    }
    // Slots left over at the end get root functions by position, so no entry stays empty. With
    // three definitions read, slot 3 becomes "x^(1/4)"; slot 0 is plain "x" when the file gave
    // none.
    for (int k = next; k < kFunctionCount; ++k)
        list[k] = k == 0 ? std::string("x") : Key("x^(1/%d)", k + 1);
    // The whole list is replaced, so definitions held in memory do not survive a missing key. The
    // choices read below differ: a missing key there keeps the current value.
    s.functions = list;
    // Keeps the chosen index a valid subscript of the function list: anything below 0 or from
    // kFunctionCount up becomes 0.
    auto index = [&](const char* key, int current) {
        int v = ReadInt(kFunctions, key, current, file);
        return (v < 0 || v >= kFunctionCount) ? 0 : v;
    };
    s.FunctionR = index("FunctionR", s.FunctionR);
    s.FunctionG = index("FunctionG", s.FunctionG);
    s.FunctionB = index("FunctionB", s.FunctionB);
    s.UseFunctionR = Flag(ReadInt(kFunctions, "UseFunctionR", s.UseFunctionR, file));
    s.UseFunctionG = Flag(ReadInt(kFunctions, "UseFunctionG", s.UseFunctionG, file));
    s.UseFunctionB = Flag(ReadInt(kFunctions, "UseFunctionB", s.UseFunctionB, file));
}

// Stops at the first key that cannot be written and returns false; keys already put stay where
// they went. The caller decides through `out` whether they go to a file or into a batch.
bool WriteFunctionList(SettingsOutput& out) {
    const Settings& s = settings;
    bool ok = out.PutInt(kFunctions, "NFunctions", kFunctionCount);
    for (int n = 0; ok && n < kFunctionCount; ++n)
        ok = out.Put(kFunctions, Key("Function%d", n), s.functions[n]);
    return ok && out.PutInt(kFunctions, "FunctionR", s.FunctionR) &&
           out.PutInt(kFunctions, "FunctionG", s.FunctionG) &&
           out.PutInt(kFunctions, "FunctionB", s.FunctionB) &&
           out.PutInt(kFunctions, "UseFunctionR", s.UseFunctionR) &&
           out.PutInt(kFunctions, "UseFunctionG", s.UseFunctionG) &&
           out.PutInt(kFunctions, "UseFunctionB", s.UseFunctionB);
}

bool SaveFunctionListTo(const char* file) {
    SettingsOutput out = OutputTo(file);
    return WriteFunctionList(out);
}

void LoadFunctionList() {
    // The temporary path string lives until the end of the full expression, so its c_str() stays
    // valid throughout the call. The other wrappers here rely on the same rule.
    LoadFunctionListFrom(LocateSettingsFile().c_str());
}
bool SaveFunctionList() {
    return SaveFunctionListTo(LocateSettingsFile().c_str());
}

// --- [Filters] ------------------------------------------------------------------------

void LoadFiltersFrom(const char* file) {
    WaitScope wait;
    // Set before the section is checked, so a file without filters is not searched again at each
    // EnsureFiltersLoaded.
    filtersReadFromFile = true;
    // A file without the section (deleted meanwhile, or made by hand) would give
    // twenty blank identity filters; the list in memory is the better answer.
    if (!SectionHasEntries(kFilters, file)) return;
    for (int n = 0; n < kFilterCount; ++n) {
        // Each filter starts from a fresh ImageFilter, so a missing number takes that type's
        // default and not the value of the filter in memory.
        ImageFilter f;
        f.name = ReadString(kFilters, Key("Filter%dName", n), "", kFilterNameBytes, file);
        f.color = Flag(ReadInt(kFilters, Key("Filter%dColor", n), f.color, file));
        f.red = Flag(ReadInt(kFilters, Key("Filter%dR", n), f.red, file));
        f.green = Flag(ReadInt(kFilters, Key("Filter%dG", n), f.green, file));
        f.blue = Flag(ReadInt(kFilters, Key("Filter%dB", n), f.blue, file));
        int divisor = ReadInt(kFilters, Key("Filter%dDiv", n), f.divisor, file);
        // Keeps the divisor within 1 ... 999, which also rules out zero: both 0 and 1000 become 1.
        f.divisor = (divisor < 1 || divisor > 999) ? 1 : divisor;
        f.bias = ReadInt(kFilters, Key("Filter%dBias", n), f.bias, file);
        // A missing or short matrix text leaves the remaining elements as the fresh filter has
        // them; "2,5" replaces just the first two.
        ParseMatrix(ReadString(kFilters, Key("Filter%dSpec", n), "", 255, file), f.matrix);
        settings.filters[n] = f;
    }
}

bool WriteFilters(SettingsOutput& out) {
    bool ok = true;
    for (int n = 0; ok && n < kFilterCount; ++n) {
        const ImageFilter& f = settings.filters[n];
        ok = out.Put(kFilters, Key("Filter%dName", n), f.name) &&
             out.PutInt(kFilters, Key("Filter%dColor", n), f.color) &&
             out.PutInt(kFilters, Key("Filter%dR", n), f.red) &&
             out.PutInt(kFilters, Key("Filter%dG", n), f.green) &&
             out.PutInt(kFilters, Key("Filter%dB", n), f.blue) &&
             out.PutInt(kFilters, Key("Filter%dDiv", n), f.divisor) &&
             out.PutInt(kFilters, Key("Filter%dBias", n), f.bias) &&
             out.Put(kFilters, Key("Filter%dSpec", n), FormatMatrix(f.matrix));
    }
    return ok;
}

bool SaveFiltersTo(const char* file) {
    SettingsOutput out = OutputTo(file);
    return WriteFilters(out);
}

void LoadFilters() {
    LoadFiltersFrom(LocateSettingsFile().c_str());
}
bool SaveFilters() {
    return SaveFiltersTo(LocateSettingsFile().c_str());
}
bool FiltersLoaded() {
    return filtersReadFromFile;
}
// Reads the file at the first need. Later calls leave the list alone, so changes made in memory
// are not overwritten by the stored filters.
void EnsureFiltersLoaded() {
    if (!filtersReadFromFile) LoadFilters();
}

// --- [One keystroke retouch] ---------------------------------------------------------

void LoadMacroSetsFrom(const char* file) {
    WaitScope wait;
    Settings& s = settings;
    int current = ReadInt(kMacros, "KSCurrent", s.KSCurrent, file);
    s.KSCurrent = (current < 0 || current >= kMacroSetCount) ? 0 : current;
    for (int n = 0; n < kMacroSetCount; ++n) {
        // Sets are updated in place: a missing name, operation or parameter keeps what is in
        // memory, unlike the filters, which are rebuilt from scratch.
        MacroSet& set = s.macroSets[n];
        set.name = ReadString(kMacros, Key("KS%dName", n), set.name, kMacroNameBytes, file);
        for (int j = 0; j < kMacroStepCount; ++j) {
            MacroStep& step = set.steps[j];
            int code = ReadInt(kMacros, Key("KS%dOper%d", n, j), step.code, file);
            // The code indexes macroOperations below, so it must be checked first. Skipping the
            // whole step keeps its old code together with its old parameters.
            if (code < 0 || code >= kMacroOperationCount) continue; // keeps the step
            step.code = code;
            for (int p = 0; p < macroOperations[code].paramCount; ++p) {
                int v = ReadInt(kMacros, Key("KS%dOper%dParam%d", n, j, p), step.params[p], file);
                // The clamp follows the operation just read. It also runs when the key is missing,
                // because the old parameter may have belonged to another operation with other
                // limits.
                step.params[p] = ClampMacroParam(code, p, v);
            }
        }
    }
}

bool WriteMacroSets(SettingsOutput& out) {
    const Settings& s = settings;
    bool ok = out.PutInt(kMacros, "KSCurrent", s.KSCurrent);
    for (int n = 0; ok && n < kMacroSetCount; ++n) {
        const MacroSet& set = s.macroSets[n];
        ok = out.Put(kMacros, Key("KS%dName", n), set.name);
        for (int j = 0; ok && j < kMacroStepCount; ++j) {
            const MacroStep& step = set.steps[j];
            ok = out.PutInt(kMacros, Key("KS%dOper%d", n, j), step.code);
            // The parameter count comes from the operation table, so a code outside the table is
            // written without parameters instead of being used as a subscript.
            int count = (step.code >= 0 && step.code < kMacroOperationCount)
                            ? macroOperations[step.code].paramCount
                            : 0;
            for (int p = 0; ok && p < count; ++p)
                ok = out.PutInt(kMacros, Key("KS%dOper%dParam%d", n, j, p), step.params[p]);
        }
    }
    return ok;
}

bool SaveMacroSetsTo(const char* file) {
    SettingsOutput out = OutputTo(file);
    return WriteMacroSets(out);
}

void LoadMacroSets() {
    LoadMacroSetsFrom(LocateSettingsFile().c_str());
}
bool SaveMacroSets() {
    return SaveMacroSetsTo(LocateSettingsFile().c_str());
}
