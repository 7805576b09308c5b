// The device mode and device names blocks, and the scripted answers of the print
// dialog (kept with the device code so that tests without windows can use them).
#include "platform/kernel.h"
#include "platform/print.h"

#include <cstring>

// Packs the header and three terminated strings into one movable block, which the caller owns and
// receives unlocked. Null means that it was too large or that memory ran out.
HGLOBAL MakeDevNamesBlock(const std::string& driver, const std::string& device,
                          const std::string& output, bool isDefault) {
    size_t head = sizeof(DEVNAMES);
    size_t total = head + driver.size() + 1 + device.size() + 1 + output.size() + 1;
    if (total > 0xFFFF) return nullptr; // offsets are 16-bit
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    if (!block) return nullptr;
    auto* base = static_cast<char*>(GlobalLock(block));
    if (!base) {
        GlobalFree(block);
        return nullptr;
    }
    auto* names = reinterpret_cast<DEVNAMES*>(base);
    size_t at = head;
    // Copies a string with its terminator and returns where it starts. After an 8-byte header,
    // "PDF" lands at 8 and the next string at 12. The sum in total must count the same bytes, or
    // the copies overrun the block.
    auto put = [&](const std::string& s) {
        WORD offset = WORD(at);
        std::memcpy(base + at, s.c_str(), s.size() + 1);
        at += s.size() + 1;
        return offset;
    };
    names->wDriverOffset = put(driver);
    names->wDeviceOffset = put(device);
    names->wOutputOffset = put(output);
    names->wDefault = isDefault ? DN_DEFAULTPRN : 0;
    GlobalUnlock(block);
    return block;
}

// Exactly sizeof(DEVMODE) bytes are copied, so driver data kept behind the structure isn't carried
// along. The caller owns the block.
HGLOBAL MakeDevModeBlock(const DEVMODE& mode) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, &mode, sizeof mode);
    GlobalUnlock(block);
    return block;
}

// The strings are copied out, so the result outlives the block. Null gives a default PrinterNames.
PrinterNames ReadDevNames(const DEVNAMES* names) {
    PrinterNames out;
    if (!names) return out;
    const char* base = reinterpret_cast<const char*>(names);
    out.driver = base + names->wDriverOffset;
    out.device = base + names->wDeviceOffset;
    out.output = base + names->wOutputOffset;
    out.isDefault = (names->wDefault & DN_DEFAULTPRN) != 0;
    return out;
}

namespace steering {
namespace {
// First in, first out: each answer serves one dialog call.
std::vector<PrintDlgAnswer> answers;
std::vector<DWORD> calls;
std::string defaultPdfOutput;
} // namespace
void QueuePrintDlgAnswer(const PrintDlgAnswer& answer) {
    answers.push_back(answer);
}
void ClearPrintDlgAnswers() {
    answers.clear();
}
bool TakePrintDlgAnswer(PrintDlgAnswer& out) {
    // With nothing queued, out stays untouched.
    if (answers.empty()) return false;
    out = answers.front();
    answers.erase(answers.begin());
    return true;
}
// This refers to the live list, so later calls show up in it and clearing empties it.
const std::vector<DWORD>& PrintDlgCalls() {
    return calls;
}
void ClearPrintDlgCalls() {
    calls.clear();
}
void RecordPrintDlgCall(DWORD flags) {
    calls.push_back(flags);
}
void SetDefaultPdfOutput(const std::string& output) {
    defaultPdfOutput = output;
}
const std::string& DefaultPdfOutput() {
    return defaultPdfOutput;
}
} // namespace steering
