// The installed label service, and the service built on a renderer of plain pixels.
#include "batch/contact_labels.h"

#include "document/dib_image.h"

#include <algorithm>
#include <vector>

namespace {
ContactLabelService installed;
LabelRenderer renderer;

bool RendererBegin(const TextStyle& style) { return renderer.begin ? renderer.begin(style) : true; }
void RendererEnd() {
    if (renderer.end) renderer.end();
}
void RendererExtent(const std::string& text, int& width, int& height) {
    width = height = 0;
    if (renderer.extent) renderer.extent(text.c_str(), &width, &height);
}
// The sheet under the label goes to the renderer and back, so that the edges of the
// glyphs blend with what is really there.
bool RendererDraw(DIBImage& sheet, const LabelBox& box, const std::string& text,
                  const TextStyle& style) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0 || !renderer.draw || !sheet.IsTrueColor()) return true;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(w) * size_t(h) * 3);
    } catch (...) {
        return false;
    }
    if (!sheet.Lock()) return false;
    const size_t row = size_t(w) * 3;
    for (int y = 0; y < h; ++y)
        std::copy_n(sheet.RowPtr(box.top + y) + size_t(box.left) * 3, row, bytes.data() + row * size_t(y));
    LabelPixels pixels{bytes.data(), w, h, row};
    const bool ok = renderer.draw(pixels, text.c_str(), style);
    if (ok)
        for (int y = 0; y < h; ++y)
            std::copy_n(bytes.data() + row * size_t(y), row, sheet.RowPtr(box.top + y) + size_t(box.left) * 3);
    sheet.Unlock();
    return ok;
}
} // namespace

void InstallContactLabelService(const ContactLabelService& service) { installed = service; }
const ContactLabelService& ContactLabels() { return installed; }

ContactLabelService LabelServiceFrom(const LabelRenderer& r) {
    renderer = r;
    ContactLabelService s;
    s.begin = RendererBegin;
    s.end = RendererEnd;
    s.extent = RendererExtent;
    s.draw = RendererDraw;
    return s;
}
