// The private-profile functions read and write settings files as the old platform did.
#include "platform/kernel.h"
#include "platform/steering.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Returns the bytes unchanged, line ends included, so a comparison with it also checks which line
// ends a write produced.
std::string Text(const std::string& path) {
    auto bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Reads one value and checks on the way that the returned count is the length of the text without
// its terminator. Lists of names hold zeros inside, so the enumeration tests call the function
// directly.
std::string GetString(const char* section, const char* key, const std::string& file,
                      const char* def = "<none>", int size = 256) {
    // The filler is not zero, so a terminator the function failed to write shows up as extra bytes
    // in the value and a wrong count.
    std::string buf(size_t(size), '\xAA');
    int n = GetPrivateProfileString(section, key, def, buf.data(), size, file.c_str());
    std::string value = buf.c_str();
    EXPECT_EQ(n, int(value.size())) << key;
    return value;
}

// The default of -999 is stored in no test file, so getting it back means the key was not found,
// as opposed to found and read as 0.
int GetInt(const char* section, const char* key, const std::string& file, int def = -999) {
    return GetPrivateProfileInt(section, key, def, file.c_str());
}

// The same settings in each line-end and byte-order-mark variant.
const char* kSample[] = {
    "[Options]", "  AutoResize = 0 ", "autoresize=1", "Name =  two words  ", "; Comment=5",
    "Neg=-5",    "Big=40000",         "Wrap=70000",   "Low=-40000",          "Junk=12abc",
    "Text=abc",  "Plus=+7",           "Empty=",       "Equals=a=b",          "",
    "[ Other ]", "AutoResize=9",
};

// With the mark, the first line no longer starts with a bracket, so the [Options] section is found
// only if the reader skips those three bytes.
std::string Sample(const char* lineEnd, bool bom) {
    std::string s = bom ? "\xEF\xBB\xBF" : "";
    for (const char* line : kSample)
        s += std::string(line) + lineEnd;
    return s;
}

} // namespace

TEST(Profile, ReadsAsTheOldPlatformDid) {
    struct Variant {
        const char* lineEnd;
        bool bom;
    } variants[] = {{"\n", false}, {"\r\n", false}, {"\n", true}, {"\r\n", true}};
    // Gives the variants the names t0.ini to t3.ini, so none is read through another one's path.
    int i = 0;
    for (const Variant& v : variants) {
        std::string file = TempDir("profile") + "/t" + std::to_string(i++) + ".ini";
        ASSERT_TRUE(WriteFile(file, Sample(v.lineEnd, v.bom)));
        SCOPED_TRACE(file);
        // Case-insensitive names, trimmed blanks, the first of duplicate keys wins.
        EXPECT_EQ(GetInt("OPTIONS", "AutoResize", file), 0);
        // The section holds AutoResize = 0 and later autoresize=1. Both spellings in the query
        // must find the first line.
        EXPECT_EQ(GetInt("options", "AUTORESIZE", file), 0);
        EXPECT_EQ(GetString("Options", "name", file), "two words");
        // The header is written "[ Other ]", so blanks inside the brackets are trimmed too.
        EXPECT_EQ(GetInt("other", "autoresize", file), 9);
        // The line "; Comment=5" is a comment and makes no key, with or without the semicolon in
        // its name.
        EXPECT_EQ(GetInt("Options", "Comment", file), -999);
        // The line is split at its first equals sign; later ones belong to the value.
        EXPECT_EQ(GetString("Options", "Equals", file), "a=b");
        // Integers: signed 16-bit, leading digits only, text reads as 0.
        EXPECT_EQ(GetInt("Options", "Neg", file), -5);
        // 40000 does not fit in 16 signed bits and wraps to -25536. In the same way 70000 becomes
        // 4464 and -40000 becomes 25536.
        EXPECT_EQ(GetInt("Options", "Big", file), 40000 - 65536);
        EXPECT_EQ(GetInt("Options", "Wrap", file), 70000 - 65536);
        EXPECT_EQ(GetInt("Options", "Low", file), 65536 - 40000);
        EXPECT_EQ(GetInt("Options", "Junk", file), 12);
        EXPECT_EQ(GetInt("Options", "Text", file), 0);
        EXPECT_EQ(GetInt("Options", "Plus", file), 7);
        // A key with nothing after the equals sign exists, so it reads as 0 or as empty text and
        // not as the default.
        EXPECT_EQ(GetInt("Options", "Empty", file), 0);
        EXPECT_EQ(GetString("Options", "Empty", file), "");
        // Missing keys and sections give the default.
        EXPECT_EQ(GetInt("Options", "Missing", file), -999);
        EXPECT_EQ(GetString("Nowhere", "AutoResize", file), "<none>");
    }
}

