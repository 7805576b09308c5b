#include "shell/toolbar_links.h"

#include "codecs/jpeg_options_dlg.h"
#include "shell/shell_links.h"
#include "shell/toolbar.h"
#include "ui/utilities.h"

void InstallToolbarLinks() {
    // Moves follow the window only while the toolbar is up: it stays hidden while the
    // main window is inactive (a dialog, another program).
    links::toolbarFollow = [] {
        if (ToolbarShown()) ShowToolbar();
    };
    links::toolbarShow = [](bool show) {
        if (show)
            ShowToolbar();
        else
            HideToolbar();
    };
    links::toolbarUpdateButtons = ToolbarIdle;
}
