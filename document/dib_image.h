// DIBImage: the one container for a picture. One packed DIB per image in one memory
// block: a 40-byte BITMAPINFOHEADER, a 1024-byte colour-table slot (256 entries blue,
// green, red, 0), then bottom-up rows of ((width * bits + 31) / 32) * 4 bytes, 24 or 8
// bits per pixel, with 16 spare bytes per row at the end of the block.
//
// Colour values handed to this class are 0x00RRGGBB (blue in the low byte, the layout of
// a colour-table entry read as a little-endian word). Rectangles are inclusive.
#pragma once
#include "base/dib_layout.h"
#include "document/picture_metadata.h"
#include "platform/win_types.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

struct TextStyle;
class CodecReporter;
class CodecRun;

class DIBImage {
public:
    DIBImage();
    ~DIBImage();
    DIBImage(const DIBImage&) = delete;
    DIBImage& operator=(const DIBImage&) = delete;

    // --- Lifetime and locking ---
    bool Lock();
    void Unlock();
    void ForceUnlock();
    bool IsLocked() const { return lockCount > 0; }
    int LockCount() const { return lockCount; }
    uint8_t* DibPtr() const { return lockCount > 0 ? lpDib : nullptr; }
    BITMAPINFOHEADER* HeaderPtr() const { return lockCount > 0 ? lpHeader : nullptr; }
    RGBQUAD* ColorsPtr() const { return lockCount > 0 ? lpColors : nullptr; }
    uint8_t* BitsPtr() const { return lockCount > 0 ? lpBits : nullptr; }

    // --- Description (each returns 0 without an image) ---
    bool GetSize(int& width, int& height) const;
    int Width() const;
    int Height() const;
    int NumColors() const;
    bool IsTrueColor() const { return NumColors() == 0; }
    int BitCount() const;
    uint64_t ColorTableBytes(bool fourBytes) const;
    uint64_t ColorSlotBytes() const { return 1024; }
    uint64_t RowBytes() const;
    uint64_t BitsBytes() const;
    uint64_t PackedBytes() const;
    int SaveBitCount() const;
    uint64_t SaveRowBytes() const;
    uint64_t SaveBitsBytes() const;
    uint64_t SavePackedBytes(bool fourBytes) const;
    bool GetBounds(RECT* r) const;
    bool ClipToBounds(RECT* r) const;
    bool HasImage() const { return hDib != nullptr && IoMode() != 1 && !composing; }
    bool IsIdle() const { return run == nullptr; }
    bool HasBlock() const { return hDib != nullptr; }

    // --- Handles and ownership ---
    void Attach(HGLOBAL handle);
    HGLOBAL Detach();
    void Clear();
    HGLOBAL DuplicateDib() const;
    bool CopyFrom(const DIBImage& other);
    HGLOBAL CreateClipboardDib() const;
    HGLOBAL DibHandle() const { return hDib; }

    // --- Colour table and palette ---
    void GetColorTable(RGBQUAD* dest) const;
    void SetColorTable(const RGBQUAD* src);
    bool FillLogPalette(LOGPALETTE* lp) const;
    HPALETTE CreatePaletteHandle() const;
    HPALETTE PaletteHandle() const { return hPalette; }
    void RebuildPalette();
    // Nearest palette index for a 0x00RRGGBB colour (deterministic, ties to the lowest).
    int NearestIndex(uint32_t rgb) const;

    // --- Creation and filling ---
    bool Create(const int size[2], bool trueColor, const RGBQUAD* colors, int numColors,
                int bgIndex);
    bool Create(int width, int height, bool trueColor, const RGBQUAD* colors = nullptr,
                int numColors = 0, int bgIndex = 0) {
        int s[2] = {width, height};
        return Create(s, trueColor, colors, numColors, bgIndex);
    }
    bool CreateFilled(const int size[2], bool trueColor, const RGBQUAD* colors, int numColors,
                      int bgIndex);
    void FillBackground(const RECT* r);
    void FillRectIndex(const RECT* r, int index);
    void FillRectRgb(const RECT* r, uint32_t rgb);
    void SetBackgroundRgb(uint32_t rgb);
    uint32_t BackgroundRgb() const { return backgroundRgb; }
    void SetBackgroundIndex(int i) { backgroundIndex = i; }
    int BackgroundIndex() const { return backgroundIndex; }

