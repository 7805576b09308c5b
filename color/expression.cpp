// Lexer, recursive-descent translator to postfix code, and the stack machine.
#include "color/expression.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Turns a formula such as 2*x+1 into a compact byte program and runs it to a double.
// CompileExpression strips white space, then Translator pulls one token at a time from Lexer and
// writes each operator after its operands, so EvaluateProgram needs a plain stack and no tree. The
// variable table of the Evaluator links the two stages: programs hold indexes into it, so compile
// and run with the same table, after InitEvaluator and the DefineVariable calls. Errors travel as
// status codes, of which the translator keeps the first. ValidateExpression drives both stages
// over the 256 curve inputs.
enum Op : uint8_t {
    kOpEnd,
    kOpConst, // + 8 bytes
    kOpVar,   // + index
    kOpStore, // + index
    kOpCall,  // + function index
    kOpAdd,
    kOpSub,
    kOpMul,
    kOpDiv,
    kOpMod,
    kOpPow,
    kOpNeg,
    kOpNot,
    kOpEq,
    kOpNe,
    kOpLt,
    kOpGt,
    kOpLe,
    kOpGe,
    kOpAnd,
    kOpOr,
    kOpCond,
};

// Cut to ten decimals, so Sin(pi) comes out near 9e-11, not 0.
constexpr double kPi = 3.1415926535;

// --- Built-in functions ---------------------------------------------------------------------

// A function reports a domain error by returning false; range errors and IEEE exceptions
// are seen through the floating-point flags.
struct Builtin {
    const char* name;
    // Must match the number of elements `call` reads: the translator parses this many arguments
    // and the stack machine pops this many.
    int arguments;
    bool (*call)(const double* a, double& out);
};

// Log(value, base) by change of base: Log(8, 2) = ln 8 / ln 2 = 3. Base 1 has logarithm 0 and is
// refused before the division.
bool FnLog(const double* a, double& out) {
    double base = std::log(a[1]);
    if (base == 0) return false;
    out = std::log(a[0]) / base;
    return true;
}
// The comma expression stores the result and returns true. Ln(0) yields minus infinity here, and
// the kOpCall step turns that into an execution error.
bool FnLn(const double* a, double& out) { return out = std::log(a[0]), true; }
bool FnExp(const double* a, double& out) { return out = std::exp(a[0]), true; }
bool FnSin(const double* a, double& out) { return out = std::sin(a[0]), true; }
bool FnCos(const double* a, double& out) { return out = std::cos(a[0]), true; }
bool FnTan(const double* a, double& out) { return out = std::tan(a[0]), true; }
// Shared by Cotg, Sec and Cosec, so that a pole hit exactly, such as Cotg(0), is reported as a
// domain error instead of dividing by zero.
bool Reciprocal(double v, double& out) {
    if (v == 0) return false;
    out = 1 / v;
    return true;
}
bool FnCotg(const double* a, double& out) { return Reciprocal(std::tan(a[0]), out); }
bool FnSec(const double* a, double& out) { return Reciprocal(std::cos(a[0]), out); }
bool FnCosec(const double* a, double& out) { return Reciprocal(std::sin(a[0]), out); }
bool FnAtan(const double* a, double& out) { return out = std::atan(a[0]), true; }
bool FnAsin(const double* a, double& out) { return out = std::asin(a[0]), true; }
bool FnAcos(const double* a, double& out) { return out = std::acos(a[0]), true; }
bool FnAbs(const double* a, double& out) { return out = std::fabs(a[0]), true; }
bool FnSinh(const double* a, double& out) { return out = std::sinh(a[0]), true; }
bool FnCosh(const double* a, double& out) { return out = std::cosh(a[0]), true; }
bool FnTanh(const double* a, double& out) { return out = std::tanh(a[0]), true; }

