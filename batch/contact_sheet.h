// Building a contact sheet from the files of a batch run, without windows: probing,
// the layout, reading each file at the JPEG scale its thumbnail needs, drawing the
// thumbnails and labels. The interactive preview is a step the caller may put in.
#pragma once
#include "batch/contact_layout.h"
#include "settings/text_style.h"

#include <functional>
#include <string>
#include <vector>

class DIBImage;

// The probe of every file: sizes and formats into `cells` (resized to the list). A file
// that is not a picture ends it with "File format is not supported: %s", one that
// cannot be read with "Cannot open file: %s" (the full name); false then.
bool ProbeContactFiles(const std::vector<std::string>& names, std::vector<ContactCell>& cells,
                       DIBImage& probe);

// Draws one loaded picture and its label onto the sheet; false when memory runs out.
// The picture is resampled in place to the thumbnail's size.
bool DrawContactCell(DIBImage& sheet, DIBImage& loaded, const ContactCell& cell,
                     const std::string& label, const TextStyle& style);

// The preview step: shown the cells and the sheet size; may move and resize them; false
// abandons the sheet.
using ContactPreviewFn = std::function<bool(std::vector<ContactCell>& cells, int sheetWidth,
                                            int sheetHeight)>;

enum class ContactResult {
    Built,      // every thumbnail drawn
    Stopped,    // cancelled or out of memory during the thumbnails: what was drawn stays
    Abandoned,  // the preview was cancelled: the sheet is cleared
    Failed,     // before anything was drawn (probe, memory, font); a message was shown
};

// The whole build into `sheet` (cleared first), probing each file with `loader`. The
// thumbnails are read and resampled on every processor of the process's affinity, each
// into a picture of its own, and drawn in list order. The sheet size is ContaDim's, its
// colour ContaBack's, the labels the "Contact" style's.
// With NeedQuantizeRead the finished sheet is reduced to NColorsCreatePal colours.
// A file that passed the probe but then did not load (damaged further on, too large for
// the memory bound) leaves its cell empty; `unloaded`, when given, receives its name.
ContactResult BuildContactSheetInto(const std::vector<std::string>& names, DIBImage& sheet,
                                    DIBImage& loader, const ContactPreviewFn& preview = nullptr,
                                    int forcedColumns = 0,
                                    std::vector<std::string>* unloaded = nullptr);
