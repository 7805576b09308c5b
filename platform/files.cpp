// Opening files only when they are regular files, and creating the folder of a file
// about to be written.
#include "platform/kernel.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The errno a file that exists but is no regular file gives.
int NotRegularError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : ENXIO;
}
} // namespace

bool IsRegularFile(const char* path) {
    struct stat st {};
    if (!path || stat(path, &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return true;
    errno = NotRegularError(st.st_mode);
    return false;
}

int OpenRegularFileForReading(const char* path) {
    if (!path) {
        errno = ENOENT;
        return -1;
    }
    // Not blocking on the open: a FIFO would wait here for a writer forever.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = fstat(fd, &st) != 0 ? errno : NotRegularError(st.st_mode);
        ::close(fd);
        errno = error;
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool CreateFolderOf(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    const std::string dir = file.substr(0, slash);
    // Every missing level, private to the user as a configuration folder should be.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string level = dir.substr(0, pos);
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
