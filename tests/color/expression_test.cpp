// The formula language: values and precedence, every status code, hostile texts, the
// curve builder, and numbers under a decimal-comma locale.
#include "color/expression.h"
#include "color/expression_curve.h"
#include "platform/steering.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <random>
#include <string>

#include "test_support.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMSO_TEST_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// Clang answers through __has_feature, while GCC defines this macro instead. If both checks
// succeed, the two definitions are identical and do not conflict.
#define TAMSO_TEST_LSAN 1
#endif
#ifdef TAMSO_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// When translation fails, both status fields hold the same code and value stays 0. Otherwise
// compileStatus is kEvalNoErrors, and status and value come from the run.
struct Result {
    int compileStatus;
    int status;
    double value;
};

// Translates and runs `text` with x (and X) = `x`.
Result Eval(const std::string& text, double x = 0.5) {
    Evaluator e;
    EXPECT_TRUE(InitEvaluator(e, 5));
    // The returned slot number is the handle used below to change x. The 0 given here is a
    // placeholder that SetVariable replaces before the run.
    int xi = DefineVariable(e, "x", 0);
    CompiledExpression program;
    // Zeroing matters for the early return below: the tests expect value 0 for a text that cannot
    // be translated.
    Result r{};
    // With autoCreate false an unknown name ends in kEvalUndefinedVariable instead of taking one
    // of the free slots.
    r.compileStatus = CompileExpression(e, text.c_str(), program, false);
    if (r.compileStatus != kEvalNoErrors) {
        r.status = r.compileStatus;
        return r;
    }
    // The program refers to the variable and not to its value at translation time, so x can be set
    // after compiling. This is what lets one program run for many x.
    SetVariable(e, xi, x);
    r.value = EvaluateProgram(e, program);
    // The run reports failure through the evaluator and not through its return value, so the
    // status has to be read before e is released.
    r.status = EvaluatorStatus(e);
    ReleaseEvaluator(e);
    return r;
}

TEST(Expression, ValuesAndPrecedence) {
    struct Case {
        const char* text;
        double x, expected;
    };
    // Grouping is what most of these pin down. Unary minus binds tighter than ^, so -2^2 is (-2)^2
    // = 4. Powers group to the right: 2^3^2 is 2^9 = 512. Choices group to the left: 1?2:0?5:6 is
    // (1?2:0)?5:6 = 2?5:6 = 5. In 1|0&0 the left pair goes first, (1|0)&0 = 0. An assignment
    // yields its value and is seen by later operands, so (x=2)*x is 4 whatever x was.
    const Case cases[] = {
        {"2*+3+4", 0, 10},
        {"-2^2", 0, 4},
        {"2^3^2", 0, 512},
        {"2^-1", 0, 0.5},
        {"1?2:0?5:6", 0, 5},
        {"0?1:2", 0, 2},
        {"x<=0.5", 0.5, 1},
        {"x>=0.5", 0.5, 1},
        {"x<0.5", 0.5, 0},
        {"x==0.5", 0.5, 1},
        {"x!=0.5", 0.5, 0},
        {"!x", 0, 1},
        {"!!x", 3, 1},
        {"1&0|1", 0, 1},  // and/or share one level, left to right
        {"0&&1||1", 0, 1},
        {"1|0&0", 0, 0},
        {"1+2*3", 0, 7},
        {"(1+2)*3", 0, 9},
        {"10-4-3", 0, 3},
        {"12/3/2", 0, 2},
        {"1+2<4", 0, 1},
        {"X", 0.25, 0.25},
        {"SIN(x)", 1, std::sin(1.0)},
        {"PI", 0, 3.1415926535},
        {"pi*x", 2, 2 * 3.1415926535},
        {"s i n ( x )", 1, std::sin(1.0)},
        {"1 e3", 0, 1000},
        {"2.5e-1", 0, 0.25},
        {"1.", 0, 1},
        {"log(8,2)", 0, 3},
        {"ln(exp(2))", 0, 2},
        {"cotg(1)", 0, 1 / std::tan(1.0)},
        {"sec(1)+cosec(1)", 0, 1 / std::cos(1.0) + 1 / std::sin(1.0)},
        {"atan(1)+asin(1)+acos(1)", 0, std::atan(1.0) + std::asin(1.0)},
        {"abs(-3)+sinh(0)+cosh(0)+tanh(0)+cos(0)+tan(0)", 0, 5},
        {"x=0.25", 0.9, 0.25},
        {"(x=2)*x", 0.9, 4},
        {"5%3", 0, 2},
        {"-5%3", 0, -2},
        {"5%-3", 0, 2},
        {"7.9%2.1", 0, 1},       // both rounded down first
        {"-0.5%3", 0, -1},       // floor(-0.5) = -1
        {"3%-0.5", 0, 0},        // floor(-0.5) = -1, not zero
        {"65537%10", 0, 1},      // 16-bit wrap
        {"40001%7", 0, -6},      // 40001 wraps to -25535
        {"1e300%7", 0, std::fmod(std::fmod(1e300, 65536.0), 7)},
        {"x^1.5", 0.25, 0.125},
        {"x*0.7+0.15", 1, 0.85},
    };
    for (const Case& c : cases) {
        Result r = Eval(c.text, c.x);
        EXPECT_EQ(r.status, kEvalNoErrors) << c.text;
        // The tolerance is absolute. PI has ten decimals here, about 9e-11 below the full value,
        // so this check would accept either constant.
        EXPECT_NEAR(r.value, c.expected, 1e-9) << c.text;
    }
}

