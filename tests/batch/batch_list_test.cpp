// The file list of a batch run, list files and the folder listing.
#include "batch/batch_list.h"
#include "batch/list_file.h"
#include "batch/safe_replace.h"
#include "settings/settings.h"
#include "batch_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
using testsupport::ReadFile;
using testsupport::WriteFile;

// The list starts with room for three names and, while it is active, replaces DropTo with the
// destination passed to FileListBegin. A name added twice is kept twice, so positions follow the
// order of the calls and nothing is merged.
TEST(BatchList, ListKeepsOrderAndRestoresDropTo) {
    // 112 differs from the contact sheet's 114, so both the switch at the start and the return at
    // the end show in DropTo.
    settings.DropTo = 112;
    ASSERT_TRUE(FileListBegin(3, kDropToContactSheet));
    EXPECT_EQ(settings.DropTo, 114);
    EXPECT_TRUE(FileListAdd("/p/a.jpg"));
    EXPECT_TRUE(FileListAdd("/p/a.jpg")); // the same name twice gives two entries
    EXPECT_TRUE(FileListAdd("/p/b.gif"));
    std::string name;
    // Index -1 asks for the number of entries. Other indexes count from 0.
    EXPECT_EQ(GetBatchFile(-1, name), 3);
    // The result equals the length of the name: "/p/b.gif" has 8 characters, as "/x/two.bmp" has
    // 10 in the drop test below.
    EXPECT_EQ(GetBatchFile(2, name), 8);
    EXPECT_EQ(name, "/p/b.gif");
    // Index 3 is one past the last of three entries. The result is 0 and the string is emptied, so
    // a caller that reuses one string does not go on with the previous name.
    EXPECT_EQ(GetBatchFile(3, name), 0);
    EXPECT_TRUE(name.empty());
    // A full list ends itself, and DropTo is back.
    EXPECT_FALSE(FileListAdd("/p/c.bmp"));
    EXPECT_FALSE(fileList.active);
    EXPECT_EQ(settings.DropTo, 112);
    // settings is shared by the tests of this process, so the 112 from above must not stay behind
    // for the next one.
    settings.DropTo = 111;
}

// With no list active, GetBatchFile answers from the dropped names under the same rules: -1 for
// the count, otherwise the name and its length.
TEST(BatchList, DropNamesAnswerWithoutAList) {
    std::vector<std::string> dropped = {"/x/one.bmp", "/x/two.bmp"};
    SetDropSource(&dropped);
    std::string name;
    EXPECT_EQ(GetBatchFile(-1, name), 2);
    EXPECT_EQ(GetBatchFile(1, name), 10);
    EXPECT_EQ(name, "/x/two.bmp");
    // The source is a local vector handed over by address, so it is taken away before the vector
    // goes out of scope. After that the count is 0.
    SetDropSource(nullptr);
    EXPECT_EQ(GetBatchFile(-1, name), 0);
}

// The radio numbers and the stored destinations use the same range in a different order, so a
// radio number must go through DestinationFromRadio before it is used as a destination. Radio 112
// becomes 114, whose word is "Contact Sheet"; taken as a destination directly, 112 would read
// "Compress". Destination 111 has no word and gives a null pointer, which callers have to check
// for.
TEST(BatchList, DestinationsRadiosAndWords) {
    EXPECT_EQ(DestinationFromRadio(111), 111);
    EXPECT_EQ(DestinationFromRadio(112), 114);
    EXPECT_EQ(DestinationFromRadio(113), 112);
    EXPECT_EQ(DestinationFromRadio(114), 113);
    EXPECT_EQ(DestinationWord(111), nullptr);
    EXPECT_STREQ(DestinationWord(112), "Compress");
    EXPECT_STREQ(DestinationWord(113), "Printer");
    EXPECT_STREQ(DestinationWord(114), "Contact Sheet");
}

