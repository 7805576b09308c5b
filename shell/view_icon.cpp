// The minimised window: a thumbnail of the picture, area averaged like a reduced view. Linux desktops never paint a
// minimised window, so the thumbnail is the window's icon (what the task list and the
// minimised window show); the client area of a minimised window gets it too.
#include "base/box_fit.h"
#include "document/dib_image.h"
#include "document/view_pyramid.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "shell/view_internal.h"

#include <cstring>

using namespace view;

namespace {
constexpr int kIconBox = 32;
// Owned here: ShowThumbnailIcon makes it, and it is destroyed only after the window has been given
// another icon. Null means that no thumbnail icon exists.
HICON thumbnailIcon = nullptr; // set as the main window's icon

// iconImage holds the picture fitted into the icon box (built once per picture).
bool BuildThumbnail() {
    if (!iconImage) return false;
    if (iconImage->HasImage()) return true;
    int tw = currentImage.Width(), th = currentImage.Height();
    FitToBox(tw, th, kIconBox, kIconBox);
    if (tw < 1 || th < 1) return false;
    // Smaller than the picture: area averaged, as the view shows a reduced picture.
    ScreenPicture reduced;
    if (tw <= currentImage.Width() && th <= currentImage.Height() &&
        ThumbnailOfPicture(tw, th, reduced)) {
        if (!iconImage->Create(tw, th, true) || !iconImage->Lock()) {
            iconImage->Clear();
            return false;
        }
        for (int y = 0; y < th; ++y)
            std::memcpy(iconImage->RowPtr(y), reduced.Row(y), size_t(tw) * 3);
        iconImage->Unlock();
        return true;
    }
    RGBQUAD colors[256] = {};
    bool trueColor = currentImage.IsTrueColor();
    if (!trueColor) currentImage.GetColorTable(colors);
    if (!iconImage->Create(tw, th, trueColor, trueColor ? nullptr : colors,
                           trueColor ? 0 : currentImage.NumColors(), 0))
        return false;
    if (!iconImage->StretchFrom(0, 0, tw - 1, th - 1, currentImage, 0, 0, currentImage.Width() - 1,
                                currentImage.Height() - 1)) {
        iconImage->Clear();
        return false;
    }
    return true;
}

// Destroys the thumbnail icon if that is what the window gave up; an icon from elsewhere, such as
// hAppIcon, is left alone.
void ShowIcon(HICON icon) {
    if (!hMainWnd) return;
    HICON old = SetWindowIcon(hMainWnd, icon);
    if (old && old == thumbnailIcon && icon != thumbnailIcon) {
        DestroyIcon(thumbnailIcon);
        thumbnailIcon = nullptr;
    }
}

// The thumbnail as the window's icon.
void ShowThumbnailIcon() {
    if (thumbnailIcon && GetWindowIcon(hMainWnd) == thumbnailIcon) return;
    if (!iconImage->Lock()) return;
    // The colours must follow the header directly in memory, so both are copied into one block;
    // 1024 bytes are 256 entries of 4 bytes.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 1024);
    std::memcpy(info.data(), iconImage->HeaderPtr(), sizeof(BITMAPINFOHEADER));
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), iconImage->ColorsPtr(), 1024);
    HICON icon = CreateIconFromDIB(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                   iconImage->BitsPtr(), DIB_RGB_COLORS);
    iconImage->Unlock();
    if (!icon) return;
    // The window gets the new icon before the previous one is destroyed, so it never holds a dead
    // handle.
    HICON previous = thumbnailIcon;
    thumbnailIcon = icon;
    SetWindowIcon(hMainWnd, icon);
    if (previous) DestroyIcon(previous);
}
} // namespace

void UpdateWindowIcon() {
    if (!hMainWnd) return;
    // The order matters: BuildThumbnail reads the picture, so it runs only once there is one and
    // no reader or writer is busy.
    if (settings.ShowThumbsIcon && currentImage.HasImage() && currentImage.IsIdle() &&
        BuildThumbnail())
        ShowThumbnailIcon();
    else
        ShowIcon(hAppIcon);
}

void PaintIconThumbnail(HDC hdc) {
    UpdateWindowIcon();
    if (!hdc || !hMainWnd) return;
    RECT client{};
    GetClientRect(hMainWnd, &client);
    FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    if (!settings.ShowThumbsIcon || !currentImage.HasImage() || !iconImage ||
        !iconImage->HasImage()) {
        if (hAppIcon) DrawIcon(hdc, 0, 0, hAppIcon);
        return;
    }
    if (!iconImage->Lock()) return;
    int tw = iconImage->Width(), th = iconImage->Height();
    // Centred inside a one-pixel margin: a client 36 wide and a thumbnail 32 wide give x = (36 - 2
    // - 32) / 2 + 1 = 2.
    int x = (client.right - 2 - tw) / 2 + 1, y = (client.bottom - 2 - th) / 2 + 1;
    HPALETTE old = nullptr;
    // On a palette display DrawBand passes palette indices rather than colours for a palette
    // picture, so the picture's palette must be selected first.
    if (displayClass == 1 && currentImage.PaletteHandle()) {
        old = SelectPalette(hdc, currentImage.PaletteHandle(), FALSE);
        RealizePalette(hdc);
    }
    bool failed = false;
    DrawBand(hdc, *iconImage, x, y, 0, 0, client, failed);
    if (old) SelectPalette(hdc, old, FALSE);
    iconImage->Unlock();
}

// Drops both the image and the icon made from it; the next UpdateWindowIcon builds them afresh.
void DiscardIconThumbnail() {
    if (iconImage) iconImage->Clear();
    if (thumbnailIcon && hMainWnd && GetWindowIcon(hMainWnd) == thumbnailIcon)
        SetWindowIcon(hMainWnd, hAppIcon);
    if (thumbnailIcon) DestroyIcon(thumbnailIcon);
    thumbnailIcon = nullptr;
}
