// The label renderer as a module of its own, for tamso-cli: the window layer starts on
// Qt's offscreen platform the first time a sheet needs labels, and only then.
#include "batch/contact_labels.h"

#include "platform/win.h"

#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int TamsoLabelRenderer(LabelRenderer* out) {
    if (!out) return 0;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt's remarks about the session (no runtime folder and the like) mean nothing here.
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    static int argc = 1;
    static char arg0[] = "tamso-cli";
    static char* argv[] = {arg0, nullptr};
    InitWindowLayer(&argc, argv);
    *out = GdiLabelRenderer();
    return 1;
}
