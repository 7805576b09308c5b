#include "settings/settings.h"

Settings settings;
int displayClass = 2;

unsigned DefaultBackgroundRgb() {
    auto c = [](int v) { return unsigned(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(settings.CBackR) << 16) | (c(settings.CBackG) << 8) | c(settings.CBackB);
}

void SetDefaultBackgroundRgb(unsigned rgb) {
    settings.CBackR = int((rgb >> 16) & 255);
    settings.CBackG = int((rgb >> 8) & 255);
    settings.CBackB = int(rgb & 255);
}

void SetOpenType(int type) {
    settings.OpenType = (type >= 1 && type <= 9) ? type : 1;
}
void SetSaveType(int type) {
    settings.SaveType = (type >= 1 && type <= 10) ? type : 1;
}

JpegReadOptions GetJpegReadOptions(int set) {
    const Settings& s = settings;
    JpegReadOptions o;
    if (set == 1) {
        o = {s.LoadJpegGSPreview,  s.JpegDenomPreview,           s.JpegFastUpPreview,
             s.JpegDCTTypePreview, s.JpegOptionFastQuantPreview, s.JpegOption1PassPreview};
    } else {
        o = {s.LoadJpegGSNormal,  s.JpegDenomNormal,           s.JpegFastUpNormal,
             s.JpegDCTTypeNormal, s.JpegOptionFastQuantNormal, s.JpegOption1PassNormal};
    }
    return o;
}

void SetJpegReadOptions(int set, const JpegReadOptions& o) {
    Settings& s = settings;
    if (set == 1) {
        s.LoadJpegGSPreview = o.loadGrayscale;
        s.JpegDenomPreview = o.denominator;
        s.JpegFastUpPreview = o.fastUpsampling;
        s.JpegDCTTypePreview = o.dctType;
        s.JpegOptionFastQuantPreview = o.fastQuantizing;
        s.JpegOption1PassPreview = o.onePass;
    } else {
        s.LoadJpegGSNormal = o.loadGrayscale;
        s.JpegDenomNormal = o.denominator;
        s.JpegFastUpNormal = o.fastUpsampling;
        s.JpegDCTTypeNormal = o.dctType;
        s.JpegOptionFastQuantNormal = o.fastQuantizing;
        s.JpegOption1PassNormal = o.onePass;
    }
}
