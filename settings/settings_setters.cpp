/*
 * Each setter reduces its argument to 0 or 1, stores it in the settings record and only then calls
 * the setting effects host, so a hook that reads the record finds the new value.
 */
#include "settings/settings_setters.h"

#include "settings/settings.h"
#include "platform/program_hosts.h"

namespace {
int Flag(int value) {
    return value ? 1 : 0;
}
} // namespace

void SetEnableUndo(int on) {
    settings.EnableUndo = Flag(on);
    SettingEffects().UndoSwitched(settings.EnableUndo != 0);
}

void SetAutoResize(int on) {
    settings.AutoResize = Flag(on);
    // The hook runs whenever the result is 1, even if the flag was on before; switching off only
    // stores 0.
    if (settings.AutoResize) SettingEffects().FitWindow();
}

void SetThickAreaFrame(int thick) {
    settings.ThickAreaFrame = Flag(thick);
    SettingEffects().AreaFrameChanged(settings.ThickAreaFrame != 0);
}

void SetShowSBars(int on) {
    settings.ShowSBars = Flag(on);
    SettingEffects().ScrollBarsShown(settings.ShowSBars != 0);
}

void SetShowToolBarLegend(int on) {
    settings.ShowToolBarLegend = Flag(on);
    if (settings.ShowToolBarLegend) SettingEffects().LegendsSwitchedOn();
}

void SetAutoQuantize(int on) {
    settings.AutoQuantize = Flag(on);
    if (settings.AutoQuantize) SettingEffects().AutoQuantizeSetup();
}