    // --- Codec support ---
    // The load or save working on the picture (Load and Save attach their run, so that
    // the picture is not shown half read and AbortIo can cancel it): 1 reading, 2
    // writing, 0 idle.
    void SetRun(CodecRun* r) { run = r; }
    CodecRun* Run() const { return run; }
    int IoMode() const;
    void SetFileType(int t) { fileType = t; }
    int FileType() const { return fileType; }
    void GetFileSize(int& w, int& h) const {
        w = fileWidth;
        h = fileHeight;
    }
    void SetFileSize(int w, int h) {
        fileWidth = w;
        fileHeight = h;
    }
    void SetNaturalSize(int w, int h) {
        naturalWidth = w;
        naturalHeight = h;
    }
    void GetNaturalSize(int& w, int& h) const {
        w = naturalWidth;
        h = naturalHeight;
    }
    void SetComposing(bool c) { composing = c; }
    bool UndoEnabled() const { return undoEnabled; }
    // Row y of the picture (0 = top); only while locked.
    uint8_t* RowPtr(int y) const;

    // --- Undo (document/dib_undo.cpp): one level, kept as an exchange, so that a second
    // Undo redoes. DiscardUndo is needed by Clear and Detach. ---
    // What the undo data holds.
    enum UndoKindValue { kUndoNothing = 0, kUndoImage = 1, kUndoColors = 2, kUndoBoth = 3 };
    void DiscardUndo();
    bool CanUndo() const { return undoKind != kUndoNothing; }
    int UndoKind() const { return undoKind; }
    // Exchanges the picture with the undo data; returns the kind exchanged (0: nothing).
    int Undo();
    // Takes `handle` (a packed DIB of this layout) as the earlier picture; ownership
    // passes to the image. A null handle only discards.
    void SetUndoDib(HGLOBAL handle);
    // Keeps an earlier 1024-byte colour slot (a palette picture retouched through its
    // colour table).
    void SaveColorsForUndo(const RGBQUAD* colors);
    // Takes copy's block as the earlier picture together with its colour slot.
    void SaveUndoFrom(DIBImage& copy);
    // Off: the undo data is discarded now and after every operation that records some.
    void EnableUndo(bool enabled);

    // --- Files ---
    // Whether the picture was read from a GIF without a transparent colour, so that
    // saving it as a GIF keeps it opaque. Set by the GIF reader; Load and LoadFitted
    // clear it for every new picture.
    void SetFromOpaqueGif(bool opaque) { fromOpaqueGif = opaque; }
    bool FromOpaqueGif() const { return fromOpaqueGif; }
    // The page (TIFF directory) or frame (GIF image) a read takes, 0 the first; every
    // other reader has one picture. Kept until changed: tamso-cli sets it for its run.
    void SetPageToRead(int page) { pageToRead = page < 0 ? 0 : page; }
    int PageToRead() const { return pageToRead; }
    // How many pages or frames the file read last holds (Load sets it after the read;
    // Create and Save make it 1: the picture is one page now).
    void SetPageCount(int n) { pageCount = n < 1 ? 1 : n; }
    int PageCount() const { return pageCount; }
    // The EXIF or TIFF Orientation (1 ... 8) the file read last stores, 0 when it stores
    // none or its reader does not tell (set by the JPEG and TIFF readers; every read and
    // Create start from 0). Only told: the picture may have been put upright since.
    void SetStoredOrientation(int o) { storedOrientation = o >= 1 && o <= 8 ? o : 0; }
    int StoredOrientation() const { return storedOrientation; }
    // The camera data, comments and colour profile of the JPEG file read last, for a
    // JPEG save (Create clears it: a new picture has none). With keeping off (tamso-cli
    // --strip) readers keep none.
    void SetMetadata(PictureMetadata m) { metadata = std::move(m); }
    const PictureMetadata& Metadata() const { return metadata; }
    void SetKeepMetadata(bool keep) { keepMetadata = keep; }
    bool KeepMetadata() const { return keepMetadata; }

    // --- Open and save dispatch (document/dispatch.cpp, library tamso_dispatch) ---
    // Defined above the codecs: the picture library itself never calls them.
    int DetectType();
    int ProbeFile(const char* name, int& width, int& height);
    bool Load(const char* name);
    // The same with the messages, questions and progress of the read going to `reporter`.
    bool Load(const char* name, CodecReporter& reporter);
    bool Save(const char* name);
    int LoadFitted(const char* name, int maxWidth, int maxHeight);
    // Cancels the load or save in progress; its codec stops at its next row.
    void AbortIo();
    // The name the user gave, shown in messages and the title. The codec of a run opens
    // the run's path: the same for reads, a temporary file beside the target while a
    // save runs, so that only a complete write replaces the target.
    void SetFileName(const std::string& name) { fileName = name; }
    const std::string& FileName() const { return fileName; }

