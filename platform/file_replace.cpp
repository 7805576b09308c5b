#include "platform/file_replace.h"

#include "platform/steering.h"
#include "platform/text.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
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

// A name beside the target for its temporary file, ending in six X for the caller to
// fill: the target's name with a dot before and a tag after, the target's part cut so
// that the whole stays within the folder's name limit (a target of 250 bytes must still
// be replaceable).
std::string PatternBeside(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string dir = DirectoryOf(target);
    const std::string tag = ".tamso-XXXXXX";
    long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0 || nameMax > 4096) nameMax = NAME_MAX;
    const size_t room = size_t(nameMax) - 1 - tag.size();
    return dir + "/." + text::CutToBytes(base, room) + tag;
}

std::string ProcName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in the target's folder, reachable by its /proc name (which the writer
// and the final link need); -1 where the file system or the system offers none.
int CreateUnnamedBeside(const std::string& target) {
    const int fd = open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (access(ProcName(fd).c_str(), W_OK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Links the unnamed file in under a fresh name beside the target (never an existing
// name: a planted link is not followed) and returns that name, or "".
std::string LinkUnnamed(const FileReplacement& r) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string pattern = PatternBeside(r.target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char bytes[6];
        if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) return std::string();
        std::string name = pattern;
        for (size_t i = 0; i < 6; ++i)
            name[name.size() - 6 + i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
        if (linkat(AT_FDCWD, ProcName(r.fd).c_str(), AT_FDCWD, name.c_str(),
                   AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

// Whether an existing target may be replaced: a regular file this process may write that
// is not marked read-only (a privileged process may write any file, but one that nobody
// may write is kept as it is).
bool WritableFile(const std::string& path, const struct stat& st) {
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Flushes a folder's entries (the rename) to the disk; a folder that cannot be flushed
// (some file systems refuse) leaves the replacement as it is.
void FlushFolder(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

int BeginReplacement(const std::string& path, FileReplacement& r) {
    r = FileReplacement{};
    r.target = ResolveTarget(path);
    if (r.target.empty()) return -1;
    r.existed = stat(r.target.c_str(), &r.old) == 0;
    if (r.existed && !WritableFile(r.target, r.old)) return -1;
    r.fd = CreateUnnamedBeside(r.target);
    if (r.fd >= 0) {
        r.unnamed = true;
        r.temporary = ProcName(r.fd);
    } else {
        std::string name = PatternBeside(r.target);
        r.fd = mkostemp(name.data(), O_CLOEXEC);
        if (r.fd < 0) return -1;
        r.temporary = name;
    }
    const int writer = fcntl(r.fd, F_DUPFD_CLOEXEC, 0);
    if (writer < 0) AbandonReplacement(r);
    return writer;
}

bool FinishReplacement(FileReplacement& r) {
    if (r.temporary.empty()) return false;
    if (r.existed) {
        fchmod(r.fd, r.old.st_mode & 07777);
        if (fchown(r.fd, r.old.st_uid, r.old.st_gid) != 0) {
            // Not permitted for other owners: the file stays ours.
        }
    } else {
        fchmod(r.fd, NewFileMode());
    }
    // A write the disk could not take may show only now.
    if (fsync(r.fd) != 0) {
        AbandonReplacement(r);
        return false;
    }
    if (r.unnamed) {
        std::string name = LinkUnnamed(r);
        if (name.empty()) {
            AbandonReplacement(r);
            return false;
        }
        r.temporary = name;
        r.unnamed = false;
    }
    if (rename(r.temporary.c_str(), r.target.c_str()) != 0) {
        AbandonReplacement(r);
        return false;
    }
    close(r.fd);
    r.fd = -1;
    r.temporary.clear();
    FlushFolder(DirectoryOf(r.target));
    return true;
}

void AbandonReplacement(FileReplacement& r) {
    if (!r.temporary.empty() && !r.unnamed) unlink(r.temporary.c_str());
    if (r.fd >= 0) close(r.fd);
    r.fd = -1;
    r.unnamed = false;
    r.temporary.clear();
}

bool FillReplacement(int fd, const FileReplacement& r, const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    bool ok = true;
    while (ok && size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
        } else {
            p += n;
            size -= size_t(n);
        }
    }
    if (ok && steering::ReplacementWriteFails(r.target)) ok = false;
    if (close(fd) != 0) ok = false;
    return ok;
}

bool CanReplace(const std::string& path) {
    const std::string target = ResolveTarget(path);
    if (target.empty()) return false;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0)
        return WritableFile(target, st) && access(DirectoryOf(target).c_str(), W_OK | X_OK) == 0;
    return access(DirectoryOf(target).c_str(), W_OK | X_OK) == 0;
}

namespace steering {
namespace {
std::mutex faultLock;
bool faultSet = false;
std::string faultSuffix;
} // namespace

void FailReplacementWrites(const std::string& suffix) {
    std::lock_guard<std::mutex> hold(faultLock);
    faultSet = true;
    faultSuffix = suffix;
}

void ResetReplacementWriteFailures() {
    std::lock_guard<std::mutex> hold(faultLock);
    faultSet = false;
    faultSuffix.clear();
}

bool ReplacementWriteFails(const std::string& target) {
    std::lock_guard<std::mutex> hold(faultLock);
    return faultSet && target.size() >= faultSuffix.size() &&
           target.compare(target.size() - faultSuffix.size(), faultSuffix.size(), faultSuffix) == 0;
}
} // namespace steering
