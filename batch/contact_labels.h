// How contact-sheet labels are measured and drawn. Text needs fonts, which only the
// window layer has: the desktop program (and tamso-cli where it is built with the
// window layer) installs the GDI service of contact_labels_gdi.cpp. Without a service
// labels take no room and nothing is drawn.
#pragma once
#include "batch/contact_layout.h"
#include "ui/text_style.h"

#include <string>

class DIBImage;

struct ContactLabelService {
    // Makes the label font of the style; false when it cannot be made.
    bool (*begin)(const TextStyle& style) = nullptr;
    void (*end)() = nullptr;
    void (*extent)(const std::string& text, int& width, int& height) = nullptr;
    // Draws the text word-wrapped and aligned inside the box (already clipped to the
    // sheet), in the style's foreground colour, over its background when opaque.
    bool (*draw)(DIBImage& sheet, const LabelBox& box, const std::string& text,
                 const TextStyle& style) = nullptr;
};

// Installs the service (a copy is kept); a default-constructed one removes it.
void InstallContactLabelService(const ContactLabelService& service);
const ContactLabelService& ContactLabels();

// The GDI service (contact_labels_gdi.cpp, desktop builds only).
ContactLabelService GdiContactLabelService();
