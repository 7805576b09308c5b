// Names and directories of the document: shown names and paths keep their case, paths
// are made absolute when they enter.
#include "base/directories.h"
#include "shell/document_state.h"
#include "shell/title.h"

#include <gtest/gtest.h>

// The document's path and directory live outside the test, in state shared with the next one, so
// it is reset before the first check and again at the end.
TEST(DocumentState, ShownNamesAndPathsKeepTheirCase) {
    ResetDocumentState();
    EXPECT_TRUE(DocumentUntitled());
    EXPECT_EQ(DisplayName(), "untitled");
    SetDocumentPath("/Photos/Summer 2023/IMG 1.JPG");
    EXPECT_EQ(DocumentPath(), "/Photos/Summer 2023/IMG 1.JPG");
    EXPECT_EQ(DisplayName(), "IMG 1.JPG");
    EXPECT_FALSE(DocumentUntitled());
    SetDocumentPath("untitled");
    EXPECT_TRUE(DocumentUntitled()); // compared without regard to case
    ResetDocumentState();
}

// A file directly under the root gives "/" as its directory, while a bare name gives an empty
// string, which is how "no directory" is told apart from the root.
TEST(DocumentState, DirectoriesAndAbsolutePaths) {
    EXPECT_EQ(DirectoryOf("/a/b/c.bmp"), "/a/b");
    EXPECT_EQ(DirectoryOf("/c.bmp"), "/");
    EXPECT_EQ(DirectoryOf("c.bmp"), "");
    EXPECT_EQ(AbsolutePath("photos/2.jpg", "/home/u"), "/home/u/photos/2.jpg");
    // A leading "./" is dropped, and a base that already ends in a slash gets no second one.
    EXPECT_EQ(AbsolutePath("./a.gif", "/home/u/"), "/home/u/a.gif");
    EXPECT_EQ(AbsolutePath("/abs/x.tga", "/elsewhere"), "/abs/x.tga");
    std::string cwd;
    ASSERT_TRUE(CurrentDirectory(cwd));
    // Without a second argument the name is joined to the process's current directory.
    EXPECT_EQ(AbsolutePath("x.pcx"), cwd + "/x.pcx");

    ResetDocumentState();
    SetFileDirectoryFrom("/data/pics/a.bmp");
    EXPECT_EQ(FileDirectory(), "/data/pics");
    SetFileDirectoryFrom("bare.bmp"); // no directory part: the last one stays
    EXPECT_EQ(FileDirectory(), "/data/pics");
    ResetDocumentState();
}

// Each pair is a loaded type and the filter index expected for it. Types 3 and 4 share index 4,
// and 9 and 10 share index 8. Type 5 gives 1, and so do 0 and 11 at the two ends of the list.
TEST(DocumentState, OpenFilterIndexFollowsTheLoadedType) {
    const int expected[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 4},  {5, 1}, {6, 5},
                               {7, 6}, {8, 7}, {9, 8}, {10, 8}, {0, 1}, {11, 1}};
    for (auto [type, index] : expected)
        EXPECT_EQ(OpenFilterIndexForType(type), index) << type;
}

// The last number is the count of colours, and 0 means true colour, written as "16.7 million".
// When the first argument is false the name and sizes are ignored and only the program's name
// remains.
TEST(WindowTitle, BothFormatsAndTheEmptyDocument) {
    EXPECT_EQ(FormatWindowTitle(false, "x.bmp", 10, 20, 0), "Tamso 1.A/16");
    EXPECT_EQ(FormatWindowTitle(true, "photo.jpg", 640, 480, 0),
              "photo.jpg (640x480x16.7 million) - Tamso 1.A/16");
    EXPECT_EQ(FormatWindowTitle(true, "logo.gif", 32, 16, 256),
              "logo.gif (32x16x256) - Tamso 1.A/16");
    EXPECT_EQ(FormatWindowTitle(true, "bw.pcx", 1, 1, 2), "bw.pcx (1x1x2) - Tamso 1.A/16");
    // A long name is shown whole.
    std::string longName(300, 'a');
    EXPECT_EQ(FormatWindowTitle(true, longName, 1, 1, 16), longName + " (1x1x16) - Tamso 1.A/16");
}

// A file of several pictures says which one is shown; one picture adds nothing.
TEST(WindowTitle, PagesAndFrames) {
    // The index counts from 0 and the shown number from 1, so index 0 of 5 reads "page 1 of 5".
    EXPECT_EQ(FormatWindowTitle(true, "scan.tif", 8, 9, 0, FormatPageNote("page", 0, 5)),
              "scan.tif (page 1 of 5) (8x9x16.7 million) - Tamso 1.A/16");
    EXPECT_EQ(FormatWindowTitle(true, "anim.gif", 8, 9, 64, FormatPageNote("frame", 2, 3)),
              "anim.gif (frame 3 of 3) (8x9x64) - Tamso 1.A/16");
    EXPECT_EQ(FormatPageNote("page", 0, 1), "");
    // Without a word for the kind of picture there is no note, even though there are four of them.
    EXPECT_EQ(FormatPageNote(nullptr, 0, 4), "");
}

// The percentage is padded to two digits, so 7 becomes "07", while 100 keeps its three.
TEST(WindowTitle, ProgressTitle) {
    EXPECT_EQ(FormatProgressTitle("big.jpg", 0), "big.jpg-00%");
    EXPECT_EQ(FormatProgressTitle("big.jpg", 7), "big.jpg-07%");
    EXPECT_EQ(FormatProgressTitle("big.jpg", 100), "big.jpg-100%");
}
