#include "test_support.h"

#include "platform/busy_host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {
struct TempRoot {
    std::string path;
    TempRoot() {
        char tmpl[] = "/tmp/tamso-test-XXXXXX";
        const char* p = mkdtemp(tmpl);
        path = p ? p : "/tmp";
    }
    ~TempRoot() {
        std::error_code ec;
        if (path != "/tmp") fs::remove_all(path, ec);
    }
};
TempRoot& Root() {
    static TempRoot root;
    return root;
}
} // namespace

std::string TempDir(const std::string& tag) {
    static int counter = 0;
    std::string dir = Root().path + "/" + tag + "-" + std::to_string(++counter);
    fs::create_directories(dir);
    return dir;
}

int Run(const std::string& command, std::string* output) {
    FILE* p = popen((command + (output ? "" : " >/dev/null 2>&1")).c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        if (output) output->append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ImConvert() {
    std::string c = TAMSO_IM_CONVERT;
    if (c.empty() || c.find("NOTFOUND") != std::string::npos) return "";
    return c;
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
    return fclose(f) == 0 && ok;
}
bool WriteFile(const std::string& path, const std::string& bytes) {
    return WriteFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool ImPixels(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    std::string c = ImConvert();
    if (c.empty()) return false;
    std::string dims;
    if (Run(c + " '" + path + "[0]' -format '%w %h' info:", &dims) != 0) return false;
    if (sscanf(dims.c_str(), "%d %d", &width, &height) != 2) return false;
    std::string out;
    if (Run(c + " '" + path + "[0]' -depth 8 rgb:- 2>/dev/null", &out) != 0) return false;
    rgb.assign(out.begin(), out.end());
    return rgb.size() == size_t(width) * size_t(height) * 3;
}

} // namespace testsupport

namespace {
int testWaitDepth = 0;
bool interruptPending = false;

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
    interruptPending = true;
}