TEST(Expression, StatusCodesAndMessages) {
    struct Case {
        std::string text;
        int status;
        const char* message;
    };
    // These two sit on either side of the name limit: 31 letters are still looked up and found
    // unknown, 32 are refused for their length.
    const std::string letters31(31, 'a'), letters32(32, 'a');
    std::string nested;
    // Each "1+(" leaves a 1 waiting for its right operand. Twenty of them plus the innermost x
    // need 21 values at once, one more than the twenty that fit.
    for (int i = 0; i < 20; ++i)
        nested += "1+(";
    nested += "x" + std::string(20, ')');
    std::string longProgram = "x";
    // The text grows by two characters from one, so it ends at 251.
    while (longProgram.size() < 250)
        longProgram += "+1";
    // Success is 15, and 0 is a real error, so a status must be compared with kEvalNoErrors and
    // not tested for zero. Blanks do not end a name: "sin x" is looked up as the single name sinx.
    // In 5%0.5 the divisor is rounded down to 0 first, hence the division by zero.
    const Case cases[] = {
        {"(x", 0, "Unbalanced Parenthesis"},
        {"((x)", 0, "Unbalanced Parenthesis"},
        {"sin-x", 0, "Unbalanced Parenthesis"},
        {"(x 10)", 0, "Unbalanced Parenthesis"},
        {"log(x 10)", 1, "Comma expected"},
        {"log(x)", 1, "Comma expected"},
        {"sin(x,1)", 2, "Parenthesis expected"},
        {"sin(x", 2, "Parenthesis expected"},
        {"ln(0)", 4, "Execution Error"},
        {"log(x,10)", 4, "Execution Error"},
        {"x)", 5, "Syntax Error"},
        {"x2", 5, "Syntax Error"},
        {"1?2", 5, "Syntax Error"},
        {"", 5, "Syntax Error"},
        {"*x", 5, "Syntax Error"},
        {"x+", 5, "Syntax Error"},
        {"1=2", 5, "Syntax Error"},
        {".5", 5, "Syntax Error"},
        {"x#1", 5, "Syntax Error"},
        {"x\xc3\xa9", 5, "Syntax Error"},        // a UTF-8 letter is not a letter here
        {"\xc3\xa9x", 5, "Syntax Error"},
        {"y", 7, "Undefined Variable"},
        {"sin x", 7, "Undefined Variable"},
        {"sqrt(x)", 7, "Undefined Variable"},
        {letters31, 7, "Undefined Variable"},
        {"x/0", 8, "Division by Zero"},
        {"5%0.5", 8, "Division by Zero"},
        {"1%(x-x)", 8, "Division by Zero"},
        {longProgram, 10, "Expression too Long"},
        {nested, 13, "Expression too Complex"},
        {letters32, 14, "Too Long Identifier"},
        {"x", 15, "No Errors"},
    };
    for (const Case& c : cases) {
        // x is 0 here, which makes log(x,10) translate correctly and then fail while it runs.
        Result r = Eval(c.text, 0);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_STREQ(StatusMessage(r.status), c.message) << c.text;
        if (r.status != kEvalNoErrors) {
            EXPECT_EQ(r.value, 0) << c.text;
        }
    }
    // The cases above do not produce these codes, so their texts are checked directly. Codes 11
    // and 13 share one text, so a message does not identify its code. Values outside 0 to 15 get
    // the fallback text.
    EXPECT_STREQ(StatusMessage(3), "Too many variables in expression");
    EXPECT_STREQ(StatusMessage(6), "Undefined Function");
    EXPECT_STREQ(StatusMessage(9), "Overflow");
    EXPECT_STREQ(StatusMessage(11), "Expression too Complex");
    EXPECT_STREQ(StatusMessage(12), "Too Many Variables");
    EXPECT_STREQ(StatusMessage(16), "Unknown Error");
    EXPECT_STREQ(StatusMessage(-1), "Unknown Error");
}

