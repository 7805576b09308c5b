/*
 * Builds the main window's caption text and sets it. UpdateTitle reads the current image, the
 * display name and the zoom, and passes them as plain values to the formatters, which touch no
 * window or shared state. The page note is made first because it goes inside the title, directly
 * after the name.
 */
#include "shell/title.h"

#include "base/message_boxes.h"
#include "codecs/codec_table.h"
#include "document/dib_image.h"
#include "platform/win.h"
#include "shell/document_state.h"
#include "shell/shell_state.h"
#include "shell/view.h"

#include <cstdio>

namespace {
// Titles are not cut: a long file name is shown whole.
template <typename... Args> std::string Format(const char* format, Args... args) {
    int n = std::snprintf(nullptr, 0, format, args...);
    // The first call only measures; a negative result, an encoding error, leaves an empty string.
    // The second call writes its terminator over the string's own, hence size() + 1.
    std::string out(size_t(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}
} // namespace

std::string FormatWindowTitle(bool hasImage, const std::string& displayName, int width, int height,
                              int numColors, const std::string& pageNote) {
    if (!hasImage) return kProductCaption;
    const std::string name = pageNote.empty() ? displayName : displayName + " " + pageNote;
    if (numColors == 0)
        return Format("%s (%dx%dx16.7 million) - %s", name.c_str(), width, height,
                      kProductCaption);
    return Format("%s (%dx%dx%d) - %s", name.c_str(), width, height, numColors, kProductCaption);
}

std::string FormatPageNote(const char* noun, int page, int pages) {
    if (!noun || pages < 2) return "";
    return Format("(%s %d of %d)", noun, page + 1, pages);
}

std::string FormatProgressTitle(const std::string& busyName, int percent) {
    // At least two digits: 5 gives "-05%", while 100 keeps all three.
    return Format("%s-%02d%%", busyName.c_str(), percent);
}

void UpdateTitle() {
    if (!hMainWnd) return;
    bool has = currentImage.HasImage();
    const std::string pages =
        FormatPageNote(PageNounOf(currentImage.FileType()), currentImage.PageToRead(),
                       currentImage.PageCount());
    // Without an image the size and colours are passed as 0 and not read; FormatWindowTitle then
    // returns the bare caption.
    std::string title = FormatWindowTitle(has, DisplayName(), has ? currentImage.Width() : 0,
                                          has ? currentImage.Height() : 0,
                                          has ? currentImage.NumColors() : 0, pages);
    // The view's zoom, when it is not 1:1, after the rest.
    if (has && !ViewZoom().IsUnit()) title += " - " + ZoomPercentText(ViewZoom());
    SetWindowText(hMainWnd, title.c_str());
}
