// tamso-cli's geometric commands, through the picture's own operations:
//   new OUT W H [--colors N]       a picture filled with the background colour
//   resize IN OUT W H              nearest-neighbour resampling
//   redimension IN OUT W H         a new canvas, the picture at its top-left corner
//   crop IN OUT X Y W H            the rectangle W x H from (X, Y), within the picture
//   flip IN OUT h|v                h mirrors left and right, v top and bottom
//   rotate IN OUT left|right       a quarter turn (right is clockwise)
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"
#include "settings/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// From a JPEG file to a JPEG file the blocks are moved without a new compression.
#define LOSSLESS_NOTE                                                                              \
    "From JPEG to JPEG the turn is lossless and keeps every marker (EXIF, profile,\n"            \
    "comments); a picture whose size is not a whole number of blocks is refused unless\n"       \
    "--trim drops the partial blocks at the edge.\n"

struct GeometryUsage {
    int kind;
    const char* usage;
    int numbers;        // whole-number arguments after the files (or the word)
    const char* word;   // the one word argument, e.g. "h|v"; null when none
    const char* what;
};

const GeometryUsage kUsages[] = {
    {kCliNew, "new OUT W H [--colors N]", 2, nullptr,
     "A new W x H picture filled with the background colour of the settings file: true\n"
     "colour, or with --colors N a palette picture of N evenly spread colours.\n"},
    {kCliResize, "resize IN OUT W H", 2, nullptr,
     "Resamples the picture to W x H (nearest neighbour).\n"},
    {kCliRedimension, "redimension IN OUT W H", 2, nullptr,
     "A W x H canvas with the picture at its top-left corner; new parts are colour index 0\n"
     "or black, parts beyond the canvas are cut off.\n"},
    {kCliCrop, "crop IN OUT X Y W H", 4, nullptr,
     "Keeps the W x H rectangle whose top-left corner is column X, row Y (0 0 is the\n"
     "top-left pixel); a rectangle reaching past the picture is cut at its edges.\n"},
    {kCliFlip, "flip IN OUT h|v [--trim]", 0, "h|v",
     "h mirrors left and right, v top and bottom.\n" LOSSLESS_NOTE},
    {kCliRotate, "rotate IN OUT left|right [--trim]", 0, "left|right",
     "A quarter turn, right clockwise and left counter-clockwise.\n" LOSSLESS_NOTE},
};

const GeometryUsage* UsageOf(int kind) {
    for (const GeometryUsage& u : kUsages)
        if (u.kind == kind) return &u;
    return nullptr;
}

int OutOfMemory() {
    CliError("Not enough memory !");
    return kExitFailed;
}

void PrintGeometryHelp(const GeometryUsage& u) {
    std::printf("Usage: tamso-cli %s\n", u.usage);
    if (u.kind != kCliNew) std::printf("       tamso-cli %s\n", FolderUsage(u.usage).c_str());
    std::printf("\n%s", u.what);
    PrintOutputOptions(u.kind != kCliNew);
}

// The geometric change itself, on the picture just read.
int Change(int kind, DIBImage& image, const int* n, const std::string& word) {
    bool ok = false;
    BeginWait();
    switch (kind) {
    case kCliResize: ok = image.Resize(n[0], n[1]); break;
    case kCliRedimension: ok = image.Redimension(n[0], n[1]); break;
    case kCliCrop: {
        RECT r{n[0], n[1], n[0] + n[2] - 1, n[1] + n[3] - 1};
        if (!image.ClipToBounds(&r)) {
            EndWait();
            CliError("the rectangle %d %d %d %d lies outside the %d x %d picture", n[0], n[1],
                     n[2], n[3], image.Width(), image.Height());
            return kExitUsage;
        }
        // CropTo takes the far corner one past the last column and row.
        RECT crop{r.left, r.top, r.right + 1, r.bottom + 1};
        ok = image.CropTo(&crop);
        break;
    }
    case kCliFlip: ok = word == "h" ? image.FlipHorizontal() : image.FlipVertical(); break;
    case kCliRotate: ok = image.Rotate90(word == "right"); break;
    default: break;
    }
    EndWait();
    return ok ? kExitOk : OutOfMemory();
}

