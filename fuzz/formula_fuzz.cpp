// libFuzzer target of the formula language: the translation of a text (with and without
// new variables made on the way), the program run over x = 0 ... 1, the curve built from
// it and the function editor's check. Run with -dict=fuzz/dict/formula.dict.
#include "color/expression.h"
#include "color/expression_curve.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ValidateExpression(text.c_str());

    Evaluator e;
    if (!InitEvaluator(e, 8)) return 0;
    const int x = DefineVariable(e, "x", 0);
    DefineVariable(e, "y", 0.5);
    CompiledExpression program;
    const bool autoCreate = size > 0 && (data[0] & 1);
    const int status = CompileExpression(e, text.c_str(), program, autoCreate);
    if (status == kEvalNoErrors) {
        for (int i = 0; i <= 255; i += 17) {
            SetVariable(e, x, i / 255.0);
            EvaluateProgram(e, program);
        }
    }
    StatusMessage(EvaluatorStatus(e));
    ReleaseEvaluator(e);

    CurveTable curve = IdentityCurve();
    BuildCurveStatus(text.c_str(), curve);
    for (int16_t entry : curve)
        if (entry < 0 || entry > 255) __builtin_trap();
    return 0;
}
