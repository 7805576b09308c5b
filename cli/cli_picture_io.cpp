// Reading and writing one picture for a command: the messages name the file, a cancel
// is told apart from a failure.
#include "cli/cli.h"

#include "document/dib_image.h"
#include "platform/busy_host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {
const char kStandardInput[] = "standard input";
const char kStandardOutput[] = "standard output";

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Copies `from` to `to` until its end; false (with errno) when a read or write fails.
bool CopyStream(FILE* from, int to) {
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, from)) > 0)
        if (!WriteAll(to, buffer, n)) return false;
    return !std::ferror(from);
}

// Standard input copied into an unnamed temporary file, which the codecs then read by
// its /proc name like any file: they probe, seek and reopen, which a pipe cannot do.
// The copy waits in short polls, so that Ctrl+C stops a writer that never ends.
class SpooledInput {
  public:
    ~SpooledInput() {
        if (file) std::fclose(file);
    }
    // kExitOk, kExitFailed (errno tells) or kExitCancelled.
    int Spool() {
        file = std::tmpfile();
        if (!file) return kExitFailed;
        char buffer[1 << 16];
        for (;;) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            const int ready = poll(&in, 1, 100);
            if (!PollMessages()) return kExitCancelled;
            if (ready < 0 && errno != EINTR) return kExitFailed;
            if (ready <= 0) continue;
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n < 0) return kExitFailed;
            if (n == 0) break;
            if (!WriteAll(fileno(file), buffer, size_t(n))) return kExitFailed;
            bytes += n;
        }
        path = "/proc/self/fd/" + std::to_string(fileno(file));
        return kExitOk;
    }
    std::string path;
    long long bytes = 0;

  private:
    FILE* file = nullptr;
};

// A folder of our own for a picture on its way to standard output.
class SpoolFolder {
  public:
    ~SpoolFolder() {
        if (!file.empty()) unlink(file.c_str());
        if (!folder.empty()) rmdir(folder.c_str());
    }
    bool Make() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamso-cli-XXXXXX";
        if (!mkdtemp(pattern.data())) return false;
        folder = pattern;
        file = folder + "/picture";
        return true;
    }
    std::string folder, file;
};

std::string DisplayName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// After a failed read or write: cancelled, or failed with a message that names the file.
int Failure(const char* what, const CliFileScope& scope) {
    if (SequenceCancelled()) {
        CliError("cancelled");
        return kExitCancelled;
    }
    if (scope.messages == 0) CliError("cannot %s %s", what, scope.shown.c_str());
    return kExitFailed;
}
} // namespace

int ReadPicture(DIBImage& image, const std::string& in, std::string* message, long long* bytes) {
    PrepareCliRead(image);
    if (in == "-") {
        if (isatty(STDIN_FILENO)) {
            CliError("standard input is a terminal: pipe a picture into it");
            if (message) *message = "standard input is a terminal";
            return kExitFailed;
        }
        SpooledInput spool;
        const int spooled = spool.Spool();
        if (spooled == kExitCancelled) {
            CliError("cancelled");
            return kExitCancelled;
        }
        if (spooled != kExitOk) {
            const std::string reason =
                std::string("cannot read standard input: ") + std::strerror(errno);
            CliError("%s", reason.c_str());
            if (message) *message = reason;
            return kExitFailed;
        }
        if (bytes) *bytes = spool.bytes;
        CliFileScope scope(kStandardInput, spool.path);
        SetBusyName("stdin");
        const int status = image.Load(spool.path.c_str()) ? kExitOk : Failure("read", scope);
        if (message) *message = scope.firstMessage;
        return status;
    }
    CliFileScope scope(in);
    SetBusyName(DisplayName(in));
    const int status = image.Load(in.c_str()) ? kExitOk : Failure("read", scope);
    if (message) *message = scope.firstMessage;
    return status;
}

int WritePicture(DIBImage& image, const std::string& out, int type) {
    if (out == "-") {
        // The whole file first, then its bytes: a failed write sends nothing.
        SpoolFolder spool;
        if (!spool.Make()) {
            CliError("cannot write standard output: no temporary folder (%s)",
                     std::strerror(errno));
            return kExitFailed;
        }
        CliFileScope scope(kStandardOutput, spool.file);
        image.SetFileType(type);
        SetBusyName("stdout");
        if (!image.Save(spool.file.c_str())) return Failure("write", scope);
        FILE* written = std::fopen(spool.file.c_str(), "rb");
        const bool copied = written && CopyStream(written, STDOUT_FILENO);
        const int error = errno;
        if (written) std::fclose(written);
        if (copied) return kExitOk;
        CliError("cannot write standard output: %s", std::strerror(error));
        return kExitFailed;
    }
    CliFileScope scope(out);
    image.SetFileType(type);
    SetBusyName(DisplayName(out));
    if (image.Save(out.c_str())) return kExitOk;
    return Failure("write", scope);
}

int OutputType(const CliOptions& o, const std::string& out) {
    if (out == "-" && o.typeName.empty()) {
        CliError("writing to standard output (-) needs --type");
        return 0;
    }
    const int type = o.typeName.empty() ? TypeFromExtension(out) : TypeFromName(o.typeName);
    if (!type)
        CliError("cannot tell the format of '%s' from its extension; name one with --type",
                 out.c_str());
    return type;
}