TEST(Profile, MissingFileGivesDefaults) {
    std::string file = TempDir("profile") + "/absent.ini";
    EXPECT_EQ(GetString("Options", "Key", file, "fallback"), "fallback");
    EXPECT_EQ(GetInt("Options", "Key", file, 42), 42);
    // A null default is allowed and counts as empty text.
    EXPECT_EQ(GetString("Options", "Key", file, nullptr), "");
    // Enumerations of an absent file are empty lists.
    char names[16] = "xxxxxxxxxxxxxxx";
    // The buffer starts full of letters, so the zero checked next must have been written by the
    // call.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", names, 16, file.c_str()), 0);
    EXPECT_EQ(names[0], 0);
}

// The size counts the terminator, and a character that does not fit whole is left out. The value
// has 4 + 2 + 3 = 9 bytes: size 6 leaves room for 5 and would split the two-byte character, so
// "abcd" remains; size 7 fits it; size 9 is one byte short for the last character and size 10
// holds everything.
TEST(Profile, LongValuesAreCutOnCharacterBoundaries) {
    std::string file = TempDir("profile") + "/cut.ini";
    // "abcd" then a two-byte and a three-byte character.
    ASSERT_TRUE(WriteFile(file, "[S]\nK=abcd\xC3\xA9\xE2\x82\xAC\n"));
    EXPECT_EQ(GetString("S", "K", file, "", 5), "abcd");
    EXPECT_EQ(GetString("S", "K", file, "", 6), "abcd");
    EXPECT_EQ(GetString("S", "K", file, "", 7), "abcd\xC3\xA9");
    EXPECT_EQ(GetString("S", "K", file, "", 9), "abcd\xC3\xA9");
    EXPECT_EQ(GetString("S", "K", file, "", 10), "abcd\xC3\xA9\xE2\x82\xAC");
    // Size 1 has room for the terminator alone.
    EXPECT_EQ(GetString("S", "K", file, "", 1), "");
}

