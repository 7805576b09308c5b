// The commands that change pictures: one IN into OUT, or every IN into a folder (-o DIR)
// with a line for each failure and a summary.
#include "cli/cli.h"
#include "cli/worker_pool.h"

#include "document/codec_run.h"
#include "document/dib_image.h"
#include "document/dispatch.h"
#include "platform/file_replace.h"
#include "platform/cpu_count.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Files changed at once in a run into a folder: one per CPU the process may use. Each
// has its own picture and codec runs; the colour quantizer is held by one conversion at
// a time.
int FolderWorkers() {
    return UsableCpuCount();
}

// How the codecs of a file in a folder run report, on whichever worker runs it: messages
// and questions as the tool's message lines (naming the file of the thread's scope) and
// default answers, no progress line, Ctrl+C as "stop".
class WorkerReporter final : public BoxReporter {
  public:
    void BeginProgress() override {}
    void EndProgress() override {}
    bool Progress(long long, long long) override { return !CliStopRequested(); }
    bool Poll() override { return !CliStopRequested(); }
};

// One file of a run: where it goes and as what.
struct Job {
    std::string in, out;
    int type = 0;
    std::string problem; // why it cannot run, said as its failure
    int decodeThreads = 0; // the reader's share of the CPUs beside the other workers
};

enum class JobEnd { Written, Kept, Failed, Cancelled };

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// DIR/NAME with the extension of --type, or NAME as it is (and its type) without one.
Job FolderJob(const CliOptions& o, const std::string& folder, const std::string& in) {
    Job job;
    job.in = in;
    if (in == "-") {
        job.problem = "standard input has no name to keep in a folder";
        return job;
    }
    std::string name = BaseName(in);
    if (o.typeName.empty()) {
        job.type = TypeFromExtension(name);
        if (!job.type)
            job.problem =
                "cannot tell the format to write from its extension; name one with --type";
    } else {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name.resize(dot);
        name += ExtensionOfTypeName(o.typeName);
        job.type = TypeFromName(o.typeName);
    }
    job.out = folder + "/" + name;
    return job;
}

// After a failed read or write on a worker: cancelled, or failed with a message that
// names the file.
int FolderFailure(const char* what, const CliFileScope& scope) {
    if (CliStopRequested()) return kExitCancelled;
    if (scope.messages == 0) CliError("cannot %s %s", what, scope.shown.c_str());
    return kExitFailed;
}

// One file of a folder: read, changed and written through runs of its own, so that any
// number of files may be in work at once. The target is replaced only by a complete file.
int RunFolderJob(const Job& job, DIBImage& image, const std::function<int(DIBImage&)>& change) {
    WorkerReporter reporter;
    int status = kExitOk;
    {
        CliFileScope scope(job.in);
        CodecRun read(image, CodecMode::Read, job.in, job.in, reporter);
        read.SetDecodeThreads(job.decodeThreads);
        if (!ReadPictureFile(read)) return FolderFailure("read", scope);
        if ((status = change(image)) != kExitOk) return status;
    }
    CliFileScope scope(job.out);
    FileReplacement pending;
    const int fd = BeginReplacement(job.out, pending);
    if (fd < 0) {
        CliError("Cannot create: %s", job.out.c_str());
        return kExitFailed;
    }
    close(fd); // the writer opens the temporary file by its name
    bool ok;
    {
        CodecRun write(image, CodecMode::Write, pending.temporary, job.out, reporter);
        ok = WritePictureFile(write, job.type);
    }
    if (ok && !FinishReplacement(pending)) {
        CliError("Cannot create: %s", job.out.c_str());
        ok = false;
    }
    if (ok) return kExitOk;
    AbandonReplacement(pending);
    return FolderFailure("write", scope);
}

