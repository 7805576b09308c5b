// Reading and writing one picture for a command: the messages name the file, a cancel
// is told apart from a failure.
#include "cli/cli.h"

#include "codecs/codec_common.h"
#include "document/dib_image.h"
#include "platform/busy_host.h"

namespace {
std::string DisplayName(const std::string& path) {
    size_t slash = path.rfind('/');
    return LowerCaseName(slash == std::string::npos ? path : path.substr(slash + 1));
}

// After a failed read or write: cancelled, or failed with a message that names the file.
int Failure(const char* what, const std::string& name, int messagesBefore) {
    if (SequenceCancelled()) {
        CliError("cancelled");
        return kExitCancelled;
    }
    if (CliMessageCount() == messagesBefore) CliError("cannot %s %s", what, name.c_str());
    return kExitFailed;
}
} // namespace

int ReadPicture(DIBImage& image, const std::string& in, std::string* message) {
    CliFileScope scope(in);
    SetBusyName(DisplayName(in));
    const int before = CliMessageCount();
    const int status = image.Load(in.c_str()) ? kExitOk : Failure("read", in, before);
    if (message) *message = scope.firstMessage;
    return status;
}

int WritePicture(DIBImage& image, const std::string& out, int type) {
    CliFileScope scope(out);
    image.SetFileType(type);
    SetBusyName(DisplayName(out));
    const int before = CliMessageCount();
    if (image.Save(out.c_str())) return kExitOk;
    return Failure("write", out, before);
}

int OutputType(const CliOptions& o, const std::string& out) {
    const int type = o.typeName.empty() ? TypeFromExtension(out) : TypeFromName(o.typeName);
    if (!type)
        CliError("cannot tell the format of '%s' from its extension; name one with --type",
                 out.c_str());
    return type;
}

int ChangePicture(const CliOptions& o, const std::string& in, const std::string& out,
                  const std::function<int()>& prepare, const std::function<int(DIBImage&)>& change) {
    const int type = OutputType(o, out);
    if (!type) return kExitUsage;
    int status = BeginCliSession(o);
    if (status != kExitOk) return status;
    auto finish = [](int s) {
        EndCliSession();
        return s;
    };
    if (prepare && (status = prepare()) != kExitOk) return finish(status);

    DIBImage& image = currentImage; // the cancel path (Ctrl+C) cleans up through it
    if ((status = ReadPicture(image, in)) != kExitOk) return finish(status);
    {
        CliFileScope scope(in);
        if ((status = change(image)) != kExitOk) return finish(status);
    }
    return finish(WritePicture(image, out, type));
}

