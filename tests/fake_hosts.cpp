/*
 * Keeps one set of fakes for the whole test program and hands out references to them. Resetting
 * assigns a fresh value into the same objects, so references and the installed host pointers stay
 * valid while recorded calls, answers and callbacks go back to their defaults.
 */
#include "fake_hosts.h"

#include "platform/kernel.h"

namespace fakes {
namespace {
Help helpFake;
AreaFake areaFake;
DocumentFake documentFake;
UndoFake undoFake;
ColorPickFake colorPickFake;
SetupFake setupFake;
WindowFake windowFake;
SettingEffectsFake settingEffectsFake;
} // namespace

Help& help() { return helpFake; }
AreaFake& area() { return areaFake; }
DocumentFake& document() { return documentFake; }
UndoFake& undo() { return undoFake; }
ColorPickFake& colorPick() { return colorPickFake; }
SetupFake& setups() { return setupFake; }
WindowFake& windows() { return windowFake; }
SettingEffectsFake& settingEffects() { return settingEffectsFake; }

void InstallFakeHosts() {
    // These blocks must be freed before undoFake is overwritten: the vector holds plain handles,
    // and dropping them would leak the memory.
    for (HGLOBAL block : undoFake.images)
        if (block) GlobalFree(block);
    helpFake = Help{};
    areaFake = AreaFake{};
    documentFake = DocumentFake{};
    undoFake = UndoFake{};
    colorPickFake = ColorPickFake{};
    setupFake = SetupFake{};
    windowFake = WindowFake{};
    settingEffectsFake = SettingEffectsFake{};
    InstallHelpHost(&helpFake);
    InstallAreaHost(&areaFake);
    InstallDocumentHost(&documentFake);
    InstallUndoHost(&undoFake);
    InstallColorPickHost(&colorPickFake);
    InstallSetupHost(&setupFake);
    InstallWindowHost(&windowFake);
    InstallSettingEffectsHost(&settingEffectsFake);
}
} // namespace fakes
