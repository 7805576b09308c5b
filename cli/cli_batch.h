// tamso-cli's commands over lists of files: contact-sheet and jpeg-batch.
#pragma once
#include "cli/cli.h"

#include <string>
#include <vector>

struct BatchCliOptions {
    std::string output;    // -o FILE (contact-sheet)
    int size = -1;         // --size 0..3 (ContaDim)
    int columns = 0;       // --columns N
    long background = -1;  // --background RRGGBB (sheet colour)
    long foreground = -1;  // --label-color RRGGBB
    long labelBack = -1;   // --label-background RRGGBB (and opaque)
    std::string font;      // --font NAME
    int points = 0;        // --points 4..127
    int align = -1;        // --align left|center|right
    int bold = -1;         // --bold
    int workers = 0;       // --workers N (jpeg-batch)
};

// Takes the options of the batch commands out of args (the rest is parsed as usual).
// `command` is kCliContactSheet or kCliJpegBatch: each takes only its own.
bool TakeBatchOptions(int command, std::vector<std::string>& args, BatchCliOptions& batch);
int RunBatchEntry(const CliCommand& command, const std::vector<std::string>& args);
