// The complete-or-nothing replacement that the save and the batch writers share.
#include "document/file_replace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Every test works in a fresh folder of its own, so counting the entries there is enough to reveal
// a temporary file left behind.
class FileReplace : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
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
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts a link as an entry of its own, whether or not its target exists.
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
        return FinishReplacement(r);
    }
    std::string dir;
};

TEST_F(FileReplace, ALinkStaysALinkAndTheTargetKeepsItsMode) {
    Put(Path("real"), "old");
    // chmod is not subject to the umask, so the mode compared below is exactly this one.
    chmod(Path("real").c_str(), 0640);
    // The target is relative, so it has to be resolved from the link's folder and not from the
    // working directory.
    ASSERT_EQ(symlink("real", Path("link").c_str()), 0);
    ASSERT_TRUE(CanReplace(Path("link")));
    ASSERT_TRUE(Replace(Path("link"), "new"));
    struct stat st {};
    // lstat looks at the link itself; the stat below follows it to the target.
    ASSERT_EQ(lstat(Path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(Path("real").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Get(Path("real")), "new");
    EXPECT_EQ(Entries(), 2);
}

TEST_F(FileReplace, ALoopOfLinksIsNeverReplaced) {
    ASSERT_EQ(symlink("b", Path("a").c_str()), 0);
    ASSERT_EQ(symlink("a", Path("b").c_str()), 0);
    EXPECT_FALSE(CanReplace(Path("a")));
    FileReplacement r;
    EXPECT_EQ(BeginReplacement(Path("a"), r), -1);
    // The refusal comes before a temporary file is named, so there is nothing to abandon.
    EXPECT_TRUE(r.temporary.empty());
    struct stat st {};
    ASSERT_EQ(lstat(Path("a").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Entries(), 2);
}

TEST_F(FileReplace, ANameAtTheFolderLimitCanBeReplaced) {
    // File names are commonly limited to 255 bytes, so a temporary name made by adding more than 5
    // characters to this one could not be created.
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
    // While the replacement is pending, the old file and the temporary one stand side by side.
    EXPECT_EQ(Entries(), 2);
    AbandonReplacement(r);
    EXPECT_EQ(Get(Path("f")), "old");
    EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplace, AFolderIsNotAFileToReplace) {
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
    // The check and the actual start must agree: both refuse a folder.
    EXPECT_FALSE(CanReplace(Path("sub")));
    FileReplacement r;
    EXPECT_EQ(BeginReplacement(Path("sub"), r), -1);
}

} // namespace
