// tamso-cli: the document, codec and colour modules without windows.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1; // a file could not be read, converted or written
constexpr int kExitUsage = 2;  // unknown command, option or format
constexpr int kExitCancelled = 130;

// What the options of a command ask for; every option maps to a setting or an
// operation on the picture.
struct CliOptions {
    std::vector<std::string> files;
    std::string typeName; // --type
    int colors = 0;       // --colors N (2 ... 256); 0 = keep the depth
    bool vga16 = false;   // --vga16
    bool dither = true;   // --dither / --no-dither
    bool refine = false;  // --refine: refine built palettes (else the setting)
    int quality = -1;     // --quality N (1 ... 100); -1 = the setting
    bool gray = false;    // --gray
    int optimize = -1;    // --optimize / --no-optimize; -1 = the setting
    int interlace = -1;   // --interlace / --no-interlace; -1 = the setting
    std::string iniPath;  // --ini FILE
    int maxMemoryMiB = 0; // --max-memory SIZE; 0 = the setting
    int pngLevel = -1;    // --png-level N (0 ... 9); -1 = the setting
    int webpQuality = -1; // --webp-quality N (1 ... 100); -1 = the setting
    bool webpLossless = false; // --webp-lossless
    bool trim = false;         // --trim: lossless JPEG turns drop partial edge blocks
    int page = 0;         // --page N, less 1: the page or frame of a TIFF, GIF or WebP read
    bool autoOrient = true; // --no-auto-orient: photos as stored, not put upright
    bool strip = false;     // --strip: no camera data, comments or profile carried over
    bool help = false;
    bool json = false;    // --json (info)
    bool decode = false;  // --decode (info): every picture read whole, not told by its header
    bool quiet = false;   // --quiet: no messages on stderr
    std::string outputDir; // -o DIR, --output-dir DIR: every input into DIR
    bool noClobber = false; // --no-clobber: an existing target is kept
    int resizeWidth = 0, resizeHeight = 0; // --resize WxH (fit inside); 0 = none
    std::string filterName;                // --filter NAME (with --resize; else lanczos)
    bool toSrgb = false; // --to-srgb: colours converted from the file's profile to sRGB
    int accepts = 0; // the option groups of the command (CliOptionGroup), set before parsing
};

// Options only some commands have; the others refuse them as unknown.
enum CliOptionGroup {
    kCliJsonOption = 1,      // --json, --decode: info
    kCliOutputDirOption = 2, // -o DIR, --output-dir DIR, --no-clobber: commands that write pictures
    kCliResizeOption = 4,    // --resize WxH, --filter NAME: convert
    kCliTrimOption = 8,      // --trim: flip and rotate (lossless JPEG turns)
    kCliSrgbOption = 16,     // --to-srgb: convert
};

// A whole number in `base` from `low` to `high`: the text is the number and nothing else.
bool ParseInteger(const std::string& text, long low, long high, long& out, int base = 10);
bool ParseInteger(const std::string& text, int low, int high, int& out);

// Parses the arguments after the command name. False after printing the reason.
bool ParseOptions(const std::vector<std::string>& args, CliOptions& options);

// File type code for a --type name, or for the extension of a file name; 0 when unknown.
int TypeFromName(const std::string& name);
// The extension a file written as --type `name` gets (".jpg"), or "" when unknown.
std::string ExtensionOfTypeName(const std::string& name);
int TypeFromExtension(const std::string& path);

// The largest --max-memory, as the MaxImageMemory setting can hold it.
constexpr int kMaxMemoryMiB = 32767;
// A --max-memory size in MiB: a number, optionally followed by M (MiB) or G (GiB).
bool ParseMemorySize(const std::string& text, int& mib);
// The message of a --max-memory value that is no size.
void ReportBadMemorySize(const std::string& text);

// Settings the tool starts from (after the settings file is read): no resize on load,
// no palette reduction on load, and what the options ask for.
void ApplyOptionsToSettings(const CliOptions& options);

int RunInfo(const CliOptions& options);
int RunConvert(const CliOptions& options);
// print FILE... --pdf OUT [--fit|--no-fit --center|--no-center --cols N --rows N
// --dpi N --paper NAME --landscape]: parses its own options.
int RunPrintCommand(const std::vector<std::string>& args);
struct CliCommand;
int RunPrintEntry(const CliCommand& command, const std::vector<std::string>& args);
// The entry `symbol` of the module beside the tool (or in its library folder), or null.
void* LoadCliModuleSymbol(const char* module, const char* symbol);
void PrintUsage(FILE* out);
// The formats, extensions and exit statuses, the end of every command's help.
void PrintFormatNotes(FILE* out);
// The help lines of the options that say how a picture is written (JPEG and GIF).
extern const char kWriteOptions[];
// The usage line of `usage` (a command's "NAME IN OUT ...") for many files: "NAME IN... -o
// DIR ...".
std::string FolderUsage(const std::string& usage);
// The end of the help of a command that writes pictures: --type, the JPEG and GIF
// options, -o DIR and --no-clobber when `folder`, --ini, and the format notes.
void PrintOutputOptions(bool folder = true);
extern const char kFolderOptions[];
// Reads the settings file named by --ini, else the user's; false (with the message) when
// the named one cannot be read.
bool LoadCliSettings(const std::string& iniPath);

