// The command line's one number reader: the whole text is the number, inside its range.
#include "cli/cli.h"

#include <gtest/gtest.h>

// Runs ParseInteger over a table of texts, ranges and bases, then repeats it with an int target to
// check what a refusal leaves behind.
TEST(ParseIntegerTest, Table) {
    struct Case {
        const char* text;
        long low, high;
        // The base decides the last row: "1000000" in hexadecimal is 16777216, one past 0xFFFFFF,
        // while in decimal it would fit.
        int base;
        bool ok;
        long value;
    } cases[] = {
        {"42", 1, 100, 10, true, 42},        {"1", 1, 100, 10, true, 1},
        {"100", 1, 100, 10, true, 100},      {"0", 1, 100, 10, false, 0},
        {"101", 1, 100, 10, false, 0},       {"-255", -255, 255, 10, true, -255},
        {"", 0, 10, 10, false, 0},           {"7x", 0, 10, 10, false, 0},
        {"3.5", 0, 10, 10, false, 0},        {"99999999999999999999", 0, 10, 10, false, 0},
        {"FF8000", 0, 0xFFFFFF, 16, true, 0xFF8000}, {"1000000", 0, 0xFFFFFF, 16, false, 0},
    };
    for (const Case& c : cases) {
        long v = 0;
        EXPECT_EQ(ParseInteger(c.text, c.low, c.high, v, c.base), c.ok) << c.text;
        // Refused rows carry a filler 0 that is not compared.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // Starts at a value no call here parses, so a stray write would show.
    int n = 5;
    EXPECT_FALSE(ParseInteger("2147483648", 0, 1000, n));
    EXPECT_EQ(n, 5); // untouched on failure
    EXPECT_TRUE(ParseInteger("256", 2, 256, n));
    EXPECT_EQ(n, 256);
}
