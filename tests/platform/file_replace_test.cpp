// The complete-or-nothing replacement that the save and the batch writers share.
#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Gives each test its own new folder, so that counting the folder's entries shows whether a
// replacement left a temporary file behind.
class FileReplace : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/tamso-replace-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    static void Put(const std::string& path, const std::string& text) {
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the caller goes on.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names starting with a dot count too, so a hidden temporary file is noticed; a link counts as
    // one entry, whatever it points to.
    int Entries() const {
        int n = 0;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        closedir(d);
        return n;
    }
    // A whole replacement of `path` by `text`; false when it could not begin.
    static bool Replace(const std::string& path, const std::string& text) {
        FileReplacement r;
        int fd = BeginReplacement(path, r);
        if (fd < 0) return false;
        EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
        EXPECT_EQ(close(fd), 0);
        // The descriptor is closed before the replacement is finished, and the result is false
        // also when finishing fails.
        return FinishReplacement(r);
    }
    std::string dir;
};

TEST_F(FileReplace, ALinkStaysALinkAndTheTargetKeepsItsMode) {
    Put(Path("real"), "old");
    // 0640 is neither the 0600 that mkstemp gives nor the 0644 common for new files, so a mode
    // that was not carried over shows up.
    chmod(Path("real").c_str(), 0640);
    // The link's target is relative, so it is resolved from the link's folder and not from the
    // working directory.
    ASSERT_EQ(symlink("real", Path("link").c_str()), 0);
    ASSERT_TRUE(CanReplace(Path("link")));
    ASSERT_TRUE(Replace(Path("link"), "new"));
    struct stat st {};
    ASSERT_EQ(lstat(Path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(Path("real").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Get(Path("real")), "new");
    EXPECT_EQ(Entries(), 2);
}

TEST_F(FileReplace, ALoopOfLinksIsNeverReplaced) {
    // a leads to b and b back to a, so following the links never reaches a file.
    ASSERT_EQ(symlink("b", Path("a").c_str()), 0);
    ASSERT_EQ(symlink("a", Path("b").c_str()), 0);
    EXPECT_FALSE(CanReplace(Path("a")));
    FileReplacement r;
    EXPECT_EQ(BeginReplacement(Path("a"), r), -1);
    // A refused start leaves no temporary name behind, so there is nothing to abandon.
    EXPECT_TRUE(r.temporary.empty());
    struct stat st {};
    ASSERT_EQ(lstat(Path("a").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Entries(), 2);
}

TEST_F(FileReplace, ANameAtTheFolderLimitCanBeReplaced) {
    // Common Linux file systems allow 255 bytes in a name, which leaves 5 here: a temporary name
    // made by adding a longer suffix to the target's could not be created.
    const std::string name(250, 'n');
    Put(Path(name), "old");
    ASSERT_TRUE(Replace(Path(name), "new"));
    EXPECT_EQ(Get(Path(name)), "new");
    EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplace, AnAbandonedReplacementLeavesTheOldFile) {
    Put(Path("f"), "old");
    FileReplacement r;
    int fd = BeginReplacement(Path("f"), r);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "ne", 2), 2);
    close(fd);
    // An unnamed temporary file is no entry of the folder.
    EXPECT_EQ(Entries(), r.unnamed ? 1 : 2);
    AbandonReplacement(r);
    EXPECT_EQ(Get(Path("f")), "old");
    EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplace, AFolderIsNotAFileToReplace) {
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
    EXPECT_FALSE(CanReplace(Path("sub")));
    FileReplacement r;
    EXPECT_EQ(BeginReplacement(Path("sub"), r), -1);
}

TEST_F(FileReplace, AFileMarkedReadOnlyIsKept) {
    // Also for a privileged process, which could write it.
    Put(Path("ro"), "old");
    // The mode is set after the text is written, because an unprivileged process could not open a
    // 0444 file for writing.
    chmod(Path("ro").c_str(), 0444);
    EXPECT_FALSE(CanReplace(Path("ro")));
    FileReplacement r;
    EXPECT_EQ(BeginReplacement(Path("ro"), r), -1);
    EXPECT_EQ(Get(Path("ro")), "old");
    EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplace, ANewFileAppearsOnlyWhenComplete) {
    FileReplacement r;
    int fd = BeginReplacement(Path("new"), r);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "whole", 5), 5);
    ASSERT_EQ(close(fd), 0);
    // The target itself must not exist yet: the only entry there may be is a named temporary file.
    EXPECT_EQ(Entries(), r.unnamed ? 0 : 1);
    // The writer may open the temporary file again by the name it is given.
    const int again = open(r.temporary.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(again, 0);
    ASSERT_EQ(write(again, "!", 1), 1);
    ASSERT_EQ(close(again), 0);
    ASSERT_TRUE(FinishReplacement(r));
    EXPECT_EQ(Get(Path("new")), "whole!");
    EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplace, AProcessKilledInTheMiddleLeavesOnlyTheOldFile) {
    Put(Path("f"), "old");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileReplacement r;
        int fd = BeginReplacement(Path("f"), r);
        // SIGKILL cannot be caught, so no cleanup code of the child runs.
        if (fd >= 0 && write(fd, "half", 4) == 4) raise(SIGKILL);
        // Reached only if the start or the write failed; the child then exits normally and the
        // WIFSIGNALED check fails. _exit also keeps the child from running the test program's exit
        // handlers.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Get(Path("f")), "old");
    // A named temporary file would outlive the killed child and make this 2.
    EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplace, APlantedLinkBesideTheTargetIsNeverFollowed) {
    // Whatever name the temporary file gets, an existing entry is never written through.
    Put(Path("victim"), "victim");
    Put(Path("f"), "old");
    for (const char* name : {"f.part", ".f.tamso-XXXXXX", ".f.tamso-000000"})
        ASSERT_EQ(symlink("victim", Path(name).c_str()), 0);
    ASSERT_TRUE(Replace(Path("f"), "new"));
    EXPECT_EQ(Get(Path("f")), "new");
    EXPECT_EQ(Get(Path("victim")), "victim");
    struct stat st {};
    // lstat does not follow links, so this would notice a planted link that had been moved into
    // the target's place.
    ASSERT_EQ(lstat(Path("f").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The target, the victim and the three planted links, which are all still there.
    EXPECT_EQ(Entries(), 5);
}

} // namespace