TEST(Expression, VariableTable) {
    Evaluator e;
    ASSERT_TRUE(InitEvaluator(e, 2));
    // Trailing blanks are not part of the name, since X finds this variable below. The result is
    // the slot number, counted from 0.
    EXPECT_EQ(DefineVariable(e, "x  ", 1), 0);
    EXPECT_EQ(DefineVariable(e, "Speed", 2), 1);
    // Both slots are taken, so the third definition returns -1 and leaves its reason in the
    // evaluator's status.
    EXPECT_EQ(DefineVariable(e, "z", 3), -1);
    EXPECT_EQ(EvaluatorStatus(e), kEvalTooManyVariables);
    CompiledExpression program;
    // The failed definition must not stick: a new translation starts with a fresh status, and
    // names match in either case.
    EXPECT_EQ(CompileExpression(e, "SPEED*X", program, false), kEvalNoErrors);
    EXPECT_EQ(EvaluateProgram(e, program), 2);
    // With autoCreate an unknown name becomes a variable while there is room.
    Evaluator f;
    // There is room for one variable. The assignment creates a and fills it, so b in the later
    // text finds no slot.
    ASSERT_TRUE(InitEvaluator(f, 1));
    EXPECT_EQ(CompileExpression(f, "a=3", program, true), kEvalNoErrors);
    EXPECT_EQ(EvaluateProgram(f, program), 3);
    EXPECT_EQ(f.variables[0].value, 3);
    EXPECT_EQ(CompileExpression(f, "a+b", program, true), kEvalTooManyVariables);
}

// Texts and values meant to break the evaluator end in the status codes.
// "x + x + ... + x" of `terms` terms: four characters a term, three bytes of program.
std::string LongSum(int terms) {
    std::string text = "x";
    for (int i = 1; i < terms; ++i) text += " + x";
    return text;
}

