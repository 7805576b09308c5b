/*
 * Works out where and how large a picture lands on a printer page, and translates between a
 * printer's DEVMODE and the quality list of the Print dialog. Placement runs from the settings
 * through PrintOptionsFromSettings to PlacePrint, whose result AskSkipPrint checks with the user.
 * For the quality, PrinterResolutions feeds BuildQualityList, and ApplyQualityChoice later turns
 * an index of that same list back into mode fields. Both of these change the caller's DEVMODE,
 * which the caller has to store itself.
 */
#include "batch/print_layout.h"

#include "base/box_fit.h"
#include "base/message_boxes.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {
// Saturates, where a plain cast of a too large value would wrap and could turn a size negative.
int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}
const char* const kNamedQualities[4] = {"High", "Medium", "Low", "Draft"};
} // namespace

PrintOptions PrintOptionsFromSettings() {
    PrintOptions o;
    o.fit = settings.FitPrinterPage != 0;
    o.center = settings.CenterPrinterPage != 0;
    o.percentCols = std::clamp(settings.PercentColsPrint, kPrintPercentMin, kPrintPercentMax);
    o.percentRows = std::clamp(settings.PercentRowsPrint, kPrintPercentMin, kPrintPercentMax);
    return o;
}

PrintPlacement PlacePrint(int imageWidth, int imageHeight, const PrintPage& page,
                          const PrintOptions& options) {
    PrintPlacement p;
    // An aspect of zero or less counts as 1, which also keeps the divisions below from dividing by
    // zero.
    int64_t ax = page.aspectX > 0 ? page.aspectX : 1, ay = page.aspectY > 0 ? page.aspectY : 1;
    // Pixels that are not square are made up for on one axis, the one that grows: a
    // correction on both axes would count the aspect twice and distort the picture.
    // 64-bit products: a wide picture at 900 % on a fine printer passes 2^31.
    int64_t w = imageWidth, h = imageHeight;
    // Example: 1000x500 pixels with aspects 1 and 2 become 2000x500; at 50 % on both axes the
    // print is 1000x250.
    if (ay > ax) w = w * ay / ax;
    else if (ax > ay) h = h * ax / ay;
    w = w * options.percentCols / 100;
    h = h * options.percentRows / 100;
    p.width = Clamp32(w);
    p.height = Clamp32(h);
    if (options.fit) {
        int fw = p.width, fh = p.height;
        FitToBox(fw, fh, page.width, page.height);
        // Caps the fitted size at the page, whatever FitToBox returned.
        p.width = std::min(fw, page.width);
        p.height = std::min(fh, page.height);
    }
    if (options.center) {
        // A print larger than the page gets a negative offset and loses the same on both sides:
        // width 1400 on a page of 1000 gives x = -200.
        p.x = Clamp32((int64_t(page.width) - p.width) / 2);
        p.y = Clamp32((int64_t(page.height) - p.height) / 2);
    }
    return p;
}

bool AskSkipPrint(const PrintPlacement& placement, const PrintPage& page) {
    if (placement.Empty() && AskYesNo("Image will be printed with NULL dimensions, skip?") == IDYES)
        return true;
    // Also reached after a No to the first question, so a print with zero width that is too tall
    // can be asked about twice.
    if (placement.Overflows(page) &&
        AskYesNo("Image will overflow printer page dimensions, skip?") == IDYES)
        return true;
    return false;
}

std::string PdfJobFile(const std::string& chosen, int job) {
    // The first job keeps the chosen name; later ones get their number before the extension:
    // "out/scan.pdf" becomes "out/scan-2.pdf" for job 2.
    if (job <= 1) return chosen;
    size_t slash = chosen.find_last_of('/');
    size_t dot = chosen.find_last_of('.');
    // A dot in a folder name or at the start of the file name begins no extension, so the number
    // goes to the end: "v1.2/scan" gives "v1.2/scan-2", ".pdf" gives ".pdf-2".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        dot = chosen.size();
    return chosen.substr(0, dot) + "-" + std::to_string(job) + chosen.substr(dot);
}