TEST(ListFile, CrLfLinesAndRelativeNamesBecomeAbsolute) {
    const std::string dir = testsupport::TempDir("listfile");
    // Only the list's own folder is made. The pictures it names do not exist, so loading must work
    // on the text alone.
    ASSERT_EQ(mkdir((dir + "/lists").c_str(), 0755), 0);
    // As written on another system: CR LF endings, a relative name, an empty line, an
    // absolute name, and a last line without a line break.
    ASSERT_TRUE(WriteFile(dir + "/lists/set.txt",
                          std::string("a.jpg\r\n../photos/b c.jpg\r\n\r\n/abs/x.bmp\r\nlast.gif")));
    std::vector<std::string> names = {"/already/there.jpg"};
    // Read from another current directory: names follow the list file, not the process.
    char cwd[4096];
    // The current directory belongs to the whole process, so it is remembered here and set again
    // before the names are compared.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // From "/", a name resolved against the process would come out as "/a.jpg" and fail the
    // comparison.
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_TRUE(LoadNamesFromFile(dir + "/lists/set.txt", names));
    ASSERT_EQ(chdir(cwd), 0);
    // Loading appends, so the name already present stays first. The ".." is kept as written, and
    // the empty line stays as an empty entry.
    const std::vector<std::string> expected = {"/already/there.jpg",
                                               dir + "/lists/a.jpg",
                                               dir + "/lists/../photos/b c.jpg",
                                               "",
                                               "/abs/x.bmp",
                                               dir + "/lists/last.gif"};
    EXPECT_EQ(names, expected);
}

