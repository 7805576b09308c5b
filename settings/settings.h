// The in-memory settings record. Every persistent option is a field named exactly as
// its key in tamso.ini; flags and integers are int, strings are std::string (cut to
// their capacity when read). The store (settings_store.h) reads and writes the file;
// the two text styles are in settings/text_style.h.
#pragma once
#include "settings/user_lists.h"

#include <string>

constexpr int kTmpPathBytes = 255;    // TmpPath
constexpr int kLibraryNameBytes = 49; // CTL3D32, CTL3DV2
constexpr int kPdfFileBytes = 1024;   // PrintPdfFile

struct Settings {
    // Written at every exit (the first seventeen keys of [Options]).
    int DlgX = 60, DlgY = 60, BigDlgX = 40, BigDlgY = 40;
    int LockRGBGamma = 1;
    int TBarCaption = 0, TBarRight = 1;
    int CBackR = 255, CBackG = 255, CBackB = 255;
    int AutoQuantize = 1;
    int ImagePreview = 1, ImagePreviewGray = 1;
    int OpenType = 1, SaveType = 1;
    int C8Mask = 0, C8Black = 1;
    // The rest of [Options].
    int AutoResize = 1;
    int PosMode = 105;
    int ShowSBars = 1;
    int ResizeOnLoad = 101;
    int DropTo = 111;
    int WarnAllSaves = 1;
    int PopupIcon = 0;
    int ThickAreaFrame = 1, AnimateAreaFrame = 1;
    int CopyClipbdFmt = 140;
    int ShowToolBarLegend = 1;
    int ShowThumbsIcon = 1;
    int CombineMode = 502;
    int NColorsCreatePal = 256;
    int UseDithering = 1;
    int NeedQuantizeRead = 0; // default depends on the display class
    int UseSysPalette = 0;    // default depends on the display class
    int RefinePalette = 0;    // refine built palettes by k-means (slower, closer colours)
    int JpegQuality = 75;
    int SaveJpegGS = 0;
    int JpegEntOpt = 1;
    int WarnJpegGsSave = 1;
    int JpegDecompressionSetup = 0;
    int LoadJpegGSNormal = 0, JpegDenomNormal = 1, JpegFastUpNormal = 0, JpegDCTTypeNormal = 0;
    int JpegOptionFastQuantNormal = 0, JpegOption1PassNormal = 0;
    int LoadJpegGSPreview = 0, JpegDenomPreview = 1, JpegFastUpPreview = 1, JpegDCTTypePreview = 1;
    int JpegOptionFastQuantPreview = 1, JpegOption1PassPreview = 1;
    int SSCycle = 0, SSFullScreen = 1, SSAuto = 1, SSNSecondsDelay = 5;
    int UseTmpFiles = 1;
    std::string TmpPath = "./";
    int EnableUndo = 1;
    int CenterPrinterPage = 1, FitPrinterPage = 1;
    int PercentColsPrint = 100, PercentRowsPrint = 100;
    int ContaDim = 1;
    int ContaBackR = 0, ContaBackG = 0, ContaBackB = 0;
    int SaveGifInterlaced = 1;
    // The memory one picture may take, in MiB; 0 = a quarter of the machine, at most
    // 2 GiB (the platform's default picture memory ceiling).
    int MaxImageMemory = 0;
    int PngCompression = 6; // zlib level of saved PNG files, 0 ... 9
    int WebpQuality = 75;   // lossy WebP quality, 1 ... 100
    int WebpLossless = 0;   // WebP saved lossless instead
    // Photos stored turned (EXIF or TIFF Orientation 2 ... 8) are put upright as they
    // are read; 0 keeps them as stored.
    int AutoOrient = 1;
    // The view shows a picture with a colour profile converted from it to sRGB; the
    // picture, and every file saved from it, keep the colours as read.
    int ColorManageView = 0;
    std::string CTL3D32 = "CTL3D32.DLL";
    std::string CTL3DV2 = "CTL3DV2.DLL";
    // The PDF file last chosen in the printer setup ("" none yet: the key is then not
    // written, so a file of defaults stays as it was).
    std::string PrintPdfFile;
    // The interface scale (menus, dialogs, fonts, toolbar) taken at start-up: 0 from the
    // environment (QT_SCALE_FACTOR, GDK_SCALE), 1 ... 4 that scale. ScaleFromScreenDpi:
    // with nothing else set, the screen's Xft.dpi / 96.
    int InterfaceScale = 0;
    int ScaleFromScreenDpi = 0;
    // The view's zoom stays when another picture is loaded; 0: back to 1:1 at each load.
    int KeepZoom = 0;

    // [Functions]: the definitions y = f(x) and the function chosen per component.
    FunctionList functions = DefaultFunctionList();
    int FunctionR = 0, FunctionG = 0, FunctionB = 0;
    int UseFunctionR = 1, UseFunctionG = 1, UseFunctionB = 1;
    // [Filters]
    FilterList filters = DefaultFilterList();
    // [One keystroke retouch]: the sets and the current one (0 ... 16).
    int KSCurrent = 0;
    MacroSetList macroSets = DefaultMacroSets();
};

extern Settings settings;

// The display's colour class (1 palette, 2 eight bits or more without a palette, 0
// fewer bits). The shell sets it at start-up, before the settings are loaded; the
// quantizing defaults depend on it.
extern int displayClass;

// Setters that correct their value: a type outside 1 ... 11 (open) or 1 ... 12 (save)
// becomes 1. The types after "All Files" (open) and "TIFF compressed" (save) came later,
// so that stored values keep their meaning.
void SetOpenType(int type);
void SetSaveType(int type);

// The configured background colour as a DIBImage colour value (0x00RRGGBB).
unsigned DefaultBackgroundRgb();
void SetDefaultBackgroundRgb(unsigned rgb);
