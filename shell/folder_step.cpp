#include "shell/folder_step.h"

#include "batch/folder_walk.h"
#include "document/codec_run.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"

#include <sys/stat.h>
#include <vector>

namespace {
// The listing of the folder stepped through last; kept between steps so that a step
// costs its decode and not a new listing.
FolderWalk& Walk() {
    static FolderWalk walk;
    return walk;
}

// The file the step starts from: the document's, or the file last tried when its load
// failed (the document is untitled then, and the walk goes on from where it was).
std::string StepOrigin() {
    if (!DocumentUntitled()) return DocumentPath();
    return ReopenPath();
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderWithSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// Passes a read on to the program's reporter but keeps its warnings back: a file that
// does not read is passed over without a box, while the warnings of a file that did
// read are shown afterwards. Remembers whether the user stopped the read.
class HeldWarnings : public CodecReporter {
  public:
    void Warn(const std::string& text) override { held.push_back(text); }
    bool Ask(const std::string& text, Buttons buttons) override {
        return ProgramReporter().Ask(text, buttons);
    }
    void BeginProgress() override { ProgramReporter().BeginProgress(); }
    void EndProgress() override { ProgramReporter().EndProgress(); }
    bool Progress(long long done, long long total) override {
        return Keep(ProgramReporter().Progress(done, total));
    }
    bool Poll() override { return Keep(ProgramReporter().Poll()); }
    void Caption(const std::string& text) override { ProgramReporter().Caption(text); }

    bool Stopped() const { return stopped; }
    void Show() {
        for (const std::string& text : held) ProgramReporter().Warn(text);
        held.clear();
    }
    void Drop() { held.clear(); }

  private:
    bool Keep(bool goOn) {
        if (!goOn) stopped = true;
        return goOn;
    }
    std::vector<std::string> held;
    bool stopped = false;
};
} // namespace

void StepToPicture(int direction) {
    const std::string start = StepOrigin();
    if (start.empty() || start.find('/') == std::string::npos) return;
    std::string from = start;
    std::string next = Walk().Step(from, direction, ProbesAsPicture);
    if (next.empty() || !ConfirmDiscard()) return;
    // A file the codecs recognise may still not read (a variant its reader refuses):
    // the step goes on to the following picture, at most once round the folder.
    const size_t tries = Walk().Names().size();
    HeldWarnings warnings;
    for (size_t tried = 0; tried < tries && !next.empty(); ++tried) {
        if (next == start) {
            OpenByName(next); // round the folder: back to the first file, as it reads
            return;
        }
        warnings.Drop();
        if (OpenByName(next, warnings) || warnings.Stopped()) {
            warnings.Show();
            return;
        }
        from = next;
        next = Walk().Step(from, direction, ProbesAsPicture);
    }
    warnings.Show(); // nothing further reads: why the last one did not
}

bool OpenFolderByName(const std::string& path) {
    if (!IsFolder(path)) return false;
    const std::string first = Walk().First(path, ProbesAsPicture);
    OpenByName(first.empty() ? path : first);
    return true;
}

std::vector<std::string> PicturesOfNames(const std::vector<std::string>& names) {
    if (names.size() == 1 && IsFolder(names.front())) {
        const std::string first = Walk().First(names.front(), ProbesAsPicture);
        return {first.empty() ? names.front() : first};
    }
    std::vector<std::string> pictures;
    for (const std::string& name : names) {
        if (!IsFolder(name)) {
            pictures.push_back(name);
            continue;
        }
        // A walk of its own: the document's folder keeps its listing for Space.
        FolderWalk walk;
        walk.Refresh(name);
        const size_t before = pictures.size();
        const std::string prefix = FolderWithSlash(name);
        for (const std::string& file : walk.Names())
            if (ProbesAsPicture(prefix + file)) pictures.push_back(prefix + file);
        if (pictures.size() == before) pictures.push_back(name);
    }
    return pictures;
}