    // --- Geometry (document/geometry_*.cpp; the paste family, which reconciles colours
    // through the quantizer, in color/paste_colors.cpp) ---
    bool FlipVertical();
    bool FlipHorizontal();
    bool Rotate90(bool clockwise);
    bool RotateLeft() { return Rotate90(false); }
    bool RotateRight() { return Rotate90(true); }
    bool StretchFrom(int dstLeft, int dstTop, int dstRight, int dstBottom, const DIBImage& src,
                     int srcLeft, int srcTop, int srcRight, int srcBottom);
    bool Resize(int width, int height);
    bool PasteFrom(int dstX, int dstY, const DIBImage& src, int srcLeft, int srcTop,
                   int srcRight, int srcBottom);
    bool CopyRegion(const DIBImage& src, int left, int top, int right, int bottom);
    bool CropTo(const RECT* r);
    bool Redimension(int width, int height);
    void ShrinkToFit(int maxWidth, int maxHeight);
    // Draws style.text into the rectangle (or the whole picture): 0 on success, 1 when
    // the picture cannot be locked, 2 when the text cannot be rendered (geometry_text.cpp).
    int DrawTextInto(const TextStyle& style, const RECT* rect);

    // --- Colour depth (color/color_depth.cpp, library tamso_color) ---
    bool MapToColorTable(int n, bool dither, const RGBQUAD* colors);
    int QuantizeToVga16(bool progress);
    int QuantizeTrueColor(int n, bool progress);
    int RequantizeToVga16(bool progress);
    int RequantizePalette(int n, bool progress);
    int QuantizeForDisplay(bool progress);
    bool ChangeColorDepth(int n, bool dither, bool vga16);
    bool QuantizeFrom(const DIBImage& source, int n, bool dither, bool vga16);

    // --- Clipboard (shell/clipboard_image.cpp, with the window layer) ---
    // Format 140 puts a packed DIB (CF_DIB), any other value a device bitmap
    // (CF_BITMAP); a palette picture adds its palette (CF_PALETTE).
    bool CopyToClipboard(int format, HWND owner);
    bool PasteFromClipboard(HWND owner);
    bool PasteFromClipboardKeepSize(HWND owner);
    HBITMAP CreateDdb() const;
    // A block whose colour table holds only the colour count's entries (a clipboard
    // DIB); set before locking.
    void SetExactColorTable(bool exact) { exactColorTable = exact; }

private:
    void SetPointers();

    HGLOBAL hDib = nullptr;
    HGLOBAL hUndoDib = nullptr;
    RGBQUAD undoColors[256]{};
    RGBQUAD swapColors[256]{};
    HPALETTE hPalette = nullptr;
    int lockCount = 0;
    int undoKind = 0;
    uint8_t* lpDib = nullptr;
    BITMAPINFOHEADER* lpHeader = nullptr;
    RGBQUAD* lpColors = nullptr;
    uint8_t* lpBits = nullptr;
    uint32_t backgroundRgb = 0xFFFFFF;
    int backgroundIndex = 0;
    int fileType = 0;
    int fileWidth = 0, fileHeight = 0;
    CodecRun* run = nullptr;
    std::string fileName;
    bool exactColorTable = false;
    bool undoEnabled = true;
    bool composing = false;
    bool fromOpaqueGif = false;
    int pageToRead = 0, pageCount = 1;
    int storedOrientation = 0;
    PictureMetadata metadata;
    bool keepMetadata = true;
    int naturalWidth = 0, naturalHeight = 0;

    friend struct DibImageAccess; // modules of the document layer that need the fields
};

// The largest side a picture may have, and the size checks every allocation of pixel
// memory goes through (64-bit arithmetic; false when the block cannot exist).
constexpr int kMaxImageSide = 65535;
bool DibSizeAcceptable(int width, int height, int bitCount);
// 40 + 1024 + height * stride + 16 * height, or 0 when the size is not acceptable (a
// side out of range, or a block beyond the picture memory ceiling).
uint64_t DibBlockBytes(int width, int height, int bitCount);

// The uniform colour cube for n colours: writes up to 256 entries into table and
// returns the number of cube entries (which may exceed n for n < 8).
int BuildUniformCube(int n, RGBQUAD* table, int levels[3] = nullptr);

// The two images besides the document's that live for the whole run (the document's
// own picture is the desktop shell's: shell/shell_state.h).
extern DIBImage selectionImage;
extern DIBImage previewImage;
