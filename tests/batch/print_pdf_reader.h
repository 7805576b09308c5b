// Reading a printed PDF back as pixels: poppler's pdftoppm renders its first page at a
// given resolution, and the rendering is read as RGB. pdftoppm is installed by the test
// command; without it the calling test fails.
#pragma once
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace printtest {

struct PdfPage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const {
        size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

inline bool Near(uint32_t a, uint32_t b, int tolerance = 12) {
    for (int s = 0; s < 24; s += 8) {
        int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
        if (d < -tolerance || d > tolerance) return false;
    }
    return true;
}

// Renders page 1 of `pdf` at `dpi` (only the area of `cropW` x `cropH` pixels at
// (cropX, cropY) when a crop is given); false (with a test failure) when it cannot.
inline bool RenderPdf(const std::string& pdf, int dpi, PdfPage& page, int cropX = 0,
                      int cropY = 0, int cropW = 0, int cropH = 0) {
    if (!testsupport::HaveTool("pdftoppm")) {
        ADD_FAILURE() << "pdftoppm (poppler-utils) is missing: scripts/setup installs it";
        return false;
    }
    std::string prefix = pdf + ".render";
    std::string crop;
    if (cropW > 0 && cropH > 0)
        crop = " -x " + std::to_string(cropX) + " -y " + std::to_string(cropY) + " -W " +
               std::to_string(cropW) + " -H " + std::to_string(cropH);
    std::string cmd = "pdftoppm -r " + std::to_string(dpi) + crop + " -f 1 -l 1 -singlefile '" +
                      pdf + "' '" + prefix + "'";
    if (testsupport::Run(cmd) != 0) {
        ADD_FAILURE() << "pdftoppm could not read " << pdf;
        return false;
    }
    std::vector<uint8_t> ppm = testsupport::ReadFile(prefix + ".ppm");
    std::remove((prefix + ".ppm").c_str());
    // P6, width, height, maxval, one whitespace byte, then the samples.
    size_t at = 0;
    auto word = [&]() {
        while (at < ppm.size() && (ppm[at] == ' ' || ppm[at] == '\n' || ppm[at] == '\r' ||
                                   ppm[at] == '\t'))
            ++at;
        std::string w;
        while (at < ppm.size() && ppm[at] > ' ') w += char(ppm[at++]);
        return w;
    };
    if (word() != "P6") {
        ADD_FAILURE() << "pdftoppm wrote no PPM for " << pdf;
        return false;
    }
    page.width = std::stoi(word());
    page.height = std::stoi(word());
    word();
    ++at;
    size_t bytes = size_t(page.width) * size_t(page.height) * 3;
    if (ppm.size() < at + bytes) return false;
    page.rgb.assign(ppm.begin() + long(at), ppm.begin() + long(at + bytes));
    return true;
}

// The rectangle of pixels that are not white, as found by scanning the rendering.
struct InkBox {
    int left = -1, top = -1, right = -1, bottom = -1; // inclusive
};
inline InkBox FindInk(const PdfPage& page) {
    InkBox box;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (Near(page.At(x, y), 0xFFFFFF, 40)) continue;
            if (box.left < 0 || x < box.left) box.left = x;
            if (x > box.right) box.right = x;
            if (box.top < 0) box.top = y;
            box.bottom = y;
        }
    return box;
}

// Pages in a PDF, as pdfinfo reports them (0 when it cannot tell).
inline int PdfPages(const std::string& pdf) {
    std::string out;
    if (testsupport::Run("pdfinfo '" + pdf + "'", &out) != 0) return 0;
    size_t at = out.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(out.substr(at + 6));
}

} // namespace printtest