int RunNew(const CliOptions& o, const std::string& out, int width, int height) {
    const int type = OutputType(o, out);
    if (!type) return kExitUsage;
    int status = BeginCliSession(o);
    if (status != kExitOk) return status;
    DIBImage image;
    image.EnableUndo(false);
    const int size[2] = {width, height};
    const bool trueColor = o.colors == 0;
    if (!image.CreateFilled(size, trueColor, nullptr, o.colors, 0)) return OutOfMemory();
    return WritePicture(image, out, type);
}

} // namespace

int RunGeometryCommand(const CliCommand& c, const std::vector<std::string>& args) {
    const GeometryUsage* u = UsageOf(c.kind);
    if (!u) return kExitUsage;
    CliOptions o;
    o.accepts = c.kind == kCliNew ? 0 : kCliOutputDirOption;
    if (c.kind == kCliFlip || c.kind == kCliRotate) o.accepts |= kCliTrimOption;
    if (!ParseOptions(args, o)) return kExitUsage;
    if (o.help) {
        PrintGeometryHelp(*u);
        return kExitOk;
    }
    if ((o.colors && c.kind != kCliNew) || o.vga16 || o.refine) {
        CliError("%s takes no --colors, --vga16 or --refine (convert reduces colours)", c.name);
        return kExitUsage;
    }
    // The numbers and the word come last; before them OUT (or NEW's name), before that the
    // input, or with -o DIR the inputs.
    const size_t tail = size_t(u->numbers) + (u->word ? 1 : 0);
    const size_t files = c.kind == kCliNew ? 1 : 2;
    const bool folder = !o.outputDir.empty();
    if (folder ? o.files.size() < 1 + tail : o.files.size() != files + tail) {
        CliError("usage: tamso-cli %s (try tamso-cli %s --help)", u->usage, c.name);
        return kExitUsage;
    }
    const size_t first = o.files.size() - tail;
    int n[4] = {0, 0, 0, 0};
    for (int i = 0; i < u->numbers; ++i) {
        const std::string& text = o.files[first + size_t(i)];
        // Sizes are at least 1; the corner of a crop may be 0.
        const bool corner = c.kind == kCliCrop && i < 2;
        if (!ParseInteger(text, corner ? 0 : 1, kMaxImageSide, n[i])) {
            CliError("%s takes whole numbers from %d to %d, not '%s'", c.name, corner ? 0 : 1,
                     kMaxImageSide, text.c_str());
            return kExitUsage;
        }
    }
    std::string word;
    if (u->word) {
        word = o.files.back();
        const bool known = c.kind == kCliFlip ? (word == "h" || word == "v")
                                              : (word == "left" || word == "right");
        if (!known) {
            CliError("%s takes %s, not '%s'", c.name, u->word, word.c_str());
            return kExitUsage;
        }
    }
    if (c.kind == kCliNew) return RunNew(o, o.files[0], n[0], n[1]);
    const int kind = c.kind;
    // --strip asks for a new file without the source's markers, which the lossless path copies.
    if (!folder && !o.strip && (kind == kCliFlip || kind == kCliRotate) && o.files[0] != "-" &&
        o.files[1] != "-") {
        int turned = kExitOk;
        if (TurnJpegFile(o, kind, word, o.files[0], o.files[1], turned)) return turned;
    }
    const std::vector<std::string> inputs(o.files.begin(), o.files.begin() + long(folder ? first : 1));
    return ChangePictures(o, inputs, folder ? std::string() : o.files[1], nullptr,
                          [&](DIBImage& image) { return Change(kind, image, n, word); });
}
