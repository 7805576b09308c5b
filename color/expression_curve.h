// Tone curves from formulas y = f(x): x = i / 255 for every entry i, y scaled by 255.
#pragma once
#include "color/expression.h"
#include "color/retouch_curves.h"

// Translates and evaluates `text` into `curve`. A translation failure leaves the curve as
// it was; an evaluation failure resets it to the identity. Returns the status
// (kEvalNoErrors on success, kEvalOutOfMemory when the evaluator cannot be set up).
int BuildCurveStatus(const char* text, CurveTable& curve);
// The same, showing the status message ("%s") or "Not enough memory !" in a warning box
// when it fails; true on success.
bool BuildCurveFromExpression(const char* text, CurveTable& curve);
// entry = clamp(trunc(y * 255)), allowing for a rounding error; NaN gives 0.
int16_t CurveEntryOf(double y);