TEST(Expression, HostileFormulas) {
    struct Case {
        std::string text;
        double x;
        int status;
    };
    // Division by zero wins over an execution error in either order, as the two sums of x/0 and
    // ln(0) show. The chain of ^ groups to the right, so its operands all wait on the stack until
    // the last is read. The chain of choices groups to the left and is reduced as it goes, so it
    // fits.
    const Case cases[] = {
        {"1e999", 0, kEvalExecutionError},
        {"1e999-1e999", 0, kEvalExecutionError},
        {"1e308*10", 0, kEvalExecutionError},
        {"1/(1e308*10)", 0, kEvalExecutionError}, // the overflow is seen though the result is 0
        {"cotg(x)", 0, kEvalExecutionError},
        {"cosec(x)", 0, kEvalExecutionError},
        {"log(x,1)", 0.5, kEvalExecutionError},
        {"asin(2)", 0, kEvalExecutionError},
        {"acos(-1.5)", 0, kEvalExecutionError},
        {"(-8)^(1/3)", 0, kEvalExecutionError},
        {"0^-1", 0, kEvalExecutionError},
        {"10^(400*x)", 1, kEvalExecutionError},
        {"exp(1000)", 0, kEvalExecutionError},
        {"cosh(1000)", 0, kEvalExecutionError},
        {"ln(0)+1", 0, kEvalExecutionError}, // evaluation goes on, the result is 0
        {"1e999%3", 0, kEvalExecutionError},
        {"3%1e999", 0, kEvalExecutionError},
        {"exp(-1000)", 0, kEvalNoErrors},    // underflow is a plain 0
        {"exp(30*x)", 1, kEvalNoErrors},
        {"10^(20*x)", 1, kEvalNoErrors},
        {"1e-400", 0, kEvalNoErrors},
        {std::string(250, '9'), 0, kEvalNoErrors},
        {std::string(126, '(') + "x" + std::string(126, ')'), 0, kEvalNoErrors},
        {std::string(253, '-') + "x", 0, kEvalNoErrors},
        {std::string(253, '!') + "x", 0, kEvalNoErrors},
        {std::string(253, '+') + "x", 0, kEvalNoErrors},
        {std::string(254, '('), 0, kEvalSyntaxError},
        {std::string(255, '('), 0, kEvalExpressionTooLong},
        {std::string(100000, '(') + "x", 0, kEvalExpressionTooLong},
        {std::string(1000, ' ') + "x", 0, kEvalNoErrors}, // blanks take no program
        {LongSum(100), 0, kEvalNoErrors}, // 400 characters, a program of 299 bytes
        {std::string(255, '+') + "x", 0, kEvalExpressionTooLong},
        {"x/0+ln(0)", 0, kEvalDivisionByZero},
        {"ln(0)+x/0", 0, kEvalDivisionByZero},
        {"x?x:x?x:x?x:x?x:x?x:x?x:x?x:x?x:x?x:x?x:x", 1, kEvalNoErrors},
        {"((((((((((((((((((((1))))))))))))))))))))+x", 0, kEvalNoErrors},
        {"1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+x))))))))))))))))))", 0,
         kEvalNoErrors}, // twenty values fit
        {"x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x^x", 0.5, kEvalStackTooComplex},
    };
    for (const Case& c : cases) {
        Result r = Eval(c.text, c.x);
        // One of the texts has 100001 characters, so the failure message shows just its beginning.
        EXPECT_EQ(r.status, c.status) << c.text.substr(0, 60);
        if (r.status != kEvalNoErrors) {
            EXPECT_EQ(r.value, 0) << c.text.substr(0, 60);
        }
        EXPECT_TRUE(std::isfinite(r.value)) << c.text.substr(0, 60);
    }
    // Flags raised outside an evaluation do not leak into it.
    volatile double big = 1e308;
    // volatile forces the multiplication to happen at run time, where it raises the floating-point
    // overflow flag. Folded into a constant it might raise nothing, and the check below would
    // prove nothing.
    volatile double inf = big * 10;
    (void)inf;
    EXPECT_EQ(Eval("x", 0.5).status, kEvalNoErrors);
}

