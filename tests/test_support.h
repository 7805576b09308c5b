// Helpers shared by the tests: temporary folders, running other tools, reading files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {
// A fresh folder under the build's temporary area, removed at exit.
std::string TempDir(const std::string& tag);
// The names in a folder, sorted (links are listed, not followed).
std::vector<std::string> FolderNames(const std::string& dir);
// Runs a shell command; returns its exit status. Output goes to `output` when given.
int Run(const std::string& command, std::string* output = nullptr);
// ImageMagick's convert; when it is not installed, the calling test fails and "" is
// returned.
std::string ImConvert();
// A JPEG of W x H that ImageMagick wrote, its frame header then marked 12-bit: a file
// the JPEG library itself refuses ("Unsupported JPEG data precision 12"). False when
// ImageMagick is missing or the file has no frame header.
bool MakeJpegTheLibraryRefuses(const std::string& path, int width, int height);
bool HaveTool(const std::string& name);
std::string DataPath(const std::string& name);
std::vector<uint8_t> ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteFile(const std::string& path, const std::string& bytes);
// A settings file of ours with nothing but its header: every key keeps its default.
bool WriteDefaultSettings(const std::string& path);
// Runs `body` with the file permissions a user meets. As root (as in CI, where root may
// write anything) it runs in a child process under the identity of "nobody", which is
// given `dir`; the child's failed expectations fail the calling test. Otherwise it runs
// in place.
void RunUnprivileged(const std::string& dir, const std::function<void()>& body);
// Pixels of a picture as RGB bytes, decoded by ImageMagick (convert FILE rgb:-).
bool ImPixels(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb);

// The busy host the test entry installs for the modules below the shell (a started
// desktop replaces it with its own): it counts the waits, and its next step or poll
// after SimulateInterrupt answers "stop", as Ctrl+C or a confirmed cancel would.
void InstallTestBusyHost();
int WaitDepth();
} // namespace testsupport

void SimulateInterrupt();
