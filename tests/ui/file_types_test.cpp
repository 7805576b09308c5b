// The type lists of the file dialogs, the save type a typed extension selects, the
// name box's extension after a type is picked, and the remembered directory.
#include "base/directories.h"
#include "test_support.h"
#include "ui/file_types.h"

#include <gtest/gtest.h>

// One typed name, the save type selected before it, and the type expected afterwards.
struct ExtensionCase {
    const char* name;
    int current, expected;
};

TEST(SaveTypeFromName, TheExtensionTableWithItsKeptVariants) {
    const ExtensionCase cases[] = {
        {"x.jpg", 2, 1},      {"X.JPG", 2, 1},    {"x.jpeg", 2, 1},   {"x.bmp", 1, 2},
        {"x.dib", 1, 2},      {"x.bmp", 3, 3},    {"x.DIB", 3, 3},    {"x.gif", 1, 4},
        {"x.gif", 5, 5},      {"x.gif", 4, 4},    {"x.tga", 1, 6},    {"x.pcx", 1, 7},
        {"x.pbm", 1, 8},      {"x.ppm", 2, 8},    {"x.pgm", 2, 8},    {"x.tif", 1, 9},
        {"x.tif", 10, 10},    {"x.tiff", 1, 9},   {"x.TIFF", 10, 10}, {"x.png", 7, 11},
        {"x.WEBP", 1, 12},    {"x.bpg", 7, 7},
        {"noextension", 6, 6}, {"dir.d/name", 6, 6}, {"/a/b.c/x.pcx", 1, 7},
    };
    for (const ExtensionCase& c : cases)
        EXPECT_EQ(SaveTypeFromName(c.name, c.current), c.expected) << c.name << " " << c.current;
}

TEST(FileTypes, SaveTypesWriteTheirTypeCodes) {
    // PNG and WebP follow every earlier entry, so that stored types keep their meaning.
    const int expected[] = {0, 5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 0};
    for (int i = 0; i <= 13; ++i)
        EXPECT_EQ(FileTypeForSaveType(i), expected[i]) << i;
    EXPECT_EQ(ValidOpenType(0), 1);
    EXPECT_EQ(ValidOpenType(9), 9);
    EXPECT_EQ(ValidOpenType(11), 11);
    EXPECT_EQ(ValidOpenType(12), 1);
    EXPECT_EQ(ValidSaveType(10), 10);
    EXPECT_EQ(ValidSaveType(12), 12);
    EXPECT_EQ(ValidSaveType(13), 1);
    EXPECT_EQ(ValidSaveType(-3), 1);
    ASSERT_EQ(OpenTypes().size(), 11u);
    ASSERT_EQ(SaveTypes().size(), 12u);
    EXPECT_STREQ(OpenTypes()[9].description, "PNG (*.png)");
    EXPECT_STREQ(OpenTypes()[10].description, "WebP (*.webp)");
    EXPECT_STREQ(SaveTypes()[10].extension, ".png");
    EXPECT_STREQ(SaveTypes()[11].extension, ".webp");
    EXPECT_STREQ(SaveTypes()[7].description, "PPM (*.ppm,*.pgm,*.pbm)");
    EXPECT_STREQ(SaveTypes()[7].extension, ".pbm");
    EXPECT_STREQ(OpenTypes()[8].description, "All Files (*.*)");
}

TEST(FileTypes, TheFilterStringHoldsPairsAndEndsTwice) {
    std::string f = FilterString(OpenTypes());
    std::string first(f.c_str());
    EXPECT_EQ(first, "JPEG (*.jpg)");
    EXPECT_EQ(f.substr(f.size() - 2), std::string("\0\0", 2));
    int pieces = 0;
    for (size_t i = 0; i + 1 < f.size(); ++i)
        if (f[i] == '\0') ++pieces;
    EXPECT_EQ(pieces, 22);
}

// The type counts from 1 within the list that is passed to NameForType.
struct NameCase {
    const char* name;
    int type;
    const char* expected;
};

TEST(FileTypes, ThePickedTypeReplacesTheExtension) {
    const NameCase cases[] = {
        {"PIC.JPG", 5, "PIC.gif"},  // GIF 89a
        {"PIC.JPG", 3, "PIC.bmp"},  // OS/2 uses the Windows entry's extension
        {"PIC.JPG", 8, "PIC.pbm"},  // the portable pixmaps
        {"PIC", 1, "PIC.jpg"},      // a name without extension gets one
        {"a;b.jpg", 2, "a;b.jpg"},  // a list of names is left alone
        {"", 2, ""},
        {"dir.x/pic", 7, "dir.x/pic.pcx"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(NameForType(c.name, SaveTypes(), c.type), c.expected) << c.name << " " << c.type;
    EXPECT_EQ(NameForType("photo.bmp", OpenTypes(), 9), "photo"); // All Files drops it
}

TEST(FileTypes, RememberDirectoryChangesTheCurrentDirectory) {
    std::string before;
    ASSERT_TRUE(CurrentDirectory(before));
    std::string dir = testsupport::TempDir("remember");
    // The file does not exist; only the folder part of the path is used. The root keeps its slash,
    // and a bare name yields an empty string.
    EXPECT_EQ(RememberDirectory(dir + "/file.jpg"), dir);
    std::string now;
    ASSERT_TRUE(CurrentDirectory(now));
    EXPECT_EQ(now, dir);
    EXPECT_EQ(RememberDirectory("/top.jpg"), "/");
    EXPECT_EQ(RememberDirectory("bare.jpg"), "");
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    ChangeDirectory(before);
}