// Random texts over the language's own characters and names end in a status and a
// finite value, never in a crash or undefined behaviour (the sanitizer build runs this).
TEST(Expression, RandomTextsEndInAStatus) {
    // The list mixes valid pieces with an unknown name, a byte outside ASCII and a lone point, so
    // that random joins reach both the translator's errors and the run's errors.
    const char* pieces[] = {"x", "X", "pi", "1", "0", "2.5", "1e308", "1e-5", "9e99", "+", "-", "*",
                            "/", "%", "^", "(", ")", ",", "?", ":", "=", "==", "!", "!=", "<", ">",
                            "<=", ">=", "&", "&&", "|", "||", "log(", "ln(", "exp(", "sin(", "cotg(",
                            "cosec(", "asin(", "tanh(", "abs(", " ", "y", "\xff", "."};
    // The fixed seed gives the same texts on every run, so a failing one can be reproduced.
    std::mt19937 rng(12345);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        // Lengths run from 0 to 39 pieces, so the empty text is included.
        int length = int(rng() % 40);
        for (int i = 0; i < length; ++i)
            text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        Result r = Eval(text, (rng() % 256) / 255.0);
        ASSERT_GE(r.status, 0) << text;
        ASSERT_LE(r.status, 15) << text;
        ASSERT_TRUE(std::isfinite(r.value)) << text;
        // The table needs valid entries beforehand, because a text that cannot be translated
        // leaves it untouched and the range check below reads it anyway.
        CurveTable c = IdentityCurve();
        int status = BuildCurveStatus(text.c_str(), c);
        ASSERT_TRUE(status >= 0 && status <= 15) << text;
        for (int16_t v : c)
            ASSERT_TRUE(v >= 0 && v <= 255) << text;
    }
}

// Translating is not enough to pass: the formula is also run over the curve's inputs, i / 255 for
// i from 0 to 255. That is how log(x,10) fails at the first input and 1/(x-1) at the last.
TEST(Expression, ValidateAcceptsOnlyFormulasThatWorkEverywhere) {
    EXPECT_EQ(ValidateExpression("x"), kEvalNoErrors);
    EXPECT_EQ(ValidateExpression("x^1.5"), kEvalNoErrors);
    EXPECT_EQ(ValidateExpression("log(x,10)"), kEvalExecutionError); // fails at x = 0
    EXPECT_EQ(ValidateExpression("1/(x-0.5)"), kEvalNoErrors);       // 127.5 / 255 is never hit
    EXPECT_EQ(ValidateExpression("1/(x-1)"), kEvalDivisionByZero);
    EXPECT_EQ(ValidateExpression("x>0?ln(x):0"), kEvalExecutionError); // every operand runs
    EXPECT_EQ(ValidateExpression("1e999"), kEvalExecutionError);
    EXPECT_EQ(ValidateExpression("sqrt(x)"), kEvalUndefinedVariable);
    EXPECT_EQ(ValidateExpression(nullptr), kEvalSyntaxError);
}

TEST(ExpressionCurve, EntriesAndFailures) {
    CurveTable c{};
    ASSERT_EQ(BuildCurveStatus("x", c), kEvalNoErrors);
    EXPECT_EQ(c, IdentityCurve());
    ASSERT_EQ(BuildCurveStatus("1-x", c), kEvalNoErrors);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(c[size_t(i)], 255 - i) << i;
    ASSERT_EQ(BuildCurveStatus("x^2", c), kEvalNoErrors);
    // (128 / 255)^2 * 255 is about 64.25, and the fraction is dropped.
    EXPECT_EQ(c[128], 64);
    ASSERT_EQ(BuildCurveStatus("exp(30*x)", c), kEvalNoErrors); // huge values clamp to 255
    EXPECT_EQ(c[0], 255);
    // The parentheses keep the minus out of the power. Without them the base is -10, which has no
    // real value for a fractional exponent.
    ASSERT_EQ(BuildCurveStatus("-(10^(20*x))", c), kEvalNoErrors);
    EXPECT_EQ(c[255], 0);
    EXPECT_EQ(BuildCurveStatus("-10^(20*x)", c), kEvalExecutionError); // (-10) to a fraction
    // At x = 0 the result is -0.5 and at x = 1 it is 1.5, so the two ends test the lower and the
    // upper clamp.
    ASSERT_EQ(BuildCurveStatus("x*2-0.5", c), kEvalNoErrors);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[255], 255);
    // The expected value repeats the formula's own order of operations so that rounding agrees:
    // about 0.284 * 255 = 72.5, cut to 72.
    EXPECT_EQ(c[100], int(((100 / 255.0) * 2 - 0.5) * 255));

    // A formula that cannot be translated leaves the curve alone; one that fails while
    // it runs makes it the identity.
    CurveTable before = c;
    EXPECT_EQ(BuildCurveStatus("sqrt(x)", c), kEvalUndefinedVariable);
    EXPECT_EQ(c, before);
    EXPECT_EQ(BuildCurveStatus("log(x,10)", c), kEvalExecutionError);
    EXPECT_EQ(c, IdentityCurve());
    c = before;
    EXPECT_EQ(BuildCurveStatus("0.5/(x-1)", c), kEvalDivisionByZero);
    EXPECT_EQ(c, IdentityCurve());

    EXPECT_EQ(CurveEntryOf(NAN), 0);
    EXPECT_EQ(CurveEntryOf(INFINITY), 255);
    EXPECT_EQ(CurveEntryOf(-INFINITY), 0);
    EXPECT_EQ(CurveEntryOf(1e300), 255);
    // 0.999 * 255 is 254.745; rounding to nearest would give 255.
    EXPECT_EQ(CurveEntryOf(0.999), 254);
}

