// How contact-sheet labels are measured and drawn. Text needs fonts, which only the
// window layer has: the desktop program installs the GDI renderer of
// contact_labels_gdi.cpp; tamso-cli loads the same renderer from a module of its own
// (so that its other commands never start the window layer). Without a renderer labels
// take no room and nothing is drawn.
#pragma once
#include "batch/contact_layout.h"
#include "settings/text_style.h"

#include <cstddef>
#include <cstdint>
#include <string>

class DIBImage;

// Pixels a label is drawn onto: top row first, blue, green, red.
struct LabelPixels {
    uint8_t* bgr = nullptr;
    int width = 0, height = 0;
    size_t stride = 0;
};

// What a font service provides, on plain data only.
struct LabelRenderer {
    // Makes the label font of the style; false when it cannot be made.
    bool (*begin)(const TextStyle& style) = nullptr;
    void (*end)() = nullptr;
    void (*extent)(const char* text, int* width, int* height) = nullptr;
    // Draws the text word-wrapped and aligned inside the pixels, in the style's
    // foreground colour, over its background when opaque.
    bool (*draw)(const LabelPixels& pixels, const char* text, const TextStyle& style) = nullptr;
};

// The label service of the contact sheet.
struct ContactLabelService {
    bool (*begin)(const TextStyle& style) = nullptr;
    void (*end)() = nullptr;
    void (*extent)(const std::string& text, int& width, int& height) = nullptr;
    // Draws into the box of the sheet (already clipped to it).
    bool (*draw)(DIBImage& sheet, const LabelBox& box, const std::string& text,
                 const TextStyle& style) = nullptr;
};

// Installs the service (a copy is kept); a default-constructed one removes it.
void InstallContactLabelService(const ContactLabelService& service);
const ContactLabelService& ContactLabels();
// The service that draws through `renderer` (kept; one renderer at a time).
ContactLabelService LabelServiceFrom(const LabelRenderer& renderer);

// The GDI renderer and its service (contact_labels_gdi.cpp, desktop builds only).
LabelRenderer GdiLabelRenderer();
ContactLabelService GdiContactLabelService();

// The entry point of the renderer module tamso-cli loads: starts the window layer
// without a display and fills `out`; 0 when that fails.
extern "C" int TamsoLabelRenderer(LabelRenderer* out);