// The position in this table is the operand byte of kOpCall, so reordering entries changes the
// meaning of programs already compiled. Names match without regard to case.
const Builtin kBuiltins[] = {
    {"Log", 2, FnLog},   {"Ln", 1, FnLn},     {"Exp", 1, FnExp},     {"Sin", 1, FnSin},
    {"Cos", 1, FnCos},   {"Tan", 1, FnTan},   {"Cotg", 1, FnCotg},   {"Sec", 1, FnSec},
    {"Cosec", 1, FnCosec}, {"Atan", 1, FnAtan}, {"Asin", 1, FnAsin}, {"Acos", 1, FnAcos},
    {"Abs", 1, FnAbs},   {"Sinh", 1, FnSinh}, {"Cosh", 1, FnCosh},   {"Tanh", 1, FnTanh},
};
constexpr int kBuiltinCount = int(sizeof kBuiltins / sizeof kBuiltins[0]);

// Underflow and inexact results are left out on purpose: 1/3 is inexact and Exp(-1000) underflows
// to 0, and both must pass as ordinary values.
constexpr int kMathErrors = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

// --- Text -----------------------------------------------------------------------------------

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// Folds ASCII letters only and ignores the process locale, so name matching does not change with
// the user's language.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
bool SameName(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// strtod in the "C" locale, whatever the process locale.
double CDouble(const std::string& text) {
    // Created once, on the first call, and kept for the life of the process.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (cLocale) return strtod_l(text.c_str(), nullptr, cLocale);
    // Without a locale object only the plain digits, fraction and exponent matter.
    double mantissa = 0, scale = 1;
    size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        mantissa = mantissa * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            // Each fraction digit weighs a tenth of the one before: 2.5e-3 builds 2, then 2.5, and
            // the exponent then scales it to 0.0025.
            scale /= 10;
            mantissa += (text[i] - '0') * scale;
        }
    int exponent = 0, sign = 1;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
        // Digits stop counting once the exponent reaches 100000, which keeps the int from
        // overflowing; such a power is already infinity or 0 in a double.
        for (; i < text.size() && IsDigit(text[i]); ++i)
            exponent = exponent < 100000 ? exponent * 10 + (text[i] - '0') : exponent;
    }
    return mantissa * std::pow(10.0, sign * exponent);
}

// --- Lexer ----------------------------------------------------------------------------------

enum class Tok {
    End,
    Number,
    Name,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Caret,
    LParen,
    RParen,
    Comma,
    Question,
    Colon,
    Assign,
    Not,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    And,
    Or,
    Bad,
};

// Holds a single token of lookahead: `tok` is the next token not yet consumed, and `number` or
// `name` belongs to it until the following Next overwrites them.
struct Lexer {
    // Since blanks are removed before lexing, "1 2" reads as the number 12 and "S in(x)" as
    // Sin(x).
    std::string text; // without white space
    size_t pos = 0;
    Tok tok = Tok::End;
    double number = 0;
    std::string name;

    // Reads the next token; false with `status` set for an identifier that is too long.
    bool Next(int& status) {
        if (pos >= text.size()) {
            tok = Tok::End;
            return true;
        }
        unsigned char c = static_cast<unsigned char>(text[pos]);
        // A number has to start with a digit, so "5." is accepted but ".5" ends as Bad. A leading
        // sign is not part of it; the translator handles that as a prefix operator.
        if (IsDigit(c)) {
            size_t start = pos;
            while (pos < text.size() && IsDigit(text[pos]))
                ++pos;
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                while (pos < text.size() && IsDigit(text[pos]))
                    ++pos;
            }
            if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
                size_t e = pos + 1;
                if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
                // The exponent is taken only when a digit follows it. Otherwise `pos` stays on the
                // e, so "2e" gives the number 2 and then the name "e".
                if (e < text.size() && IsDigit(text[e])) {
                    pos = e;
                    while (pos < text.size() && IsDigit(text[pos]))
                        ++pos;
                }
            }
            number = CDouble(text.substr(start, pos - start));
            tok = Tok::Number;
            return true;
        }
        if (IsLetter(c)) {
            size_t start = pos;
            // Names hold letters and underscores but no digits, so "x1" splits into the name x and
            // the number 1, which the grammar rejects.
            while (pos < text.size() && IsLetter(static_cast<unsigned char>(text[pos])))
                ++pos;
            // The longest accepted name has 31 characters. On refusal neither `pos` nor `tok`
            // moves, so the caller must stop on the status.
            if (pos - start >= size_t(kIdentifierLimit)) {
                status = kEvalTooLongIdentifier;
                return false;
            }
            name = text.substr(start, pos - start);
            tok = Tok::Name;
            return true;
        }
        ++pos;
        char n = pos < text.size() ? text[pos] : '\0';
        // Chooses between a two-character and a one-character operator by peeking at the next
        // byte, and consumes that byte only on a match.
        auto pair = [&](char second, Tok two, Tok one) {
            if (n == second) {
                ++pos;
                return two;
            }
            return one;
        };
        switch (c) {
        case '+': tok = Tok::Plus; break;
        case '-': tok = Tok::Minus; break;
        case '*': tok = Tok::Star; break;
        case '/': tok = Tok::Slash; break;
        case '%': tok = Tok::Percent; break;
        case '^': tok = Tok::Caret; break;
        case '(': tok = Tok::LParen; break;
        case ')': tok = Tok::RParen; break;
        case ',': tok = Tok::Comma; break;
        case '?': tok = Tok::Question; break;
        case ':': tok = Tok::Colon; break;
        case '=': tok = pair('=', Tok::Eq, Tok::Assign); break;
        case '!': tok = pair('=', Tok::Ne, Tok::Not); break;
        case '<': tok = pair('=', Tok::Le, Tok::Lt); break;
        case '>': tok = pair('=', Tok::Ge, Tok::Gt); break;
        // A single & or | means the same as the doubled form; there are no bitwise operators.
        case '&': tok = pair('&', Tok::And, Tok::And); break;
        case '|': tok = pair('|', Tok::Or, Tok::Or); break;
        default: tok = Tok::Bad; break; // also every byte of a non-ASCII character
        }
        return true;
    }
};

