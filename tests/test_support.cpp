/*
 * Gives the tests temporary folders, shell commands, whole-file reads and writes, pixels decoded
 * by ImageMagick, and a way to run a body without root's rights. Outside programs are started
 * through Run, and the ImageMagick helpers first ask ImConvert for the command and give up when it
 * is empty. Temporary folders hang under one root, made on first use, and as root RunUnprivileged
 * accepts only folders below it. The wait counter and interrupt flag near the end are shared
 * between the busy host's callbacks and the functions that read or set them.
 */
#include "test_support.h"

#include "platform/busy_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {
struct TempRoot {
    std::string path;
    TempRoot() {
        // A writable array, since mkdtemp puts the real name over the X's in place.
        char tmpl[] = "/tmp/tamso-test-XXXXXX";
        const char* p = mkdtemp(tmpl);
        path = p ? p : "/tmp";
    }
    ~TempRoot() {
        std::error_code ec;
        // When mkdtemp failed, path is the system's own /tmp, which must not be deleted.
        if (path != "/tmp") fs::remove_all(path, ec);
    }
};
TempRoot& Root() {
    static TempRoot root;
    return root;
}
} // namespace

std::string TempDir(const std::string& tag) {
    // One counter serves all tags, so a tag used twice still gets two folders, such as "a-1" and
    // "a-2".
    static int counter = 0;
    std::string dir = Root().path + "/" + tag + "-" + std::to_string(++counter);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

int Run(const std::string& command, std::string* output) {
    FILE* p = popen((command + (output ? "" : " >/dev/null 2>&1")).c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        if (output) output->append(buf, n);
    int status = pclose(p);
    // A command ended by a signal has no exit status and gives -1, like a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ImConvert() {
    std::string c = TAMSO_IM_CONVERT;
    if (c.empty() || c.find("NOTFOUND") != std::string::npos) {
        // The test command installs it: a test that compares with it fails without it.
        ADD_FAILURE() << "ImageMagick's convert is not installed (scripts/setup installs it)";
        return "";
    }
    return c;
}

bool MakeJpegTheLibraryRefuses(const std::string& path, int width, int height) {
    const std::string im = ImConvert();
    if (im.empty() ||
        Run(im + " -size " + std::to_string(width) + "x" + std::to_string(height) +
            " xc:red '" + path + "'") != 0)
        return false;
    FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return false;
    std::vector<unsigned char> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    bool marked = false;
    // The precision byte follows the SOF0 marker and its two length bytes.
    for (size_t i = 0; i + 4 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            // Offsets from i: marker 0 and 1, length 2 and 3, precision 4. The fseek is also what
            // C requires between reading and writing one stream.
            marked = std::fseek(f, long(i + 4), SEEK_SET) == 0 && std::fputc(12, f) == 12;
            break;
        }
    // fclose comes first so that the file is closed even when no marker was found, and a failed
    // flush counts as failure.
    return std::fclose(f) == 0 && marked;
}

bool HaveTool(const std::string& name) {
    return Run("command -v " + name) == 0;
}

std::string DataPath(const std::string& name) { return std::string(TAMSO_TEST_DATA) + "/" + name; }

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing before looking at ok releases the file after a short write too; buffered bytes may
    // fail only here.
    return fclose(f) == 0 && ok;
}
bool WriteFile(const std::string& path, const std::string& bytes) {
    return WriteFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The ASSERT macros return from the enclosing function, which therefore has to be void.
void RunUnprivileged(const std::string& dir, const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* pw = getpwnam("nobody")) {
        uid = pw->pw_uid;
        gid = pw->pw_gid;
    }
    // The child must reach `dir`: the folders between it and the temporary root (made
    // private by mkdtemp) let others pass through, and `dir` becomes the child's.
    const std::string& root = Root().path;
    // The slash is part of the comparison, so a sibling whose name merely begins with the root's
    // does not pass.
    ASSERT_EQ(dir.compare(0, root.size() + 1, root + "/"), 0) << dir << " is not a test folder";
    // For root/a/b this visits root/a and then root; the next parent is shorter than root and ends
    // the loop.
    for (fs::path p = fs::path(dir).parent_path(); p.string().size() >= root.size();
         p = p.parent_path()) {
        struct stat st;
        ASSERT_EQ(stat(p.c_str(), &st), 0) << p;
        ASSERT_EQ(chmod(p.c_str(), (st.st_mode & 07777) | S_IXOTH), 0) << p;
    }
    ASSERT_EQ(chown(dir.c_str(), uid, gid), 0) << dir << ": " << std::strerror(errno);

    // Text still buffered at the fork would be copied into the child and printed twice.
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        // The groups go before the user: after setuid the process no longer has the right to
        // change them.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0) {
            fprintf(stderr, "Cannot run as the user nobody: %s\n", std::strerror(errno));
            fflush(stderr);
            _exit(3);
        }
        body();
        fflush(stdout);
        fflush(stderr);
        // _exit: the child must not run the parent's clean-up (the temporary root).
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Failures recorded in the child stay in its copy of memory, so the exit status carries them
    // over: 0 passed, 1 failed expectations, 3 no change of user.
    EXPECT_TRUE(passed) << "the part run as nobody failed (wait status " << status
                        << ", see above)";
}

bool ImPixels(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    std::string c = ImConvert();
    if (c.empty()) return false;
    std::string dims;
    // "[0]" picks the first frame, so an animation yields one size and one set of pixels.
    if (Run(c + " '" + path + "[0]' -format '%w %h' info:", &dims) != 0) return false;
    if (sscanf(dims.c_str(), "%d %d", &width, &height) != 2) return false;
    std::string out;
    if (Run(c + " '" + path + "[0]' -depth 8 rgb:- 2>/dev/null", &out) != 0) return false;
    rgb.assign(out.begin(), out.end());
    // Guards against truncated output: a 2 x 3 picture must give exactly 18 bytes.
    return rgb.size() == size_t(width) * size_t(height) * 3;
}

bool WriteDefaultSettings(const std::string& path) {
    return WriteFile(path, std::string("[Tamso for Windows]\nAuthor=The Tamso developers\n"
                                       "Copyright=Tamso settings, format 1\n"));
}

} // namespace testsupport

namespace {
int testWaitDepth = 0;
bool interruptPending = false;

// Answers "stop" once per request: the flag is cleared as it is reported, so the following poll
// continues.
bool TestPoll() {
    if (!interruptPending) return true;
    interruptPending = false;
    return false;
}
} // namespace

void testsupport::InstallTestBusyHost() {
    BusyHost host;
    host.beginWait = [] { ++testWaitDepth; };
    host.endWait = [] {
        // An end without a begin leaves the depth at 0 instead of making it negative.
        if (testWaitDepth > 0) --testWaitDepth;
    };
    host.progress = [](int) { return TestPoll(); };
    host.poll = TestPoll;
    InstallBusyHost(host);
}

int testsupport::WaitDepth() {
    return testWaitDepth;
}

void SimulateInterrupt() {
    // Stays pending until the next progress or poll call, even if no wait is running yet.
    interruptPending = true;
}
