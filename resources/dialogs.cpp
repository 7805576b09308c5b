// Dialog templates owned by the shell: the About box (30), closed by its button or the
// close box.
#include "resources/tamso_resources.h"

#include "platform/resources.h"

// Registers the About box itself and then calls one function per remaining dialog or family of
// dialogs. A new template has to be added to this chain, or to the retouch chain below, to be
// registered with the others.
void RegisterTamsoDialogs() {
    DialogTemplate about;
    about.caption = "About Tamso 1.A";
    about.x = 40;
    about.y = 30;
    about.cx = 190;
    about.cy = 104;
    about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // The version line is the one text with its own id, so it can be addressed apart from the
    // fixed lines, which share -1. The file format line is 18 units high to leave room for a
    // second row.
    about.controls = {
        {"STATIC", "Tamso 1.A/16", kAboutVersionText, 10, 10, 170, 10, SS_CENTER},
        {"STATIC", "Image viewer and editor", -1, 10, 24, 170, 10, SS_CENTER},
        {"STATIC", "JPEG, BMP, GIF, Targa, PCX, TIFF and PPM/PGM/PBM files", -1, 10, 38, 170, 18,
         SS_CENTER},
        {"STATIC", "Press F1 in the main window for help.", -1, 10, 60, 170, 10, SS_CENTER},
        {"BUTTON", "OK", 1, 70, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    };
    RegisterDialogResource(kAboutDialog, std::move(about));
    RegisterColorDepthDialogResource();
    RegisterJpegOptionsDialogResource();
    RegisterPrintDialogResource();
    RegisterPrinterOptionsDialogResource();
    RegisterResizeDialogResource();
    RegisterNewDialogResource();
    RegisterOptionDialogResources();
    RegisterRetouchDialogResources();
    RegisterAddTextDialogResource();
    RegisterSlideshowOptionsDialogResource();
    RegisterContactOptionsDialogResource();
    RegisterMultipleOpenDialogResource();
    RegisterContactPreviewDialogResource();
}

// Called from RegisterTamsoDialogs, so calling both would register these templates twice.
void RegisterRetouchDialogResources() {
    RegisterThreeBarDialogResources();
    RegisterOneBarDialogResource();
    RegisterInteractiveRgbDialogResource();
    RegisterFunctionEditorDialogResource();
    RegisterPalettePickerDialogResource();
    RegisterTrueColorPickerDialogResource();
    RegisterFilterPanelDialogResource();
    RegisterRenameDialogResource();
    RegisterMacroSetupDialogResource();
}

// Toolbar pictures and frame patterns are missing here because RegisterTamsoPictures registers
// them along with the icon and cursors.
void RegisterTamsoResources() {
    RegisterTamsoMenus();
    RegisterTamsoAccelerators();
    RegisterTamsoDialogs();
    RegisterTamsoPictures();
}
