// The contact-sheet build without windows.
#include "batch/contact_sheet.h"

#include "base/message_boxes.h"
#include "base/message_subject.h"
#include "batch/batch_list.h"
#include "batch/contact_labels.h"
#include "codecs/codec_common.h"
#include "codecs/jpeg_options.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "settings/settings.h"

#include <new>
#include <sys/stat.h>

namespace {
// Settings changed for the length of the thumbnail loop and put back afterwards.
struct LoopSettings {
    int resizeOnLoad = settings.ResizeOnLoad;
    int needQuantizeRead = settings.NeedQuantizeRead;
    int denomNormal = settings.JpegDenomNormal;
    int denomPreview = settings.JpegDenomPreview;
    ~LoopSettings() {
        settings.ResizeOnLoad = resizeOnLoad;
        settings.NeedQuantizeRead = needQuantizeRead;
        settings.JpegDenomNormal = denomNormal;
        settings.JpegDenomPreview = denomPreview;
    }
};

void SetJpegDenominator(int denom) {
    if (ActiveJpegSetIndex() == kJpegSetPreview) settings.JpegDenomPreview = denom;
    else settings.JpegDenomNormal = denom;
}

// The label service's font for one stretch of work.
struct LabelFont {
    bool ok = true;
    explicit LabelFont(const TextStyle& style) {
        if (ContactLabels().begin) ok = ContactLabels().begin(style);
    }
    ~LabelFont() {
        if (ok && ContactLabels().end) ContactLabels().end();
    }
};
} // namespace

bool ProbeContactFiles(const std::vector<std::string>& names, std::vector<ContactCell>& cells,
                       DIBImage& probe) {
    for (size_t i = 0; i < names.size(); ++i) {
        ContactCell& c = cells[i];
        struct stat st {};
        int w = 0, h = 0;
        // Only regular files are opened: a pipe or a device would block or never end.
        int type = stat(names[i].c_str(), &st) == 0 && S_ISREG(st.st_mode)
                       ? probe.ProbeFile(names[i].c_str(), w, h)
                       : kTypeCannotOpen;
        if (type == kTypeUnknown) {
            ShowWarning("File format is not supported: %s", names[i].c_str());
            return false;
        }
        if (type == kTypeCannotOpen) {
            ShowWarning("Cannot open file: %s", names[i].c_str());
            return false;
        }
        c.imageWidth = w;
        c.imageHeight = h;
        c.format = type;
    }
    return true;
}

bool DrawContactCell(DIBImage& sheet, DIBImage& loaded, const ContactCell& cell,
                     const std::string& label, const TextStyle& style) {
    const int w = cell.right - cell.left + 1, h = cell.bottom - cell.top + 1;
    if (loaded.Width() != w || loaded.Height() != h) {
        if (w < 1 || h < 1 || !loaded.Resize(w, h)) {
            ShowOutOfMemory();
            return false;
        }
    }
    if (!sheet.PasteFrom(cell.left, cell.top, loaded, 0, 0, w - 1, h - 1)) {
        ShowOutOfMemory();
        return false;
    }
    LabelBox box = ContactLabelBox(cell, style.alignment);
    if (ClipLabelBox(box, sheet.Width(), sheet.Height()) && ContactLabels().draw) {
        TextStyle labelStyle = style;
        labelStyle.direction = 0;
        labelStyle.text = label;
        if (!ContactLabels().draw(sheet, box, label, labelStyle)) {
            ShowOutOfMemory();
            return false;
        }
    }
    return true;
}

ContactResult BuildContactSheetInto(const std::vector<std::string>& names, DIBImage& sheet,
                                    DIBImage& loader, const ContactPreviewFn& preview,
                                    int forcedColumns, std::vector<std::string>* unloaded) {
    std::vector<ContactCell> cells;
    std::vector<std::string> labels;
    try {
        cells.resize(names.size());
        labels.reserve(names.size());
        for (const std::string& n : names) labels.push_back(ContactLabelText(n));
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory();
        return ContactResult::Failed;
    }
    if (names.empty()) return ContactResult::Failed;
    WaitScope wait;
    if (!ProbeContactFiles(names, cells, loader)) return ContactResult::Failed;

    ContactGeometry g;
    g.forcedColumns = forcedColumns;
    ContactSheetSize(settings.ContaDim, g.sheetWidth, g.sheetHeight);
    sheet.Clear();
    sheet.SetComposing(true);
    if (!sheet.Create(g.sheetWidth, g.sheetHeight, true)) {
        sheet.SetComposing(false);
        ShowOutOfMemory();
        return ContactResult::Failed;
    }
    RECT all{0, 0, g.sheetWidth - 1, g.sheetHeight - 1};
    auto component = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    sheet.FillRectRgb(&all, component(settings.ContaBackR) << 16 |
                                component(settings.ContaBackG) << 8 |
                                component(settings.ContaBackB));
    {
        LabelFont font(contactStyle);
        if (!font.ok) {
            sheet.SetComposing(false);
            ShowOutOfMemory();
            return ContactResult::Failed;
        }
        LabelExtentFn extent;
        if (ContactLabels().extent) extent = ContactLabels().extent;
        LayoutContactSheet(cells, labels, extent, g);
    }
    if (preview && !preview(cells, g.sheetWidth, g.sheetHeight)) {
        sheet.Clear();
        sheet.SetComposing(false);
        return ContactResult::Abandoned;
    }

    ContactResult result = ContactResult::Built;
    {
        LoopSettings keep;
        // Each picture is resampled to its thumbnail anyway: fitting it to the screen
        // or reducing its colours on the way would only cost time and detail.
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        const bool undo = loader.UndoEnabled();
        loader.EnableUndo(false);
        ShowBusyMenu(kBusyMenuLoading);
        LabelFont font(contactStyle);
        for (size_t i = 0; i < names.size(); ++i) {
            batchIndex = int(i);
            if (SequenceCancelled()) {
                result = ContactResult::Stopped;
                break;
            }
            SetBusyName(labels[i]);
            SetJpegDenominator(ContactJpegDenominator(cells[i]));
            // A file that fails to load must not leave the previous picture behind.
            loader.Clear();
            {
                MessageSubject subject(names[i]);
                loader.Load(names[i].c_str());
            }
            if (SequenceCancelled()) {
                result = ContactResult::Stopped;
                break;
            }
            if (!loader.HasImage()) {
                if (unloaded) unloaded->push_back(names[i]);
                continue;
            }
            if (!DrawContactCell(sheet, loader, cells[i], labels[i], contactStyle)) {
                SetSequenceCancelled(true);
                result = ContactResult::Stopped;
                break;
            }
            if (!PollMessages()) {
                SetSequenceCancelled(true);
                result = ContactResult::Stopped;
                break;
            }
        }
        loader.Clear();
        loader.EnableUndo(undo);
    }
    if (settings.NeedQuantizeRead) {
        const int n = settings.NColorsCreatePal;
        if (!sheet.ChangeColorDepth(n, settings.UseDithering != 0, settings.UseSysPalette != 0))
            ShowWarning("Not enough memory to quantize contact sheet to %d colors", n);
    }
    sheet.SetComposing(false);
    return result;
}
