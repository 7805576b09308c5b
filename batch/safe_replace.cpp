// Complete-or-nothing replacement of a file.
#include "batch/safe_replace.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

bool (*replaceWriteFault)(const std::string& target) = nullptr;

namespace {
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FollowLinks(const std::string& name) {
    std::string path = name;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char buffer[PATH_MAX];
        ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) break;
        std::string link(buffer, size_t(n));
        path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    return path;
}

bool WriteAll(int fd, const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}
} // namespace

ReplaceResult WriteReplacement(const std::string& path, const void* bytes, size_t size,
                               PendingReplace& pending) {
    pending = PendingReplace{};
    pending.target = FollowLinks(path);
    pending.existed = stat(pending.target.c_str(), &pending.old) == 0;
    if (pending.existed &&
        (!S_ISREG(pending.old.st_mode) || access(pending.target.c_str(), W_OK) != 0))
        return ReplaceResult::CannotCreate;
    size_t slash = pending.target.rfind('/');
    std::string base = slash == std::string::npos ? pending.target : pending.target.substr(slash + 1);
    std::string pattern = FolderOf(pending.target) + "/." + base + ".tamso-XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return ReplaceResult::CannotCreate;
    pending.temporary = pattern;
    bool ok = WriteAll(fd, bytes, size);
    if (ok && replaceWriteFault && replaceWriteFault(pending.target)) ok = false;
    if (close(fd) != 0) ok = false;
    if (!ok) {
        DiscardReplacement(pending);
        return ReplaceResult::WriteFailed;
    }
    return ReplaceResult::Ok;
}

ReplaceResult CommitReplacement(PendingReplace& pending) {
    if (pending.temporary.empty()) return ReplaceResult::RenameFailed;
    if (pending.existed) {
        chmod(pending.temporary.c_str(), pending.old.st_mode & 07777);
        if (chown(pending.temporary.c_str(), pending.old.st_uid, pending.old.st_gid) != 0) {
            // Not permitted for other owners: the file stays ours.
        }
    } else {
        mode_t mask = umask(0);
        umask(mask);
        chmod(pending.temporary.c_str(), 0666 & ~mask);
    }
    if (rename(pending.temporary.c_str(), pending.target.c_str()) != 0) {
        DiscardReplacement(pending);
        return ReplaceResult::RenameFailed;
    }
    pending.temporary.clear();
    return ReplaceResult::Ok;
}

void DiscardReplacement(PendingReplace& pending) {
    if (!pending.temporary.empty()) unlink(pending.temporary.c_str());
    pending.temporary.clear();
}

ReplaceResult ReplaceFileWith(const std::string& path, const void* bytes, size_t size) {
    PendingReplace pending;
    ReplaceResult r = WriteReplacement(path, bytes, size, pending);
    return r == ReplaceResult::Ok ? CommitReplacement(pending) : r;
}

bool CanReplace(const std::string& path) {
    const std::string target = FollowLinks(path);
    struct stat st {};
    if (stat(target.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) && access(target.c_str(), W_OK) == 0 &&
               access(FolderOf(target).c_str(), W_OK | X_OK) == 0;
    return access(FolderOf(target).c_str(), W_OK | X_OK) == 0;
}
