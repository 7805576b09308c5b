#include "document/file_replace.h"

#include "platform/text.h"

#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a replacement really replaces: a symbolic link is followed to what it names,
// so the link stays a link. "" for a loop of links (or one too deep to follow), which
// nothing may replace.
std::string ResolveTarget(const std::string& name) {
    std::string path = name;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buffer[PATH_MAX];
        ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return path;
        std::string link(buffer, size_t(n));
        path = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
    }
    return std::string();
}

// A new, empty file beside the target; "" when none can be made there. Its name is the
// target's with a dot before and a tag after, the target's part cut so that the whole
// stays within the folder's name limit (a target of 250 bytes must still be replaceable).
std::string CreateTemporaryBeside(const std::string& target, int& fd) {
    const size_t slash = target.rfind('/');
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string dir = DirectoryOf(target);
    const std::string tag = ".tamso-XXXXXX";
    long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0 || nameMax > 4096) nameMax = NAME_MAX;
    const size_t room = size_t(nameMax) - 1 - tag.size();
    std::string pattern = dir + "/." + text::CutToBytes(base, room) + tag;
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    return fd < 0 ? std::string() : pattern;
}

mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

int BeginReplacement(const std::string& path, FileReplacement& r) {
    r = FileReplacement{};
    r.target = ResolveTarget(path);
    if (r.target.empty()) return -1;
    r.existed = stat(r.target.c_str(), &r.old) == 0;
    if (r.existed && (!S_ISREG(r.old.st_mode) || access(r.target.c_str(), W_OK) != 0)) return -1;
    int fd = -1;
    r.temporary = CreateTemporaryBeside(r.target, fd);
    return fd;
}

bool FinishReplacement(FileReplacement& r) {
    if (r.temporary.empty()) return false;
    if (r.existed) {
        chmod(r.temporary.c_str(), r.old.st_mode & 07777);
        if (chown(r.temporary.c_str(), r.old.st_uid, r.old.st_gid) != 0) {
            // Not permitted for other owners: the file stays ours.
        }
    } else {
        chmod(r.temporary.c_str(), NewFileMode());
    }
    if (rename(r.temporary.c_str(), r.target.c_str()) != 0) {
        AbandonReplacement(r);
        return false;
    }
    r.temporary.clear();
    return true;
}

void AbandonReplacement(FileReplacement& r) {
    if (!r.temporary.empty()) unlink(r.temporary.c_str());
    r.temporary.clear();
}

bool CanReplace(const std::string& path) {
    const std::string target = ResolveTarget(path);
    if (target.empty()) return false;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) && access(target.c_str(), W_OK) == 0 &&
               access(DirectoryOf(target).c_str(), W_OK | X_OK) == 0;
    return access(DirectoryOf(target).c_str(), W_OK | X_OK) == 0;
}
