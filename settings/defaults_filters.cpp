/*
 * Supplies the built-in image filters, as single entries or as the complete list. Named filters
 * come from a constant table, and DefaultFilter copies one row into a fresh ImageFilter.
 * DefaultFilterList calls it for each slot, so the slots past the end of the table become identity
 * filters.
 */
#include "settings/user_lists.h"

namespace {
struct FilterDefault {
    const char* name;
    int matrix[kFilterMatrixSize];
    // Usually the sum of the weights, so that an even area keeps its brightness: Smooth has 8 * 1
    // + 5 = 13, Sharpen 32 - 8 * 2 = 16. Find edges and Contour sum to 0, which cannot divide, and
    // use 1.
    int divisor;
    int bias;
};

// The nine built-in filters; every later slot is "Identity".
const FilterDefault kNamedFilters[] = {
    {"Smooth", {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 5, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 13, 0},
    {"Smooth +",
     {1, 1, 1, 1, 1, 1, 5, 5, 5, 1, 1, 5, 44, 5, 1, 1, 5, 5, 5, 1, 1, 1, 1, 1, 1},
     100,
     0},
    {"Blur", {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1}, 16, 0},
    {"Sharpen",
     {0, 0, 0, 0, 0, 0, -2, -2, -2, 0, 0, -2, 32, -2, 0, 0, -2, -2, -2, 0, 0, 0, 0, 0, 0},
     16,
     0},
    {"Detail",
     {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, -1, 10, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0},
     6,
     0},
    {"Edge enhance",
     {0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, -1, 10, -1, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0},
     2,
     0},
    {"Edge enhance +",
     {0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, -1, 9, -1, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0},
     1,
     0},
    {"Find edges",
     {0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, -1, 8, -1, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0},
     1,
     0},
    {"Contour",
     {0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, -1, 8, -1, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0},
     1,
     255},
};
// Taken from the table, so a row added there moves the border to the identity slots by itself.
constexpr int kNamedFilterCount = int(sizeof kNamedFilters / sizeof kNamedFilters[0]);
} // namespace

// Accepts any number: a negative one or one past the table gives the identity filter.
ImageFilter DefaultFilter(int n) {
    ImageFilter f; // all components on, identity matrix, divisor 1, bias 0
    if (n >= 0 && n < kNamedFilterCount) {
        const FilterDefault& d = kNamedFilters[n];
        f.name = d.name;
        for (int i = 0; i < kFilterMatrixSize; ++i)
            f.matrix[i] = d.matrix[i];
        f.divisor = d.divisor;
        f.bias = d.bias;
    } else {
        f.name = "Identity";
    }
    return f;
}

FilterList DefaultFilterList() {
    FilterList list;
    for (int n = 0; n < kFilterCount; ++n)
        list[n] = DefaultFilter(n);
    return list;
}
