// Recording stand-ins for the program hosts (platform/program_hosts.h), installed by
// the test entry before every test program runs. Tests look at what was asked and set
// the answers; InstallFakeHosts puts fresh ones back.
#pragma once
#include "platform/program_hosts.h"

#include <functional>
#include <vector>

namespace fakes {

struct Help : HelpHost {
    std::vector<int> topics;
    std::function<void(int)> forward; // also runs for each topic when set
    void OpenHelpTopic(int context) override {
        topics.push_back(context);
        if (forward) forward(context);
    }
};

struct AreaFake : AreaHost {
    bool answer = true; // false: the user cancels
    int asked = 0;
    bool SettleDetachedArea() override {
        ++asked;
        return answer;
    }
};

struct DocumentFake : DocumentHost {
    int changed = 0, modified = 0;
    void PictureChanged() override { ++changed; }
    void MarkModified() override { ++modified; }
};

struct UndoFake : UndoHost {
    std::vector<HGLOBAL> images; // freed when the fakes are installed again
    std::vector<std::vector<RGBQUAD>> colors;
    void KeepUndoImage(HGLOBAL before) override { images.push_back(before); }
    void KeepUndoColors(const RGBQUAD* c, int count) override {
        colors.emplace_back(c, c + count);
    }
};

struct ColorPickFake : ColorPickHost {
    std::function<bool(HWND, uint32_t&)> pick; // unset: the picker is cancelled
    int asked = 0;
    bool PickRgbColor(HWND owner, uint32_t& bbggrr) override {
        ++asked;
        return pick ? pick(owner, bbggrr) : false;
    }
};

struct SetupFake : SetupHost {
    int printer = 0, jpeg = 0;
    void PrinterSetup(HWND) override { ++printer; }
    void JpegSetup(HWND) override { ++jpeg; }
};

struct WindowFake : WindowHost {
    int placed = 0, fullScreenEnded = 0;
    std::vector<int> jpegSets;
    std::vector<bool> locks;
    void PlaceMainWindow() override { ++placed; }
    void ActiveJpegSetChanged(int set) override { jpegSets.push_back(set); }
    void InterfaceHeld(bool held) override { locks.push_back(held); }
    void EndFullScreen() override { ++fullScreenEnded; }
};

struct SettingEffectsFake : SettingEffectsHost {
    std::vector<bool> undo, scrollBars;
    int fitted = 0, legends = 0, quantizeChecks = 0;
    std::vector<bool> thickFrames;
    void UndoSwitched(bool on) override { undo.push_back(on); }
    void FitWindow() override { ++fitted; }
    void ScrollBarsShown(bool on) override { scrollBars.push_back(on); }
    void LegendsSwitchedOn() override { ++legends; }
    void AutoQuantizeSetup() override { ++quantizeChecks; }
    void AreaFrameChanged(bool thick) override { thickFrames.push_back(thick); }
};

// The installed fakes.
Help& help();
AreaFake& area();
DocumentFake& document();
UndoFake& undo();
ColorPickFake& colorPick();
SetupFake& setups();
WindowFake& windows();
SettingEffectsFake& settingEffects();

// Fresh fakes, every one installed.
void InstallFakeHosts();

} // namespace fakes
