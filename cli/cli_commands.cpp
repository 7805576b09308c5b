// The subcommands of tamso-cli: one table, in the order the usage text lists them.
#include "cli/cli.h"

#include "cli/cli_batch.h"
#include "color/retouch_transforms.h"

namespace {

// Ties each subcommand's name to its help text, the function that runs it and a kind number, and
// offers a lookup by name and a printout of the help. Commands that share a function are told
// apart by the kind: resize, crop and flip all go to RunGeometryCommand, which picks its usage
// entry and its operation from it. Rows whose function serves a single command carry 0. A new row
// is therefore enough for both lookup and help, but its kind must be one its function handles;
// RunGeometryCommand returns a usage error for a kind it has no entry for.
const CliCommand kCommands[] = {
    {"info", "info FILE...          type, size and colours of each picture", RunFileCommand, kCliInfo},
    {"convert",
     "convert IN OUT        read IN (any readable format) and write OUT in the format\n"
     "                        of OUT's extension or of --type; IN... -o DIR for many,\n"
     "                        --resize WxH to fit them into a size",
     RunFileCommand, kCliConvert},
    {"gamma", "gamma IN OUT          gamma correction (--red, --green, --blue or --all)",
     RunSliderCommand, kRetouchGamma},
    {"balance", "balance IN OUT        colour balance (--red, --green, --blue or --all)",
     RunSliderCommand, kRetouchColorBalance},
    {"contrast", "contrast IN OUT       contrast enhancement (--contrast)", RunSliderCommand,
     kRetouchContrast},
    {"hsv", "hsv IN OUT            HSV adjustment (--hue, --saturation, --value)", RunSliderCommand,
     kRetouchHsv},
    {"ycc", "ycc IN OUT            YCbCr adjustment (--y, --cb, --cr)", RunSliderCommand, kRetouchYcc},
    {"exp", "exp IN OUT            exp enhancement (--exp)", RunSliderCommand, kRetouchExp},
    {"log", "log IN OUT            log enhancement (--log)", RunSliderCommand, kRetouchLog},
    {"sineh", "sineh IN OUT          sineH enhancement (--sineh)", RunSliderCommand, kRetouchSineh},
    {"grayscale", "grayscale IN OUT      gray scale", RunToneCommand, kCliGrayscale},
    {"negative", "negative IN OUT       negative", RunToneCommand, kCliNegative},
    {"curve", "curve IN OUT          tone curves y = f(x) (--red F, --green F, --blue F, --all F)",
     RunCurveCommand, 0},
    {"filter",
     "filter NAME|N IN OUT  a 5 x 5 filter of the settings file, or --matrix \"25 numbers\"\n"
     "                        [--divisor D --bias B --components rgb]",
     RunFilterCommand, 0},
    {"macro", "macro [NAME|N] IN OUT a macro retouch set of the settings file (default: the current)",
     RunMacroCommand, 0},
    {"contact-sheet",
     "contact-sheet FILE... -o OUT\n"
     "                        a sheet of thumbnails with their file names\n"
     "      --size 0..3       640x480, 800x600, 1024x768, 1280x1024 (ContaDim)\n"
     "      --columns N       this many columns instead of the square-ish layout\n"
     "      --background RRGGBB   sheet colour; --label-color RRGGBB,\n"
     "      --label-background RRGGBB (opaque labels), --font NAME, --points N,\n"
     "      --align left|center|right, --bold",
     RunBatchEntry, kCliContactSheet},
    {"jpeg-batch",
     "jpeg-batch FILE...    write each file again as a JPEG file beside it\n"
     "                        (NAME.jpg; .jpg sources are recompressed in place),\n"
     "                        with --quality, --gray, --optimize; --workers N;\n"
     "                        -o DIR: into DIR instead, --no-clobber",
     RunBatchEntry, kCliJpegBatch},
#ifdef TAMSO_CLI_PRINT
    {"print",
     "print FILE... --pdf OUT\n"
     "                        print each picture on a page of its own PDF file (OUT,\n"
     "                        then OUT-2.pdf, OUT-3.pdf, ...)\n"
     "      --fit, --no-fit   enlarge or reduce the picture to the page, or not\n"
     "      --center, --no-center   centre the picture, or put it at the top left\n"
     "      --cols N, --rows N      horizontal and vertical scale in percent (20 ... 900)\n"
     "      --dpi N           the resolution of the page (default 300)\n"
     "      --paper NAME      a4, a5, letter or legal (default a4)\n"
     "      --landscape       the page on its side",
     RunPrintEntry, 0},
#endif
    {"new", "new OUT W H           a new W x H picture (--colors N: a palette of N colours)",
     RunGeometryCommand, kCliNew},
    {"resize", "resize IN OUT W H     resample to W x H (nearest neighbour)", RunGeometryCommand,
     kCliResize},
    {"redimension", "redimension IN OUT W H  a W x H canvas, the picture at its top-left corner",
     RunGeometryCommand, kCliRedimension},
    {"crop", "crop IN OUT X Y W H   keep the W x H rectangle at column X, row Y", RunGeometryCommand,
     kCliCrop},
    {"flip", "flip IN OUT h|v       mirror left and right (h) or top and bottom (v)",
     RunGeometryCommand, kCliFlip},
    {"rotate",
     "rotate IN OUT left|right  a quarter turn (right is clockwise); flip and rotate from\n"
     "                        JPEG to JPEG are lossless (--trim: drop partial edge blocks)",
     RunGeometryCommand, kCliRotate},
};
} // namespace

// The match is exact and case-sensitive: "flip" gives the row with kCliFlip, while "Flip" or "fl"
// gives null. The row returned belongs to the static table, so the pointer stays valid for the
// whole run and must not be freed.
const CliCommand* FindCliCommand(const std::string& name) {
    // Taken by reference because the address of the row is returned; a copy would be gone once the
    // loop ends. The first match wins, so a second row of the same name would be listed in the
    // help but never found.
    for (const CliCommand& c : kCommands)
        if (name == c.name) return &c;
    // Callers must test for null before using the row. In a build without TAMSO_CLI_PRINT, "print"
    // ends here like an unknown name.
    return nullptr;
}

// The caller chooses the stream, and only the rows are written, with no heading.
void PrintCommandList(FILE* out) {
    // The two spaces indent just the first line of a summary. Descriptions there start after 22
    // characters, so continuation lines bring 24 spaces of their own to line up (2 + 22). The
    // newline is added here, so a summary must not end with one.
    for (const CliCommand& c : kCommands)
        std::fprintf(out, "  %s\n", c.summary);
}