// --- Translator -----------------------------------------------------------------------------

struct Translator {
    // Held by reference because translating may add variables to the table when autoCreate is set.
    Evaluator& e;
    CompiledExpression& program;
    bool autoCreate;
    Lexer lex;
    // Bytes written so far, not counting the end instruction. Room keeps it at kProgramBytes - 1
    // or less, so the end instruction always fits.
    int size = 0;
    int status = kEvalNoErrors;
    int depth = 0; // Unary calls in progress

    bool Ok() const { return status == kEvalNoErrors; }
    // The first error wins, so a later complaint that merely follows from it cannot hide the
    // cause.
    void Fail(int code) {
        if (Ok()) status = code;
    }
    // Does nothing after an error. The result of Next can be dropped because it reports through
    // `status`.
    void Advance() {
        if (Ok()) lex.Next(status);
    }
    // Room for one instruction of `bytes`, always keeping one byte for the end.
    bool Room(int bytes) {
        if (size + bytes + 1 > kProgramBytes) {
            Fail(kEvalExpressionTooLong);
            return false;
        }
        return true;
    }
    // Emitting after an error is a no-op, which lets the grammar methods call Emit without testing
    // the status of the operand they just parsed.
    void Emit(Op op) {
        if (Ok() && Room(1)) program.code[size++] = op;
    }
    void EmitIndex(Op op, int index) {
        if (!Ok() || !Room(2)) return;
        program.code[size++] = op;
        // One byte is enough: InitEvaluator caps the table at 255 variables, so the highest index
        // is 254.
        program.code[size++] = uint8_t(index);
    }
    void EmitConst(double v) {
        if (!Ok() || !Room(1 + 8)) return;
        program.code[size++] = kOpConst;
        // The constant may start at any byte offset, so it is copied instead of being stored
        // through a double pointer. Its bytes are in the machine's own order.
        std::memcpy(program.code + size, &v, 8);
        size += 8;
    }