TEST(Profile, WritesKeepEveryOtherLine) {
    std::string file = TempDir("profile") + "/keep.ini";
    ASSERT_TRUE(WriteFile(file, "; my notes\r\n"
                                "[Options]\r\n"
                                "A=1\r\n"
                                "; keep me\r\n"
                                "b = 2\r\n"
                                "\r\n"
                                "[Mine]\r\n"
                                "X=y\r\n"));
    // The line "b = 2" is replaced where it stands, in the caller's spelling and without blanks
    // around the equals sign.
    ASSERT_TRUE(WritePrivateProfileString("options", "B", "-300", file.c_str()));
    // A new key goes after the section's last filled line, ahead of the blank line that sets off
    // [Mine].
    ASSERT_TRUE(WritePrivateProfileString("Options", "C", "3", file.c_str()));
    // A new section goes to the end of the file with a blank line before it.
    ASSERT_TRUE(WritePrivateProfileString("New", "K", "v", file.c_str()));
    // The file came with \r\n line ends and is written back with \n throughout, while comments and
    // the other section keep their text and order.
    EXPECT_EQ(Text(file), "; my notes\n"
                          "[Options]\n"
                          "A=1\n"
                          "; keep me\n"
                          "B=-300\n"
                          "C=3\n"
                          "\n"
                          "[Mine]\n"
                          "X=y\n"
                          "\n"
                          "[New]\n"
                          "K=v\n");
    EXPECT_EQ(GetInt("Options", "b", file), -300);
    // A null value deletes the key, a null key the section.
    ASSERT_TRUE(WritePrivateProfileString("Options", "a", nullptr, file.c_str()));
    // Deleting the section takes its header, its keys and the blank line after it, so a single
    // blank line is left before [New].
    ASSERT_TRUE(WritePrivateProfileString("mine", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(Text(file), "; my notes\n"
                          "[Options]\n"
                          "; keep me\n"
                          "B=-300\n"
                          "C=3\n"
                          "\n"
                          "[New]\n"
                          "K=v\n");
    struct stat st {};
    // stat has to fail here, because the write must have renamed or removed whatever helper file
    // it used.
    EXPECT_NE(stat((file + ".tmp").c_str(), &st), 0) << "temporary file left behind";
}

// A write replaces the whole file or leaves it as it was, through a new file no one could
// have planted a link at.
TEST(Profile, WritesAreWholeOrNothingAndFollowNoPlantedLink) {
    std::string dir = TempDir("profile");
    std::string file = dir + "/whole.ini", victim = dir + "/victim";
    ASSERT_TRUE(WriteFile(file, "[S]\nK=1\n"));
    ASSERT_TRUE(WriteFile(victim, "mine"));
    // The plain name beside the settings file is already taken by a link to victim. A write that
    // opened that name would replace the text "mine", which is checked below.
    ASSERT_EQ(symlink(victim.c_str(), (file + ".tmp").c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", file.c_str()));
    EXPECT_EQ(Text(file), "[S]\nK=2\n");
    EXPECT_EQ(Text(victim), "mine");

    // The disk fills in the middle: the old file stays, nothing is left beside it.
    steering::FailReplacementWrites("/whole.ini");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "3", file.c_str()));
    // The failure setting outlives the call, so it is taken back before anything else is written.
    steering::ResetReplacementWriteFailures();
    EXPECT_EQ(Text(file), "[S]\nK=2\n");
    // The read goes through the profile functions, so it also shows that the refused 3 did not
    // stay in their cache.
    EXPECT_EQ(GetInt("S", "K", file), 2);
    // The full listing is compared: the link made above is still there, and the failed write added
    // no other name.
    EXPECT_EQ(testsupport::FolderNames(dir),
              (std::vector<std::string>{"victim", "whole.ini", "whole.ini.tmp"}));
}

// Each \r and each \n is stored as one blank, so \r\n becomes two. Kept as they are, they would
// turn the rest of the value into a [Functions] section with a key X, which the last line checks
// for.
TEST(Profile, LineBreaksInValuesNeverStartNewLines) {
    std::string file = TempDir("profile") + "/breaks.ini";
    ASSERT_TRUE(
        WritePrivateProfileString("Options", "Text", "Hello\r\n[Functions]\nX=1", file.c_str()));
    EXPECT_EQ(GetString("Options", "Text", file), "Hello  [Functions] X=1");
    EXPECT_EQ(GetInt("Functions", "X", file), -999);
}

TEST(Profile, CreatesMissingFileAndFailsCleanlyWithoutFolder) {
    std::string dir = TempDir("profile");
    std::string file = dir + "/new.ini";
    ASSERT_TRUE(WritePrivateProfileString("Options", "K", "1", file.c_str()));
    EXPECT_EQ(Text(file), "[Options]\nK=1\n");

    // A write that cannot reach the disk is not remembered as if it had.
    std::string lost = dir + "/no-such-folder/new.ini";
    EXPECT_FALSE(WritePrivateProfileString("Options", "K", "1", lost.c_str()));
    // Had the failed write been kept in memory, this would read 1 and not the default.
    EXPECT_EQ(GetInt("Options", "K", lost), -999);
}

// A changed size is noticed without a flush. A change that keeps both size and time stamp cannot
// be told from the cached state, so the old value is returned until the call with four nulls.
TEST(Profile, CacheFollowsTheFileAndTheNullCallFlushesIt) {
    std::string file = TempDir("profile") + "/cache.ini";
    ASSERT_TRUE(WriteFile(file, "[S]\nK=1\n"));
    // This read fills the cache that the following steps depend on.
    EXPECT_EQ(GetInt("S", "K", file), 1);
    // Another program rewrites the file with a different size: seen at once.
    ASSERT_TRUE(WriteFile(file, "[S]\nK=22\n"));
    EXPECT_EQ(GetInt("S", "K", file), 22);

    // Same size and the same time stamp: only the flush makes the change visible.
    struct stat st {};
    // The times are taken before the rewrite and put back after it; otherwise the newer time stamp
    // alone could reveal the change.
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    ASSERT_TRUE(WriteFile(file, "[S]\nK=33\n"));
    timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(GetInt("S", "K", file), 22);
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetInt("S", "K", file), 33);
}

// A null key lists the keys of a section and a null section lists the sections. Every name ends in
// a zero and one more zero closes the list; the returned count includes the former but not the
// latter.
TEST(Profile, EnumeratesSectionsAndKeys) {
    std::string file = TempDir("profile") + "/list.ini";
    ASSERT_TRUE(WriteFile(file, "[A]\nk1=1\nk2=2\n[B]\n"));
    char buf[64];
    int n = GetPrivateProfileString("a", nullptr, "", buf, sizeof buf, file.c_str());
    // The length is given because a string built from the literal alone would stop at the first
    // zero. Two names of two letters with their zeros make 6 bytes.
    EXPECT_EQ(std::string(buf, size_t(n)), std::string("k1\0k2\0", 6));
    EXPECT_EQ(buf[n], 0);
    n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, file.c_str());
    EXPECT_EQ(std::string(buf, size_t(n)), std::string("A\0B\0", 4));
    // A section without keys gives an empty list, the same result as a missing file.
    n = GetPrivateProfileString("b", nullptr, "", buf, sizeof buf, file.c_str());
    EXPECT_EQ(n, 0);
    EXPECT_EQ(buf[0], 0);
}

