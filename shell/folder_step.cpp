#include "shell/folder_step.h"

#include "batch/folder_walk.h"
#include "shell/document_state.h"
#include "shell/file_commands.h"

#include <sys/stat.h>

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
} // namespace

void StepToPicture(int direction) {
    const std::string from = StepOrigin();
    if (from.empty() || from.find('/') == std::string::npos) return;
    const std::string next = Walk().Step(from, direction, ProbesAsPicture);
    if (next.empty() || !ConfirmDiscard()) return;
    OpenByName(next);
}

bool OpenFolderByName(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const std::string first = Walk().First(path, ProbesAsPicture);
    OpenByName(first.empty() ? path : first);
    return true;
}