// The subcommands, one table (cli/cli_commands.cpp). `run` gets the arguments after the
// command's name; `kind` tells a runner shared by several commands which one it is.
struct CliCommand {
    const char* name;
    const char* summary; // its lines in the usage text
    int (*run)(const CliCommand& command, const std::vector<std::string>& args);
    int kind;
};
const CliCommand* FindCliCommand(const std::string& name);
// Kinds of the runners shared by two commands (the slider commands use RetouchKind).
enum CliCommandKind {
    kCliInfo = 0, kCliConvert = 1,
    kCliGrayscale = 0, kCliNegative = 1,
    kCliContactSheet = 0, kCliJpegBatch = 1
};
void PrintCommandList(FILE* out);

// What every command that reads pictures starts with: the settings (from --ini or the
// default file, read only) and the options mapped onto them. Returns kExitOk, or the
// status to end with after the message.
int BeginCliSession(const CliOptions& options);

// The folder of -o DIR as it is named in messages and targets: without trailing slashes.
std::string OutputFolder(std::string folder);
// The folder, made when it is not there yet. False after the message.
bool MakeOutputFolder(const std::string& folder);

class DIBImage;
// Reads each input, runs `change` on it and writes it: with -o DIR into DIR (the names
// kept, the extension from --type), else the one input into OUT in the format of its
// extension or of --type. `prepare` runs once the settings are read (names of filters
// and sets are looked up there). Returns the exit status (cli_jobs.cpp).
int ChangePictures(const CliOptions& options, const std::vector<std::string>& inputs,
                   const std::string& out, const std::function<int()>& prepare,
                   const std::function<int(DIBImage&)>& change);

// Reads IN into `image` / writes `image` to OUT as `type` (cli_picture_io.cpp): kExitOk,
// kExitFailed after a message that names the file, or kExitCancelled.
// `message`, when given, receives the first message about IN; `bytes` the size of what
// standard input brought (IN "-").
int ReadPicture(DIBImage& image, const std::string& in, std::string* message = nullptr,
                long long* bytes = nullptr);
int WritePicture(DIBImage& image, const std::string& out, int type);
// The type OUT is written as: --type, else OUT's extension; 0 after the usage message.
int OutputType(const CliOptions& options, const std::string& out);

// Runners (cli_main.cpp: info and convert; cli_retouch.cpp: the colour commands).
int RunFileCommand(const CliCommand& command, const std::vector<std::string>& args);
int RunSliderCommand(const CliCommand& command, const std::vector<std::string>& args);
int RunToneCommand(const CliCommand& command, const std::vector<std::string>& args);
int RunCurveCommand(const CliCommand& command, const std::vector<std::string>& args);
int RunFilterCommand(const CliCommand& command, const std::vector<std::string>& args);
int RunMacroCommand(const CliCommand& command, const std::vector<std::string>& args);
// cli_geometry.cpp: new, resize, redimension, crop, flip, rotate.
int RunGeometryCommand(const CliCommand& command, const std::vector<std::string>& args);
enum CliGeometryKind { kCliNew, kCliResize, kCliRedimension, kCliCrop, kCliFlip, kCliRotate };
// cli_lossless_turn.cpp: flip or rotate (`word` as on the command line) of a JPEG file
// into a JPEG file, losslessly. False when the files are not both JPEG (the picture is
// then read and written as usual); otherwise true with the exit status in `status`.
bool TurnJpegFile(const CliOptions& options, int kind, const std::string& word,
                  const std::string& in, const std::string& out, int& status);

// Messages for the user go to stderr as "tamso-cli: <text>"; this counts them so that a
// command can tell whether a failure has already been explained.
void InstallCliMessages();
int CliMessageCount();
void CliError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// While it lives, the messages of the calling thread are about the file `shown` (read or
// written through `path`, when that is another): a message that does not name it starts
// with "shown: ", and `path` in a message becomes `shown`.
class CliFileScope {
  public:
    explicit CliFileScope(const std::string& shown, const std::string& path = std::string());
    ~CliFileScope();
    CliFileScope(const CliFileScope&) = delete;
    CliFileScope& operator=(const CliFileScope&) = delete;
    const std::string shown, path;
    // The first message about the file, as printed but without the "shown: " in front,
    // and how many there were.
    std::string firstMessage;
    int messages = 0;

  private:
    CliFileScope* previous;
};
// `text` with its control characters escaped (\n, \t, \r, \xNN), for everything the
// tool prints: a file name may hold any byte but '/' and NUL.
std::string Printable(const std::string& text);

// `text` as a JSON string: quoted, escaped, and a byte that is no UTF-8 as U+FFFD.
std::string JsonString(const std::string& text);
// --quiet: no messages on stderr (the exit status still tells).
void SetCliQuiet(bool quiet);

// A picture a command reads into takes the session's --page and --strip (every read
// goes through ReadPicture, which calls this; pictures read elsewhere call it first).
void PrepareCliRead(DIBImage& image);
void SetCliReadOptions(const CliOptions& options); // the session's start

// The command-line busy host (cli/busy_cli.cpp): stderr progress, Ctrl+C as a cancel,
// which SequenceCancelled (platform/busy_host.h) reports from then on.
void InstallCliBusyHost(bool progressToStderr);
// Whether the work should stop (Ctrl+C, SIGTERM, SIGHUP, once seen or still pending):
// from any thread, and for as long as the run lasts, unlike the busy host's single "stop".
bool CliStopRequested();