// A cut list still counts as loaded: the call returns true and the message tells the user about
// the rest. Five names into room for five is not a cut, so the limit is reported only when a name
// is really left out.
TEST(ListFile, ReadingStopsWhereTheListBoxIsFullOrTheFileTooLarge) {
    const std::string dir = testsupport::TempDir("listbound");
    const std::string list = dir + "/five.txt";
    ASSERT_TRUE(WriteFile(list, std::string("/a\n/b\n/c\n/d\n/e\n")));
    struct Case {
        size_t room;
        std::vector<std::string> names;
        bool cut;
    } cases[] = {
        {3, {"/a", "/b", "/c"}, true},
        {5, {"/a", "/b", "/c", "/d", "/e"}, false},
        {0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        // Shown messages pile up until cleared; without this a case would also see those of the
        // case before.
        steering::ClearShownMessageBoxes();
        std::vector<std::string> names;
        ASSERT_TRUE(LoadNamesFromFile(list, names, c.room));
        EXPECT_EQ(names, c.names);
        std::vector<std::string> said;
        if (c.cut)
            said = {"Only the first " + std::to_string(c.names.size()) + " names of " + list +
                    " were loaded: the rest was left out."};
        EXPECT_EQ(batchtest::Messages(), said);
    }
    // One endless line: the read stops at the byte limit and keeps nothing of it.
    const std::string huge = dir + "/huge.txt";
    FILE* f = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Extending the file with ftruncate gives zero bytes without writing them, so there is no line
    // break anywhere and the first line runs past the byte limit.
    ASSERT_EQ(ftruncate(fileno(f), off_t(kListFileByteLimit) + 4096), 0);
    std::fclose(f);
    steering::ClearShownMessageBoxes();
    std::vector<std::string> names;
    ASSERT_TRUE(LoadNamesFromFile(huge, names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(batchtest::Messages().size(), 1u);
}

// A file that cannot be opened returns false, unlike a list that was merely cut.
TEST(ListFile, MissingFileIsReported) {
    steering::ClearShownMessageBoxes();
    std::vector<std::string> names;
    EXPECT_FALSE(LoadNamesFromFile("/nonexistent/list.txt", names));
    EXPECT_EQ(batchtest::Messages(),
              std::vector<std::string>{"Error opening: /nonexistent/list.txt !"});
}

TEST(ListFile, SaveWritesLinesAndAFailedWriteKeepsTheOldList) {
    const std::string dir = testsupport::TempDir("listsave");
    const std::string path = dir + "/names.txt";
    // Spaces and brackets are written as they are, and the last name gets a line break too.
    ASSERT_TRUE(SaveNamesToFile(path, {"/a/one.jpg", "/b/[2019] two.jpg"}));
    std::vector<uint8_t> bytes = ReadFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "/a/one.jpg\n/b/[2019] two.jpg\n");

    // A write that fails (a full disk) is reported and the old list stays whole.
    steering::ClearShownMessageBoxes();
    steering::FailReplacementWrites("");
    EXPECT_FALSE(SaveNamesToFile(path, {"/c/three.jpg"}));
    // Switched off before the last save below, so that its error comes from the missing folder and
    // not from the simulated failure.
    steering::ResetReplacementWriteFailures();
    EXPECT_EQ(batchtest::Messages(), std::vector<std::string>{"Error writing: " + path + " !"});
    bytes = ReadFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "/a/one.jpg\n/b/[2019] two.jpg\n");
    // No temporary file is left behind.
    std::string listing;
    // The -A option also shows dot files, so a hidden temporary file would be seen.
    testsupport::Run("ls -A '" + dir + "'", &listing);
    EXPECT_EQ(listing, "names.txt\n");

    steering::ClearShownMessageBoxes();
    // The target's folder does not exist, so the save fails before any writing and the message
    // says "creating" instead of "writing".
    EXPECT_FALSE(SaveNamesToFile(dir + "/no/such/folder.txt", {"x"}));
    EXPECT_EQ(batchtest::Messages(),
              std::vector<std::string>{"Error creating: " + dir + "/no/such/folder.txt !"});
}

// The pattern filters files only: "sub" is listed although it does not match "*.jpg". Folders come
// after the files with brackets around their names, so a file such as "[2019] trip.jpg" can be
// told from a folder only by isFolder, not by its text.
TEST(ListFolder, RegularFilesOnlyNoDotFilesBracketNamesAreFiles) {
    const std::string dir = testsupport::TempDir("listfolder");
    for (const char* f : {"b.JPG", "a.jpg", "[2019] trip.jpg", ".hidden.jpg", "notes.txt"})
        ASSERT_TRUE(WriteFile(dir + "/" + f, std::string("x")));
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/.git").c_str(), 0755), 0);
    // The pipe matches the pattern by name but is no regular file. Opening one to read would wait
    // for a writer.
    ASSERT_EQ(mkfifo((dir + "/pipe.jpg").c_str(), 0644), 0);
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ListFolder(dir, "*.jpg", entries));
    std::vector<std::string> texts;
    for (const FolderEntry& e : entries) texts.push_back(std::string(e.isFolder ? "D " : "F ") + e.text);
    const std::vector<std::string> expected = {"F [2019] trip.jpg", "F a.jpg", "F b.JPG", "D [..]",
                                               "D [sub]"};
    EXPECT_EQ(texts, expected);
}

// The whole name has to match one of the patterns between semicolons, which is why "scan.tif.txt"
// fails. "*.*" also takes a name without a dot, and the empty piece after a final semicolon does
// not match "a.jpg".
TEST(ListFolder, PatternsIgnoreCase) {
    EXPECT_TRUE(MatchesPattern("IMG_01.JPG", "*.jpg"));
    EXPECT_TRUE(MatchesPattern("noext", "*.*"));
    EXPECT_TRUE(MatchesPattern("a.tar.gz", "*.gz"));
    EXPECT_FALSE(MatchesPattern("a.jpeg", "*.jpg"));
    EXPECT_TRUE(MatchesPattern("x1.bmp", "x?.BMP"));
    // The lists of Multiple open take the long spellings too.
    EXPECT_TRUE(MatchesPattern("Photo.JPEG", "*.jpg;*.jpeg"));
    EXPECT_TRUE(MatchesPattern("a.jpg", "*.jpg;*.jpeg"));
    EXPECT_TRUE(MatchesPattern("scan.tiff", "*.tif;*.tiff"));
    EXPECT_FALSE(MatchesPattern("scan.tif.txt", "*.tif;*.tiff"));
    EXPECT_FALSE(MatchesPattern("a.jpg", "*.gif;"));
}
} // namespace