    // Lowest precedence level. The loop groups to the left, unlike C: 1 ? 0 : 1 ? 5 : 7 is (1 ? 0
    // : 1) ? 5 : 7, which gives 7. Both branches are compiled in line and run before kOpCond picks
    // one, so x == 0 ? 0 : 1/x still divides by zero at x = 0.
    void Conditional() {
        Logical();
        while (Ok() && lex.tok == Tok::Question) {
            Advance();
            Logical();
            if (!Ok()) return;
            if (lex.tok != Tok::Colon) return Fail(kEvalSyntaxError);
            Advance();
            Logical();
            Emit(kOpCond);
        }
    }
    // And and Or share one level and group to the left, so 1 || 0 && 0 is (1 || 0) && 0 = 0. Both
    // sides are evaluated; there is no short circuit.
    void Logical() {
        Comparison();
        while (Ok() && (lex.tok == Tok::And || lex.tok == Tok::Or)) {
            Op op = lex.tok == Tok::And ? kOpAnd : kOpOr;
            Advance();
            Comparison();
            Emit(op);
        }
    }
    // All six comparisons share one level and yield 1 or 0, so 3 > 2 > 1 becomes 1 > 1 and gives
    // 0.
    void Comparison() {
        Additive();
        while (Ok()) {
            Op op;
            switch (lex.tok) {
            case Tok::Eq: op = kOpEq; break;
            case Tok::Ne: op = kOpNe; break;
            case Tok::Gt: op = kOpGt; break;
            case Tok::Lt: op = kOpLt; break;
            case Tok::Ge: op = kOpGe; break;
            case Tok::Le: op = kOpLe; break;
            default: return;
            }
            Advance();
            Additive();
            Emit(op);
        }
    }
    void Additive() {
        Term();
        while (Ok() && (lex.tok == Tok::Plus || lex.tok == Tok::Minus)) {
            Op op = lex.tok == Tok::Plus ? kOpAdd : kOpSub;
            Advance();
            Term();
            Emit(op);
        }
    }
    // Operators of equal rank apply from left to right, so 12 / 3 * 2 is 8.
    void Term() {
        Power();
        while (Ok() && (lex.tok == Tok::Star || lex.tok == Tok::Slash || lex.tok == Tok::Percent)) {
            Op op = lex.tok == Tok::Star ? kOpMul : lex.tok == Tok::Slash ? kOpDiv : kOpMod;
            Advance();
            Power();
            Emit(op);
        }
    }
    // Right-associative: 2^3^2 = 2^(3^2).
    void Power() {
        Unary();
        if (Ok() && lex.tok == Tok::Caret) {
            Advance();
            Power();
            Emit(kOpPow);
        }
    }
    // Every nesting (a parenthesis, a prefix sign, a function's argument, an assignment)
    // passes through here.
    void Unary() {
        if (!Ok()) return;
        // The operand itself takes one level, so x inside 254 parentheses passes and inside 255
        // fails.
        if (depth >= kNestingLimit) return Fail(kEvalExpressionTooLong);
        ++depth;
        UnaryBody();
        --depth;
    }
    void UnaryBody() {
        switch (lex.tok) {
        case Tok::Not:
            Advance();
            Unary();
            return Emit(kOpNot);
        case Tok::Minus:
            Advance();
            Unary();
            return Emit(kOpNeg);
        case Tok::Plus:
            Advance();
            return Unary();
        case Tok::LParen:
            Advance();
            Conditional();
            if (!Ok()) return;
            // The inner expression stopped at a token it could not use; anything but the closing
            // parenthesis ends the translation here.
            if (lex.tok != Tok::RParen) return Fail(kEvalUnbalancedParenthesis);
            return Advance();
        case Tok::Number: {
            // Saved before Advance, which may overwrite lex.number with the next literal.
            double v = lex.number;
            Advance();
            return EmitConst(v);
        }
        case Tok::Name: return Identifier();
        default: return Fail(kEvalSyntaxError);
        }
    }
    // Resolves a name in a fixed order: built-in function, then pi, then variable. A variable
    // named like a function or pi can therefore not be reached from a formula.
    void Identifier() {
        std::string name = lex.name;
        for (int f = 0; f < kBuiltinCount; ++f) {
            if (!SameName(name, kBuiltins[f].name)) continue;
            Advance();
            if (!Ok()) return;
            if (lex.tok != Tok::LParen) return Fail(kEvalUnbalancedParenthesis);
            Advance();
            // Each argument leaves one value on the stack, in order, so Log(8, 2) compiles to 8,
            // 2, call 0. With too few arguments, as in Log(8), the missing comma is reported; with
            // too many, as in Sin(1, 2), the missing parenthesis.
            for (int a = 0; a < kBuiltins[f].arguments; ++a) {
                Conditional();
                if (!Ok()) return;
                bool last = a + 1 == kBuiltins[f].arguments;
                if (!last) {
                    if (lex.tok != Tok::Comma) return Fail(kEvalCommaExpected);
                } else if (lex.tok != Tok::RParen) {
                    return Fail(kEvalParenthesisExpected);
                }
                Advance();
            }
            return EmitIndex(kOpCall, f);
        }
        if (SameName(name, "pi")) {
            Advance();
            return EmitConst(kPi);
        }
        int index = -1;
        // The scan runs to the end, so of two variables with the same name the one defined last is
        // used.
        for (size_t v = 0; v < e.variables.size(); ++v)
            if (SameName(e.variables[v].name, name.c_str())) index = int(v);
        if (index < 0) {
            if (!autoCreate) return Fail(kEvalUndefinedVariable);
            // The new variable starts at 0 and stays in the table even if the rest of the formula
            // fails to translate.
            index = DefineVariable(e, name.c_str(), 0);
            if (index < 0) return Fail(kEvalTooManyVariables);
        }
        Advance();
        // An assignment is an operand that swallows the whole expression to its right: 1 + a = 2 *
        // 3 is 1 + (a = 6) = 7, and a = b = 2 sets both.
        if (Ok() && lex.tok == Tok::Assign) {
            Advance();
            Conditional();
            return EmitIndex(kOpStore, index);
        }
        EmitIndex(kOpVar, index);
    }
};

