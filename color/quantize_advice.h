// The quantizing advice ("Diagnosis") and the automatic quantization setup: which
// quantizing settings suit the display's colour class, and the texts that say so.
//
// Display classes: 1 palette display, 2 true-colour display (8 or more bits per pixel,
// no palette), 0 fewer bits (16 colours).
#pragma once
#include "settings/settings.h"

#include <string>

// The three settings the setup may change.
struct QuantizeProposal {
    int NeedQuantizeRead;
    int UseSysPalette;
    int NColorsCreatePal;
};

extern const char* const kQuantizeNotAdequateQuestion;

// The advice message for the display; `screenBits` decides between "TRUE" (24 bits, or
// 32, which is 24-bit colour with a padding byte) and "HIGH" on a true-colour display.
std::string QuantizeAdviceText(int displayClass, int screenBits, const Settings& s);

bool QuantizeSettingsAdequate(int displayClass, const Settings& s);
QuantizeProposal ProposedQuantizeSettings(int displayClass);
void ApplyQuantizeProposal(int displayClass, Settings& s);

// The Diagnosis command: shows the advice as an information message.
void ShowQuantizeAdvice(int displayClass, int screenBits);
// The automatic setup on the global settings: when they are not adequate, asks whether
// to change them; true when the proposal was applied (the caller then saves at start-up).
bool AutoQuantizeSetup(int displayClass);
