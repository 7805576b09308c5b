/*
 * Supplies the starting list of function texts: ten curves in x, then ten plain "x" entries that
 * leave a value unchanged.
 */
#include "settings/user_lists.h"

FunctionList DefaultFunctionList() {
    // The sixth and seventh entries undo each other: 0 becomes 0.15, and 0.15 / 0.7 - 3/14 is 0
    // again.
    return {
        "x^2",
        "x^1.5",
        "x^(1/2)",
        "x^(2/3)",
        "x<0.8?x:0.8+(x-0.8)/2",
        "x*0.7+0.15",
        "x/0.7-3/14",
        "log(9*x+1,10)",
        "log(4*x+1,5)",
        "x<=0.5?sin(x*pi)/2:(sin(x*pi+pi)+1)/2+0.5",
        "x",
        "x",
        "x",
        "x",
        "x",
        "x",
        "x",
        "x",
        "x",
        "x",
    };
}