std::string PrinterDescription(const PrinterNames& names) {
    if (names.isDefault)
        return FormatMessageText("Default Printer (%s on %s)", names.device.c_str(),
                                 names.output.c_str());
    return FormatMessageText("%s on %s", names.device.c_str(), names.output.c_str());
}

QualityList BuildQualityList(DEVMODE& mode, const std::vector<std::pair<int32_t, int32_t>>& dpi) {
    QualityList list;
    int q = mode.dmPrintQuality;
    if (q >= DMRES_HIGH && q <= DMRES_DRAFT) {
        list.named = true;
        list.entries.assign(std::begin(kNamedQualities), std::end(kNamedQualities));
        // The DMRES values run from -4 (high) to -1 (draft), so adding 4 gives the index: -3
        // selects entry 1, "Medium".
        list.selected = q + 4;
        return list;
    }
    if (q <= 0) { // not a quality this list knows: the finest named one
        list.named = true;
        list.entries.assign(std::begin(kNamedQualities), std::end(kNamedQualities));
        list.selected = 0;
        mode.dmPrintQuality = DMRES_HIGH;
        return list;
    }
    for (const auto& r : dpi) {
        char text[48];
        std::snprintf(text, sizeof text, "%ldx%ld dpi", long(r.first), long(r.second));
        list.entries.push_back(text);
        list.dpi.push_back(r);
        // A mode without a y resolution means the same value on both axes: 600 alone matches
        // 600x600, not 600x300.
        int y = mode.dmYResolution > 0 ? mode.dmYResolution : q;
        if (list.selected < 0 && r.first == q && r.second == y)
            list.selected = int(list.entries.size()) - 1;
    }
    // The mode's resolution is not on offer, so the first entry is selected and the mode set to
    // match. With no resolutions at all the list stays empty and the mode unchanged.
    if (list.selected < 0 && !list.entries.empty()) {
        list.selected = 0;
        mode.dmPrintQuality = short(list.dpi[0].first);
        mode.dmYResolution = short(list.dpi[0].second);
        mode.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    }
    return list;
}

std::vector<std::pair<int32_t, int32_t>> PrinterResolutions(const PrinterNames& names,
                                                            const DEVMODE& mode) {
    std::vector<std::pair<int32_t, int32_t>> out;
    // Without a buffer the call only returns the number of resolutions.
    LONG n = DeviceCapabilities(names.driver.c_str(), names.device.c_str(), names.output.c_str(),
                                DC_ENUMRESOLUTIONS, nullptr, &mode);
    if (n <= 0 || n > 1024) return out;
    // Each resolution takes two LONGs, x then y: three of them need six.
    std::vector<LONG> pairs(size_t(n) * 2);
    n = DeviceCapabilities(names.driver.c_str(), names.device.c_str(), names.output.c_str(),
                           DC_ENUMRESOLUTIONS, pairs.data(), &mode);
    // The second call may return another count or an error, so the loop is bound by both that
    // count and the buffer.
    for (LONG i = 0; i < n && size_t(i) * 2 + 1 < pairs.size(); ++i)
        out.emplace_back(int32_t(pairs[size_t(i) * 2]), int32_t(pairs[size_t(i) * 2 + 1]));
    return out;
}

void ApplyQualityChoice(DEVMODE& mode, const QualityList& list, int index) {
    if (index < 0 || index >= int(list.entries.size())) return;
    if (list.named) {
        // Reverses the index made in BuildQualityList: entry 1 becomes -3.
        mode.dmPrintQuality = short(index - 4);
        mode.dmFields |= DM_PRINTQUALITY;
        return;
    }
    long x = 0, y = 0;
    char separator = 0;
    // Reads the numbers back from the entry's text: "600x300 dpi" gives 600 and 300. The upper
    // limit is that of the short fields they go into.
    if (std::sscanf(list.entries[size_t(index)].c_str(), "%ld%c%ld", &x, &separator, &y) == 3 &&
        x > 0 && y > 0 && x <= 32767 && y <= 32767) {
        mode.dmPrintQuality = short(x);
        mode.dmYResolution = short(y);
        mode.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    }
}
