/*
 * Defines the global settings record and corrects what passes through: a type out of range becomes
 * 1, a colour component is held to 0 ... 255.
 */
#include "settings/settings.h"

Settings settings;
int displayClass = 2;

unsigned DefaultBackgroundRgb() {
    auto c = [](int v) { return unsigned(v < 0 ? 0 : v > 255 ? 255 : v); };
    // Components 255, 128 and 0 pack to 0x00FF8000.
    return (c(settings.CBackR) << 16) | (c(settings.CBackG) << 8) | c(settings.CBackB);
}

void SetDefaultBackgroundRgb(unsigned rgb) {
    settings.CBackR = int((rgb >> 16) & 255);
    settings.CBackG = int((rgb >> 8) & 255);
    settings.CBackB = int(rgb & 255);
}

void SetOpenType(int type) {
    settings.OpenType = (type >= 1 && type <= 11) ? type : 1;
}
void SetSaveType(int type) {
    settings.SaveType = (type >= 1 && type <= 12) ? type : 1;
}