// --- Run time -------------------------------------------------------------------------------

// The 16-bit integer of floor(v), wrapping as two's complement; false for NaN or infinity.
bool Wrap16(double v, int& out) {
    if (!std::isfinite(v)) return false;
    double w = std::fmod(std::floor(v), 65536.0);
    if (w < 0) w += 65536;
    if (w >= 32768) w -= 65536;
    out = int(w);
    return true;
}

} // namespace

bool InitEvaluator(Evaluator& e, int capacity) {
    e = Evaluator{};
    // Indexes must fit in one program byte. A refused call leaves capacity 0, so DefineVariable
    // then fails too.
    if (capacity < 0 || capacity > 255) return false;
    try {
        e.variables.reserve(size_t(capacity));
    } catch (...) {
        return false;
    }
    e.capacity = capacity;
    e.status = kEvalNoErrors;
    return true;
}

// Drops the variables and sets the capacity to 0; InitEvaluator must run again before variables
// can be defined.
void ReleaseEvaluator(Evaluator& e) {
    e = Evaluator{};
}

// Does not look for an existing variable of the same name. A null name is refused with the same
// status as a full table. The returned index stays valid until the evaluator is reset, because
// variables are only appended.
int DefineVariable(Evaluator& e, const char* name, double value) {
    if (int(e.variables.size()) >= e.capacity || !name) {
        e.status = kEvalTooManyVariables;
        return -1;
    }
    std::string n(name, strnlen(name, kIdentifierLimit));
    while (!n.empty() && n.back() == ' ')
        n.pop_back();
    e.variables.push_back(EvalVariable{n, value});
    return int(e.variables.size()) - 1;
}

void SetVariable(Evaluator& e, int index, double value) {
    if (index >= 0 && index < int(e.variables.size())) e.variables[size_t(index)].value = value;
}

int CompileExpression(Evaluator& e, const char* text, CompiledExpression& program, bool autoCreate) {
    // Written first, so the program has an end instruction from the start.
    program.code[0] = kOpEnd;
    if (!text) text = "";
    Translator t{e, program, autoCreate, Lexer{}, 0, kEvalNoErrors};
    for (const char* p = text; *p; ++p)
        if (!IsBlank(static_cast<unsigned char>(*p))) t.lex.text += *p;
    // Loads the first token; every grammar method expects its first token to be in lex.tok
    // already.
    t.Advance();
    t.Conditional();
    // The whole text must be one expression: leftovers, as in "x)" or "2x", are a syntax error.
    // Empty or null text fails earlier, when an operand is expected.
    if (t.Ok() && t.lex.tok != Tok::End) t.Fail(kEvalSyntaxError);
    program.code[t.size] = kOpEnd;
    return e.status = t.status;
}

