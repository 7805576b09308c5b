// The view's colour-managed copy of the picture. With ColorManageView on, a picture
// that keeps a colour profile is shown converted from it to sRGB, the screen's colours;
// the picture itself, what is saved and what every command works on, keeps the colours
// as read. The copy is made once per picture and dropped whenever the picture changes
// (every change marks the document, and every read drops it too).
#include "color/icc_profile.h"
#include "document/dib_image.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "shell/view.h"
#include "shell/view_internal.h"

namespace {
DIBImage managedCopy;           // the converted picture, or empty
HGLOBAL madeFrom = nullptr;     // the picture's block the copy was made from
uint32_t madeFromColors = 0;    // and its colour table's fingerprint
bool conversionFailed = false;  // tried for this picture and failed: shown as it is
} // namespace

void DropViewSource() {
    managedCopy.Clear();
    madeFrom = nullptr;
    madeFromColors = 0;
    conversionFailed = false;
}

DIBImage& ViewSource() {
    // A palette display draws through the picture's own palette: its indices stay.
    if (!settings.ColorManageView || displayClass == 1 || !currentImage.HasImage() ||
        currentImage.Metadata().iccProfile.empty())
        return currentImage;
    // An undo exchanges blocks, or only the colour table of a palette picture.
    uint32_t colors = 0;
    if (!currentImage.IsTrueColor() && currentImage.Lock()) {
        colors = view::ColorsFingerprint(currentImage);
        currentImage.Unlock();
    }
    if (madeFrom != currentImage.DibHandle() || madeFromColors != colors) DropViewSource();
    if (managedCopy.HasImage()) return managedCopy;
    if (conversionFailed) return currentImage;
    madeFrom = currentImage.DibHandle();
    madeFromColors = colors;
    managedCopy.EnableUndo(false);
    if (ConvertToSrgb(currentImage, currentImage.Metadata().iccProfile, managedCopy) !=
        SrgbStatus::Converted) {
        // Without the memory or a usable profile the picture shows as it is.
        managedCopy.Clear();
        conversionFailed = true;
        return currentImage;
    }
    return managedCopy;
}