// The exit status of one file; `kept` tells a target kept by --no-clobber.
int RunJob(const CliOptions& o, const Job& job, const std::function<int(DIBImage&)>& change,
           bool& kept) {
    kept = false;
    if (!job.problem.empty()) {
        CliFileScope scope(job.in);
        CliError("%s", job.problem.c_str());
        return kExitFailed;
    }
    if (o.noClobber && job.out != "-" && Exists(job.out)) {
        kept = true;
        return kExitOk;
    }
    DIBImage image;          // its own picture, so that files need not wait for each other
    image.EnableUndo(false); // nothing is undone here: no earlier copy is kept
    if (!o.outputDir.empty()) return RunFolderJob(job, image, change);
    int status = ReadPicture(image, job.in);
    if (status == kExitOk) {
        CliFileScope scope(job.in);
        status = change(image);
    }
    if (status == kExitOk) status = WritePicture(image, job.out, job.type);
    return status;
}

int RunFolder(const CliOptions& o, const std::vector<std::string>& inputs,
              const std::function<int(DIBImage&)>& change) {
    const std::string folder = OutputFolder(o.outputDir);
    if (!MakeOutputFolder(folder)) return kExitFailed;
    std::vector<Job> jobs;
    std::set<std::string> targets;
    for (const std::string& in : inputs) {
        Job job = FolderJob(o, folder, in);
        if (job.problem.empty() && !targets.insert(job.out).second)
            job.problem = job.out + " is the target of an earlier file already";
        jobs.push_back(job);
    }
    // The files in work at once share the CPUs: a reader that could decode on several
    // takes its part.
    const int workers = std::max(1, std::min(FolderWorkers(), int(jobs.size())));
    for (Job& job : jobs)
        job.decodeThreads = std::max(1, UsableCpuCount() / workers);
    std::vector<JobEnd> ends(jobs.size(), JobEnd::Failed);
    RunOnWorkers(int(jobs.size()), FolderWorkers(), [&](int i) {
        bool kept = false;
        const int status = RunJob(o, jobs[size_t(i)], change, kept);
        ends[size_t(i)] = kept                       ? JobEnd::Kept
                          : status == kExitOk        ? JobEnd::Written
                          : status == kExitCancelled ? JobEnd::Cancelled
                                                     : JobEnd::Failed;
        return ends[size_t(i)] != JobEnd::Cancelled;
    });
    int written = 0, kept = 0, failed = 0;
    bool cancelled = false;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (cancelled) break; // the files after a cancel never started
        switch (ends[i]) {
        case JobEnd::Written:
            ++written;
            break;
        case JobEnd::Kept:
            ++kept;
            break;
        case JobEnd::Cancelled:
            cancelled = true;
            break;
        case JobEnd::Failed:
            ++failed;
            break;
        }
    }
    std::string summary =
        std::to_string(written) + " of " + std::to_string(jobs.size()) + " written to " + folder;
    if (kept) summary += ", " + std::to_string(kept) + " kept (--no-clobber)";
    if (failed) summary += ", " + std::to_string(failed) + " failed";
    if (cancelled) summary += ", cancelled";
    CliError("%s", summary.c_str());
    return cancelled ? kExitCancelled : failed ? kExitFailed : kExitOk;
}
} // namespace

std::string OutputFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool MakeOutputFolder(const std::string& folder) {
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        CliError("%s is not a folder", folder.c_str());
        return false;
    }
    if (mkdir(folder.c_str(), 0777) == 0) return true;
    CliError("cannot make the folder %s: %s", folder.c_str(), std::strerror(errno));
    return false;
}

int ChangePictures(const CliOptions& o, const std::vector<std::string>& inputs,
                   const std::string& out, const std::function<int()>& prepare,
                   const std::function<int(DIBImage&)>& change) {
    Job single;
    if (o.outputDir.empty()) {
        single.in = inputs.empty() ? std::string() : inputs.front();
        single.out = out;
        if (!(single.type = OutputType(o, out))) return kExitUsage;
    }
    int status = BeginCliSession(o);
    if (status != kExitOk) return status;
    bool kept = false;
    if (!prepare || (status = prepare()) == kExitOk)
        status =
            o.outputDir.empty() ? RunJob(o, single, change, kept) : RunFolder(o, inputs, change);
    if (kept) CliError("%s exists already; kept (--no-clobber)", out.c_str());
    return status;
}