// Runs until the end instruction or a fatal error. Two kinds of failure exist: `fail` stops at
// once, while a bad function or power result records an execution error, puts 0 on the stack and
// goes on. A later fatal error replaces that status, so 1/Ln(0) ends as a division by zero.
double EvaluateProgram(Evaluator& e, const CompiledExpression& program) {
    e.status = kEvalNoErrors;
    double stack[kOperandStackSize];
    int sp = 0;
    int raised = 0;
    // Clears the thread's floating-point flags so that exceptions raised by the caller are not
    // blamed on this formula.
    std::feclearexcept(FE_ALL_EXCEPT);
    auto fail = [&](int code) {
        e.status = code;
        return 0.0;
    };
    for (int pc = 0; pc < kProgramBytes;) {
        uint8_t op = program.code[pc++];
        switch (op) {
        case kOpEnd: {
            double result = sp > 0 ? stack[0] : 0.0;
            // Collects exceptions from plain arithmetic. An overflow in the middle counts even if
            // the result is finite: 1e300*1e300 > 1 yields 1 but is an execution error.
            raised |= std::fetestexcept(kMathErrors);
            std::feclearexcept(FE_ALL_EXCEPT);
            if (raised || !std::isfinite(result)) e.status = kEvalExecutionError;
            return e.status == kEvalNoErrors ? result : 0.0;
        }
        case kOpConst:
        case kOpVar:
        case kOpStore: {
            if (op == kOpStore) {
                if (sp < 1 || pc >= kProgramBytes) return fail(kEvalSyntaxError);
                int index = program.code[pc++];
                if (index < int(e.variables.size())) e.variables[size_t(index)].value = stack[sp - 1];
                break; // the stored value stays on the stack
            }
            // Constants and variables are the only instructions that deepen the stack. 1+1+1 needs
            // two slots however long it grows, but 1+(1+(1+...)) holds every pending operand and
            // fails at the 21st.
            if (sp >= kOperandStackSize) return fail(kEvalStackTooComplex);
            if (op == kOpConst) {
                if (pc + 8 > kProgramBytes) return fail(kEvalSyntaxError);
                std::memcpy(&stack[sp++], program.code + pc, 8);
                pc += 8;
            } else {
                if (pc >= kProgramBytes) return fail(kEvalSyntaxError);
                int index = program.code[pc++];
                // An index beyond the table reads as 0, just as a store to one is ignored, so a
                // program run with a smaller table stays within bounds.
                stack[sp++] = index < int(e.variables.size()) ? e.variables[size_t(index)].value : 0.0;
            }
            break;
        }
        case kOpCall: {
            if (pc >= kProgramBytes) return fail(kEvalSyntaxError);
            int f = program.code[pc++];
            if (f >= kBuiltinCount || sp < kBuiltins[f].arguments) return fail(kEvalSyntaxError);
            int n = kBuiltins[f].arguments;
            // Popping only lowers `sp`; the arguments stay in place at stack + sp until the result
            // overwrites the first of them.
            sp -= n;
            // The function's own exceptions are told apart from those raised before.
            raised |= std::fetestexcept(kMathErrors);
            std::feclearexcept(FE_ALL_EXCEPT);
            errno = 0;
            double out = 0;
            bool ok = kBuiltins[f].call(stack + sp, out);
            // Depending on the math library a domain error may show in errno, in the flags or in
            // the value, so all three are checked.
            if (!ok || errno == EDOM || std::fetestexcept(kMathErrors) || !std::isfinite(out)) {
                e.status = kEvalExecutionError;
                out = 0;
            }
            std::feclearexcept(FE_ALL_EXCEPT);
            stack[sp++] = out;
            break;
        }
        case kOpNeg:
        case kOpNot:
            if (sp < 1) return fail(kEvalSyntaxError);
            stack[sp - 1] = op == kOpNeg ? -stack[sp - 1] : (stack[sp - 1] == 0 ? 1.0 : 0.0);
            break;
        case kOpCond: {
            if (sp < 3) return fail(kEvalSyntaxError);
            sp -= 3;
            // From bottom to top the three slots are condition, value if nonzero, value if zero;
            // the chosen one replaces the condition.
            stack[sp] = stack[sp] != 0 ? stack[sp + 1] : stack[sp + 2];
            ++sp;
            break;
        }
        default: {
            // Only two-operand instructions remain here. The range test relies on kOpCond being
            // the last entry of Op, so a new instruction added after it needs its own case.
            if (op > kOpCond || sp < 2) return fail(kEvalSyntaxError);
            // The right operand was pushed last and comes off first. `a` refers to the slot below,
            // so each result is written in place: 8 - 3 has b = 3, a = 8.
            double b = stack[--sp];
            double& a = stack[sp - 1];
            switch (op) {
            case kOpAdd: a = a + b; break;
            case kOpSub: a = a - b; break;
            case kOpMul: a = a * b; break;
            case kOpDiv:
                if (b == 0) return fail(kEvalDivisionByZero);
                a = a / b;
                break;
            case kOpMod: {
                int ia, ib;
                // The remainder works on wrapped 16-bit integers: 7.9 % 3 is 7 % 3 = 1, and -7 % 3
                // is -1. The divisor is tested after wrapping, since 0.5 and 65536 both become 0.
                if (!Wrap16(a, ia) || !Wrap16(b, ib)) {
                    e.status = kEvalExecutionError;
                    a = 0;
                    break;
                }
                if (ib == 0) return fail(kEvalDivisionByZero);
                a = double(ia % ib);
                break;
            }
            case kOpPow: {
                // Saves earlier arithmetic exceptions before clearing, as kOpCall does, so the
                // flags tested below belong to this power alone. (-8)^(1/3) is a domain error and
                // continues as 0.
                raised |= std::fetestexcept(kMathErrors);
                std::feclearexcept(FE_ALL_EXCEPT);
                errno = 0;
                double r = std::pow(a, b);
                if (errno == EDOM || std::fetestexcept(kMathErrors) || !std::isfinite(r)) {
                    e.status = kEvalExecutionError;
                    r = 0;
                }
                std::feclearexcept(FE_ALL_EXCEPT);
                a = r;
                break;
            }
            case kOpEq: a = a == b; break;
            case kOpNe: a = a != b; break;
            case kOpLt: a = a < b; break;
            case kOpGt: a = a > b; break;
            case kOpLe: a = a <= b; break;
            case kOpGe: a = a >= b; break;
            case kOpAnd: a = (a != 0 && b != 0); break;
            case kOpOr: a = (a != 0 || b != 0); break;
            default: return fail(kEvalSyntaxError);
            }
            break;
        }
        }
    }
    return fail(kEvalSyntaxError); // a program without its end instruction
}

