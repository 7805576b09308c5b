// tamso-cli info FILE...: the type, size and colours of each picture, and how many
// pages or frames the file holds when it holds more than one, as lines or as a JSON
// array with one object per file (failed files included).
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "codecs/codec_table.h"
#include "document/codec_run.h"
#include "document/dib_image.h"
#include "settings/settings.h"

#include <algorithm>

#include <sys/stat.h>

namespace {
// What info tells of one file; a failed read leaves the picture's fields unknown, but
// for the type and size its header tells.
struct FileFacts {
    bool read = false;
    std::string type;
    int width = 0, height = 0, colors = 0, bits = 0;
    int typeCode = 0;          // the file type, for the noun of its pages
    int page = 0, pages = 0;   // the page read (0 the first) and how many; 0: not counted
    int orientation = 0;       // the EXIF or TIFF Orientation the file stores; 0: none told
    long long fileSize = -1; // -1: no size (no such file)
    std::string error;
};

std::string JsonNumber(long long n, bool known) {
    return known ? std::to_string(n) : "null";
}

void PrintJson(const std::string& name, const FileFacts& f, bool first) {
    const bool r = f.read;
    const bool sized = f.width > 0;
    std::printf("%s\n  {\"name\": %s, \"type\": %s, \"width\": %s, \"height\": %s, "
                "\"colours\": %s, \"bits\": %s, \"pages\": %s, \"orientation\": %s, "
                "\"file_size\": %s, \"error\": %s}",
                first ? "[" : ",", JsonString(name).c_str(),
                f.type.empty() ? "null" : JsonString(f.type).c_str(),
                JsonNumber(f.width, sized).c_str(), JsonNumber(f.height, sized).c_str(),
                JsonNumber(f.colors, r && f.colors).c_str(),
                JsonNumber(f.bits, r).c_str(), JsonNumber(f.pages, r && f.pages > 0).c_str(),
                JsonNumber(f.orientation, r && f.orientation > 0).c_str(),
                JsonNumber(f.fileSize, f.fileSize >= 0).c_str(),
                r ? "null" : JsonString(f.error).c_str());
}

// A file of several pages or frames also says which one was read and how many it holds.
void PrintLine(const std::string& name, const FileFacts& f) {
    if (f.colors)
        std::printf("%s: %s, %d x %d, %d colours", Printable(name).c_str(), f.type.c_str(),
                    f.width, f.height, f.colors);
    else
        std::printf("%s: %s, %d x %d, true colour", Printable(name).c_str(), f.type.c_str(),
                    f.width, f.height);
    const char* noun = PageNounOf(f.typeCode);
    if (noun && f.pages > 1) std::printf(", %s %d of %d", noun, f.page + 1, f.pages);
    std::printf("\n");
}
void Print(const CliOptions& o, const std::string& name, const FileFacts& f, bool first) {
    if (o.json)
        PrintJson(name, f, first);
    else if (f.read)
        PrintLine(name, f);
}

// Where the header tells all, the picture is not decoded to be described: the facts are
// those a read would give (the size upright when the read turns it, the page count).
bool DescribeFromHeader(DIBImage& image, const std::string& file, FileFacts& f) {
    // Reads that quantize or resize on load make pictures no header tells of.
    if (settings.NeedQuantizeRead || settings.UseSysPalette || settings.ResizeOnLoad != 101)
        return false;
    CliFileScope scope(file);
    PrepareCliRead(image);
    HeaderFacts facts;
    const int probed = image.ProbeFile(file.c_str(), facts.width, facts.height);
    const CodecEntry* codec = FindCodec(probed);
    CodecRun header(image, CodecMode::Probe, file, file, ProgramReporter());
    if (!codec || !codec->describe || !codec->describe(header, facts)) return false;
    const int type = facts.type ? facts.type : probed;
    // A picture beyond the memory bound is still described; one no picture can have is
    // left to the read to refuse.
    const int bits = facts.colors == 0 ? 24 : 8;
    if (CheckPictureSize(facts.width, facts.height, bits) == PictureSize::Invalid) return false;
    const int pages = codec->countPages ? codec->countPages(header) : 1;
    if (image.PageToRead() >= std::max(pages, 1)) return false; // the read says why
    f.read = true;
    f.type = FileTypeName(type);
    f.typeCode = type;
    const bool turned = settings.AutoOrient && facts.orientation >= 5;
    f.width = turned ? facts.height : facts.width;
    f.height = turned ? facts.width : facts.height;
    f.colors = facts.colors;
    f.page = image.PageToRead();
    f.pages = std::max(pages, 1);
    f.orientation = facts.orientation;
    // The depth its colours need, as a file holds it.
    f.bits = facts.colors == 0 ? 24 : facts.colors <= 2 ? 1 : facts.colors <= 16 ? 4 : 8;
    return true;
}
} // namespace

int RunInfo(const CliOptions& o) {
    if (o.files.empty()) {
        CliError("info needs at least one file (try --help)");
        return kExitUsage;
    }
    int status = kExitOk;
    DIBImage image;
    bool first = true;
    for (const std::string& file : o.files) {
        FileFacts f;
        struct stat st {};
        if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) f.fileSize = st.st_size;
        if (file != "-" && !o.decode && DescribeFromHeader(image, file, f)) {
            Print(o, file, f, first);
            first = false;
            continue;
        }
        const int read = ReadPicture(image, file, &f.error, &f.fileSize);
        if (read == kExitCancelled) {
            status = read;
            break;
        }
        if (read == kExitOk) {
            f.read = true;
            f.type = FileTypeName(image.FileType());
            f.typeCode = image.FileType();
            f.page = image.PageToRead();
            f.pages = image.PageCount();
            f.orientation = image.StoredOrientation();
            image.GetSize(f.width, f.height);
            f.colors = image.NumColors();
            f.bits = image.SaveBitCount(); // the depth its colours need, as a file holds it
            image.Clear();
        } else {
            status = kExitFailed;
            // What the header tells, for a file whose picture could not be read.
            if (o.json && file != "-") {
                int w = 0, h = 0;
                const int type = image.ProbeFile(file.c_str(), w, h);
                const bool known = type != kTypeUnknown && type != kTypeCannotOpen;
                if (known) f.type = FileTypeName(type);
                if (known && w > 0 && h > 0) f.width = w, f.height = h;
            }
        }
        Print(o, file, f, first);
        first = false;
    }
    if (o.json) std::printf(first ? "[]\n" : "\n]\n");
    std::fflush(stdout);
    return status;
}
