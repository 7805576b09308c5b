// The contact-sheet build without windows.
#include "batch/contact_sheet.h"

#include "base/message_boxes.h"
#include "base/message_subject.h"
#include "batch/batch_list.h"
#include "batch/contact_labels.h"
#include "batch/ordered_pool.h"
#include "codecs/codec_common.h"
#include "document/codec_run.h"
#include "document/dib_image.h"
#include "document/dispatch.h"
#include "platform/busy_host.h"
#include "platform/cpu_count.h"
#include "settings/settings.h"

#include <algorithm>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {
// Settings changed for the length of the thumbnail loop and put back afterwards.
struct LoopSettings {
    int needQuantizeRead = settings.NeedQuantizeRead;
    ~LoopSettings() { settings.NeedQuantizeRead = needQuantizeRead; }
};

// One thumbnail: read on a worker at the JPEG scale its cell needs and resampled to
// the cell there, drawn by the calling thread in list order.
struct Thumbnail final : PoolJob {
    std::string name;
    int scale = 1;
    int threads = 0;           // the decoder's share of the CPUs
    int width = 0, height = 0; // of the cell
    DIBImage picture;
};

void ReadThumbnail(OrderedPool& pool, PoolJob& job, JobReporter& reporter) {
    Thumbnail& t = static_cast<Thumbnail&>(job);
    t.picture.EnableUndo(false);
    bool ok;
    {
        CodecRun read(t.picture, CodecMode::Read, t.name, t.name, reporter);
        read.SetReadScale(t.scale);
        read.SetDecodeThreads(t.threads);
        ok = ReadPictureFile(read);
    }
    // A read that stopped half way keeps the rows it decoded, and they are drawn; a
    // resample that runs out of memory is tried again, and reported, by the drawing.
    if (t.picture.HasBlock() && t.width > 0 && t.height > 0 &&
        (t.picture.Width() != t.width || t.picture.Height() != t.height))
        t.picture.Resize(t.width, t.height);
    pool.ReadOver(t, ok);
}

// Readers ahead of the drawing: every processor of the process, and as many thumbnails
// again waiting for their turn (each is small once resampled). The reads reduce no
// colours (NeedQuantizeRead is off while they run), so none of them waits for the
// quantizer; only the drawing's paste holds it, on the calling thread.
int ThumbnailWorkers(size_t files) {
    return int(std::min<size_t>(size_t(UsableCpuCount()), files));
}

// The label service's font for one stretch of work.
struct LabelFont {
    bool ok = true;
    explicit LabelFont(const TextStyle& style) {
        if (ContactLabels().begin) ok = ContactLabels().begin(style);
    }
    // An end call follows only a begin that succeeded, or a service that has no begin at all.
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
    // A picture that already has the thumbnail's size is pasted without resampling.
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
    // A label box that ClipLabelBox rejects is skipped without counting as an error; the thumbnail
    // stays.
    if (ClipLabelBox(box, sheet.Width(), sheet.Height()) && ContactLabels().draw) {
        // A copy, because the text and direction are set for this label alone and the caller's
        // style must stay as it is.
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

namespace {
// The thumbnails read ahead by the pool and drawn here, file after file; the messages
// and questions of each read come when its turn does.
ContactResult DrawThumbnails(const std::vector<std::string>& names,
                             const std::vector<std::string>& labels,
                             const std::vector<ContactCell>& cells, DIBImage& sheet,
                             std::vector<std::string>* unloaded) {
    const size_t n = names.size();
    const int workers = ThumbnailWorkers(n);
    const size_t window = size_t(workers) * 2;
    std::vector<std::unique_ptr<Thumbnail>> jobs(n);
    OrderedPool pool(workers, ReadThumbnail);
    size_t pushed = 0;
    auto fill = [&](size_t upTo) {
        for (; pushed < n && pushed < upTo; ++pushed) {
            auto t = std::make_unique<Thumbnail>();
            t->name = names[pushed];
            t->scale = ContactJpegDenominator(cells[pushed]);
            t->threads = std::max(1, UsableCpuCount() / workers);
            t->width = cells[pushed].right - cells[pushed].left + 1;
            t->height = cells[pushed].bottom - cells[pushed].top + 1;
            pool.Push(t.get());
            jobs[pushed] = std::move(t);
        }
    };
    // Stops the reads in work and answers their questions; closing the pool waits for
    // them, before the thumbnails go.
    auto stop = [&](bool setCancelled) {
        if (setCancelled) SetSequenceCancelled(true);
        pool.Stop();
        return ContactResult::Stopped;
    };
    for (size_t i = 0; i < n; ++i) {
        batchIndex = int(i);
        if (SequenceCancelled()) return stop(false);
        fill(i + window);
        SetBusyName(labels[i]);
        Thumbnail& t = *jobs[i];
        {
            MessageSubject subject(names[i]); // what its reader said is about this file
            bool ok = false;
            while (!pool.Serve(&t, ok) || pool.Busy(&t)) {
                if (!PollMessages() || SequenceCancelled()) return stop(true);
                pool.Wait(20);
            }
        }
        if (SequenceCancelled()) return stop(false);
        if (!t.picture.HasBlock()) {
            if (unloaded) unloaded->push_back(names[i]);
        } else if (!DrawContactCell(sheet, t.picture, cells[i], labels[i], contactStyle)) {
            return stop(true);
        }
        jobs[i].reset();
        if (!PollMessages()) return stop(true);
    }
    return ContactResult::Built;
}
} // namespace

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
        // Each picture is resampled to its thumbnail anyway: reducing its colours on the
        // way would only cost time and detail.
        settings.NeedQuantizeRead = 0;
        ShowBusyMenu(kBusyMenuLoading);
        LabelFont font(contactStyle);
        result = DrawThumbnails(names, labels, cells, sheet, unloaded);
    }
    if (settings.NeedQuantizeRead) {
        const int n = settings.NColorsCreatePal;
        if (!sheet.ChangeColorDepth(n, settings.UseDithering != 0, settings.UseSysPalette != 0))
            ShowWarning("Not enough memory to quantize contact sheet to %d colors", n);
    }
    sheet.SetComposing(false);
    return result;
}
