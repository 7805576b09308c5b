// The curve builder of the interactive RGB panel and of the curve command.
#include "color/expression_curve.h"

#include "base/message_boxes.h"

int16_t CurveEntryOf(double y) {
    // A value a rounding error below a whole number counts as that number, so that the
    // last bit of a double does not cost an entry (1 - x gives exactly 255 - i).
    double v = y * 255 + 1e-9;
    if (!(v > 0)) return 0; // also NaN
    if (v >= 255) return 255;
    return int16_t(v);
}

int BuildCurveStatus(const char* text, CurveTable& curve) {
    Evaluator e;
    if (!InitEvaluator(e, 5)) return kEvalOutOfMemory;
    int x = DefineVariable(e, "x", 0);
    CompiledExpression program;
    int status = CompileExpression(e, text, program, false);
    if (status != kEvalNoErrors && status != kEvalExecutionError) {
        ReleaseEvaluator(e);
        return status;
    }
    e.status = kEvalNoErrors;
    for (int i = 0; i < 256; ++i) {
        SetVariable(e, x, i / 255.0);
        double y = EvaluateProgram(e, program);
        status = EvaluatorStatus(e);
        if (status != kEvalNoErrors) {
            curve = IdentityCurve();
            break;
        }
        curve[size_t(i)] = CurveEntryOf(y);
    }
    ReleaseEvaluator(e);
    return status;
}

bool BuildCurveFromExpression(const char* text, CurveTable& curve) {
    int status = BuildCurveStatus(text, curve);
    if (status == kEvalNoErrors) return true;
    if (status == kEvalOutOfMemory)
        ShowOutOfMemory();
    else
        ShowWarning("%s", StatusMessage(status));
    return false;
}