TEST(ExpressionCurve, FailureShowsTheStatusMessage) {
    // The list of shown boxes outlives a single test, so leftovers would upset the count below.
    steering::ClearShownMessageBoxes();
    CurveTable c = IdentityCurve();
    EXPECT_TRUE(BuildCurveFromExpression("x^2", c));
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_FALSE(BuildCurveFromExpression("x)", c));
    // ASSERT and not EXPECT, because the next lines index the first entry.
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(steering::ShownMessageBoxes()[0].text, "Syntax Error");
    EXPECT_EQ(steering::ShownMessageBoxes()[0].caption, "Tamso 1.A/16");
    steering::ClearShownMessageBoxes();
}

// A locale whose decimal separator is a comma, made with localedef when the system has
// none installed.
locale_t DecimalCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        // newlocale returns null for a locale that is not installed, so the loop moves on to the
        // next name. The caller owns the returned object and must free it.
        locale_t l = newlocale(LC_ALL_MASK, name, locale_t(0));
        if (l) return l;
    }
    std::string dir = testsupport::TempDir("locale");
    std::string command = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    // The result is not checked here: if localedef fails, the newlocale call below returns null
    // and the test reports it.
    testsupport::Run(command);
    // The C library searches the folders in LOCPATH for compiled locales. It is set just for the
    // one lookup and removed afterwards.
    setenv("LOCPATH", dir.c_str(), 1);
#ifdef TAMSO_TEST_LSAN
    __lsan_disable(); // the C library keeps a copy of LOCPATH's search list for good
#endif
    locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
#ifdef TAMSO_TEST_LSAN
    // This must follow the disable call above, or leaks in the rest of this thread's work would go
    // unreported.
    __lsan_enable();
#endif
    unsetenv("LOCPATH");
    return l;
}

TEST(Expression, NumbersIgnoreTheProcessLocale) {
    locale_t comma = DecimalCommaLocale();
    ASSERT_TRUE(comma) << "no decimal-comma locale: install the locales package (localedef)";
    // uselocale changes the calling thread alone and returns what was in force, which is needed to
    // put it back.
    locale_t previous = uselocale(comma);
    // strtod stops at the point and returns the 0 before it. Without this guard a locale that uses
    // a point would let the test pass without testing anything.
    ASSERT_EQ(std::strtod("0.5", nullptr), 0.0) << "the locale must really use a comma";
    Result r = Eval("x*0.7+0.15", 1);
    EXPECT_EQ(r.status, kEvalNoErrors);
    EXPECT_NEAR(r.value, 0.85, 1e-12);
    EXPECT_EQ(Eval("2.5e-1").value, 0.25);
    EXPECT_EQ(Eval("0,5").status, kEvalSyntaxError);
    CurveTable c{};
    EXPECT_EQ(BuildCurveStatus("x^1.5", c), kEvalNoErrors);
    EXPECT_EQ(c[128], int(std::pow(128 / 255.0, 1.5) * 255));
    // The old locale has to be back in force first: freeing one that a thread still uses is
    // undefined.
    uselocale(previous);
    freelocale(comma);
}

} // namespace
