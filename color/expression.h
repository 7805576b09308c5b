// The formula language of the tone curves: y = f(x) with x, y in [0, 1].
//
// Two stages: CompileExpression translates the text into a postfix program (at most
// kProgramBytes bytes), EvaluateProgram runs it on a stack of kOperandStackSize doubles.
// Every failure is a status code with a fixed message; nothing throws, and no value ever
// reaches an integer conversion out of range. Numbers are read in the "C" locale whatever
// the process locale is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum EvalStatus {
    kEvalUnbalancedParenthesis = 0,
    kEvalCommaExpected = 1,
    kEvalParenthesisExpected = 2,
    kEvalTooManyVariablesInExpression = 3, // not produced
    kEvalExecutionError = 4,
    kEvalSyntaxError = 5,
    kEvalUndefinedFunction = 6, // not produced
    kEvalUndefinedVariable = 7,
    kEvalDivisionByZero = 8,
    kEvalOverflow = 9, // not produced
    kEvalExpressionTooLong = 10,
    kEvalExpressionTooComplex = 11, // not produced
    kEvalTooManyVariables = 12,
    kEvalStackTooComplex = 13,
    kEvalTooLongIdentifier = 14,
    kEvalNoErrors = 15,
    kEvalOutOfMemory = -1, // the evaluator could not be set up ("Not enough memory !")
};

constexpr int kProgramBytes = 590;
constexpr int kOperandStackSize = 20;
constexpr int kIdentifierLimit = 32;      // identifiers of this many characters are refused
// A formula's length is bounded by its program (kProgramBytes); parentheses and prefix
// signs nested deeper than this, which add little or no code, are "Expression too Long"
// too, so that the translator's recursion stays shallow.
constexpr int kNestingLimit = 255;

struct EvalVariable {
    std::string name; // at most 32 characters, trailing blanks removed
    double value = 0;
};

// One evaluator job: the variable table and the status. Nothing is shared between jobs.
struct Evaluator {
    std::vector<EvalVariable> variables;
    int capacity = 0;
    int status = kEvalNoErrors;
};

// Instructions: one byte each, then an 8-byte constant or a 1-byte index where needed.
struct CompiledExpression {
    uint8_t code[kProgramBytes]{};
};

bool InitEvaluator(Evaluator& e, int capacity);
void ReleaseEvaluator(Evaluator& e);
// Appends a variable; -1 and status 12 when the table is full.
int DefineVariable(Evaluator& e, const char* name, double value);
void SetVariable(Evaluator& e, int index, double value);
// Translates `text`; with autoCreate an unknown identifier becomes a new variable.
int CompileExpression(Evaluator& e, const char* text, CompiledExpression& program, bool autoCreate);
// Runs the program from status 15; returns 0 after an error.
double EvaluateProgram(Evaluator& e, const CompiledExpression& program);
int EvaluatorStatus(const Evaluator& e);
// The message of a status code ("Unknown Error" for any other code).
const char* StatusMessage(int code);

// The function editor's check: translate, then evaluate at x = i / 255 for i = 0 ... 255.
// kEvalNoErrors when the formula is accepted, else the first failing status
// (kEvalOutOfMemory when the evaluator cannot be set up).
int ValidateExpression(const char* text);