int EvaluatorStatus(const Evaluator& e) {
    return e.status;
}

const char* StatusMessage(int code) {
    // Indexed by EvalStatus, so the order must follow the enum values 0 to 15. kEvalOutOfMemory is
    // -1 and falls under "Unknown Error"; callers have to handle it first.
    static const char* const kMessages[] = {
        "Unbalanced Parenthesis", "Comma expected", "Parenthesis expected",
        "Too many variables in expression", "Execution Error", "Syntax Error",
        "Undefined Function", "Undefined Variable", "Division by Zero", "Overflow",
        "Expression too Long", "Expression too Complex", "Too Many Variables",
        "Expression too Complex", "Too Long Identifier", "No Errors",
    };
    if (code < 0 || code > 15) return "Unknown Error";
    return kMessages[code];
}

int ValidateExpression(const char* text) {
    Evaluator e;
    if (!InitEvaluator(e, 5)) return kEvalOutOfMemory;
    int x = DefineVariable(e, "x", 0);
    CompiledExpression program;
    // With autoCreate off, x is the only variable a formula may use; other names are undefined.
    int status = CompileExpression(e, text, program, false);
    if (status == kEvalNoErrors || status == kEvalExecutionError) {
        status = kEvalNoErrors;
        // Stops at the first failing input, so 1/x is refused at i = 0 with a division by zero.
        for (int i = 0; i < 256 && status == kEvalNoErrors; ++i) {
            // Set again on each pass, because the formula itself may assign to x.
            SetVariable(e, x, i / 255.0);
            EvaluateProgram(e, program);
            status = EvaluatorStatus(e);
        }
    }
    ReleaseEvaluator(e);
    return status;
}