TEST(Profile, WritesThroughALinkKeepTheLink) {
    std::string dir = TempDir("profile");
    std::string real = dir + "/real.ini", link = dir + "/link.ini";
    ASSERT_TRUE(WriteFile(real, "[S]\nK=1\n"));
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    // The new content has to go to the file the link points to. Renaming a new file onto the
    // link's own path would leave a regular file there and the old text in real.ini.
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", link.c_str()));
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the regular file.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Text(real), "[S]\nK=2\n");
}

namespace {
// Only a regular file of a settings file's size is read, and only such a file (or a
// missing one) is ever written over: a FIFO would block the read for ever, a device
// never ends, and neither may become a file of ours.
TEST(Profile, OnlyRegularFilesOfASensibleSizeAreReadOrReplaced) {
    std::string dir = TempDir("profile");
    std::string fifo = dir + "/fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string zero = dir + "/zero.ini";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    std::string folder = dir + "/folder.ini";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::string huge = dir + "/huge.ini";
    // The section and key lines take 8 bytes, so the file is 8 bytes over the limit. The filler is
    // one long comment, which leaves size as the reason the key is not found.
    ASSERT_TRUE(WriteFile(huge, "[S]\nK=7\n" + std::string(kMaxProfileFileBytes, ';')));
    for (const std::string& file : {fifo, zero, folder, huge}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(GetInt("S", "K", file), -999);
        EXPECT_EQ(GetString("S", "K", file), "<none>");
        // The write must refuse, since replacing the path would destroy the FIFO or the link, or
        // lose the content of the huge file.
        EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", file.c_str()));
        EXPECT_EQ(GetInt("S", "K", file), -999);
    }
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Two checks are needed for this path: lstat shows that the link is still a link, and stat
    // below that the device behind it is still a device.
    ASSERT_EQ(lstat(zero.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat("/dev/zero", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(ReadFile(huge).size(), 8 + kMaxProfileFileBytes);
    // No helper file may be left beside the link or beside its target.
    EXPECT_NE(access((dir + "/zero.ini.tmp").c_str(), F_OK), 0);
    EXPECT_NE(access("/dev/zero.tmp", F_OK), 0);

    // Right at the limit the file is still read.
    std::string limit = dir + "/limit.ini";
    // The 8 bytes of real lines are taken off the filler, so the file has exactly
    // kMaxProfileFileBytes bytes.
    ASSERT_TRUE(WriteFile(limit, "[S]\nK=7\n" + std::string(kMaxProfileFileBytes - 8, ';')));
    EXPECT_EQ(GetInt("S", "K", limit), 7);
}
} // namespace
