// Stepping through the pictures of a folder: the natural order, which files count as
// pictures, wrapping, and a listing that follows the folder's changes.
#include "batch/folder_walk.h"
#include "batch_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using testsupport::TempDir;
using testsupport::WriteFile;

// Makes the folder's last change look old, so that the listing is trusted at once.
void AgeFolder(const std::string& dir) {
    timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
}

TEST(FolderWalk, NaturalOrderWithoutCase) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"img2.jpg", "img10.jpg"},      // numbers by value
        {"img9.jpg", "IMG10.jpg"},      // and without regard to case
        {"apple.jpg", "Banana.jpg"},    // letters without case
        {"a.jpg", "a1.jpg"},            // a prefix first
        {"x1y2.gif", "x1y10.gif"},      // every run of digits
        {"p007.bmp", "p8.bmp"},         // leading zeros do not count
        {"p0.bmp", "p00001.bmp"},       // ... even for zero
        {"2024-1-9.jpg", "2024-01-10.jpg"},
        {"photo 2.jpg", "photo 12.jpg"},
        {"99999999999999999999.jpg", "100000000000000000000.jpg"}, // past 64 bits
    };
    for (const Case& c : cases) {
        EXPECT_LT(CompareNaturally(c.before, c.after), 0) << c.before << " / " << c.after;
        EXPECT_GT(CompareNaturally(c.after, c.before), 0) << c.after << " / " << c.before;
        EXPECT_TRUE(NaturallyBefore(c.before, c.after)) << c.before << " / " << c.after;
        EXPECT_FALSE(NaturallyBefore(c.after, c.before)) << c.after << " / " << c.before;
    }
    // Names that differ only in case or leading zeros are equal in natural order, and
    // still ordered among themselves, so each keeps a place of its own.
    EXPECT_EQ(CompareNaturally("CAMERA.JPG", "camera.jpg"), 0);
    EXPECT_EQ(CompareNaturally("a01.jpg", "a1.jpg"), 0);
    EXPECT_NE(NaturallyBefore("CAMERA.JPG", "camera.jpg"),
              NaturallyBefore("camera.jpg", "CAMERA.JPG"));
    EXPECT_FALSE(NaturallyBefore("same.jpg", "same.jpg"));
}

TEST(FolderWalk, PictureExtensionsOfTheOpenTypes) {
    for (const char* name : {"a.jpg", "a.JPEG", "b.bmp", "b.dib", "c.gif", "d.tga", "e.pcx",
                             "f.ppm", "f.pgm", "f.PBM", "g.tif", "g.tiff", "h.png", "i.WebP"})
        EXPECT_TRUE(HasPictureExtension(name)) << name;
    for (const char* name : {"notes.txt", "jpg", "a.jpg.bak", "archive.tar", "README"})
        EXPECT_FALSE(HasPictureExtension(name)) << name;
}

// A folder of pictures, other files, a sub-folder, a hidden picture, a link, a file that
// only pretends to be a picture, and names that differ in case.
class MixedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TempDir("folder-walk");
        for (const char* name : {"img10.jpg", "IMG2.gif", "img1.bmp", "camera.jpg", "CAMERA.JPG"})
            batchtest::Make(dir + "/" + name, "-size 4x3 xc:red");
        ASSERT_TRUE(WriteFile(dir + "/broken.tif", std::string("not a picture")));
        ASSERT_TRUE(WriteFile(dir + "/notes.txt", std::string("text")));
        ASSERT_TRUE(WriteFile(dir + "/.hidden.jpg", std::string("x")));
        ASSERT_EQ(mkdir((dir + "/folder.jpg").c_str(), 0755), 0);
        ASSERT_EQ(symlink("img1.bmp", (dir + "/link.bmp").c_str()), 0);
        ASSERT_EQ(symlink("nowhere.bmp", (dir + "/dangling.bmp").c_str()), 0);
        AgeFolder(dir);
    }
    std::string dir;
    FolderWalk walk;
};

TEST_F(MixedFolder, ListsPicturesInOrderWithNamesAsOnDisk) {
    ASSERT_TRUE(walk.Refresh(dir));
    const std::vector<std::string> expected = {"broken.tif", "CAMERA.JPG", "camera.jpg",
                                               "img1.bmp",   "IMG2.gif",   "img10.jpg",
                                               "link.bmp"};
    EXPECT_EQ(walk.Names(), expected);
    FolderWalk missing;
    EXPECT_FALSE(missing.Refresh(dir + "/none"));
    EXPECT_TRUE(missing.Names().empty());
}

TEST_F(MixedFolder, StepsWrapAndPassOverWhatDoesNotRead) {
    steering::ClearShownMessageBoxes();
    const PictureCheck probe = ProbesAsPicture;
    // Forward from the last picture wraps to the first readable one (broken.tif is not).
    EXPECT_EQ(walk.Step(dir + "/link.bmp", 1, probe), dir + "/CAMERA.JPG");
    EXPECT_EQ(walk.Step(dir + "/CAMERA.JPG", 1, probe), dir + "/camera.jpg");
    EXPECT_EQ(walk.Step(dir + "/img1.bmp", 1, probe), dir + "/IMG2.gif");
    EXPECT_EQ(walk.Step(dir + "/IMG2.gif", 1, probe), dir + "/img10.jpg");
    // Backward from the first readable one wraps to the last.
    EXPECT_EQ(walk.Step(dir + "/CAMERA.JPG", -1, probe), dir + "/link.bmp");
    EXPECT_EQ(walk.Step(dir + "/img10.jpg", -1, probe), dir + "/IMG2.gif");
    // Without a check every listed name counts.
    EXPECT_EQ(walk.Step(dir + "/link.bmp", 1, nullptr), dir + "/broken.tif");
    // From a file that is not listed: where its name would stand.
    EXPECT_EQ(walk.Step(dir + "/dog.txt", 1, probe), dir + "/img1.bmp");
    EXPECT_EQ(walk.Step(dir + "/dog.txt", -1, probe), dir + "/camera.jpg");
    EXPECT_EQ(walk.Step(dir + "/zzz.jpg", 1, probe), dir + "/CAMERA.JPG");
    EXPECT_EQ(walk.First(dir, probe), dir + "/CAMERA.JPG");
    EXPECT_EQ(walk.First(dir + "/", probe), dir + "/CAMERA.JPG");
    // One listing served every step, and the probe passed over broken.tif silently.
    EXPECT_EQ(walk.Listings(), 1);
    EXPECT_TRUE(batchtest::Messages().empty());
}

TEST_F(MixedFolder, NoOtherPictureGivesNothing) {
    const PictureCheck onlyImg1 = [](const std::string& p) {
        return p.size() >= 8 && p.compare(p.size() - 8, 8, "img1.bmp") == 0;
    };
    EXPECT_EQ(walk.Step(dir + "/img1.bmp", 1, onlyImg1), "");
    EXPECT_EQ(walk.Step(dir + "/img1.bmp", -1, onlyImg1), "");
    EXPECT_EQ(walk.Step(dir + "/dog.txt", 1, onlyImg1), dir + "/img1.bmp");
    const PictureCheck none = [](const std::string&) { return false; };
    EXPECT_EQ(walk.First(dir, none), "");
    EXPECT_EQ(walk.Step(dir + "/img1.bmp", 1, none), "");
}

TEST_F(MixedFolder, AddedAndDeletedFilesShowUp) {
    ASSERT_TRUE(walk.Refresh(dir));
    ASSERT_TRUE(walk.Refresh(dir));
    EXPECT_EQ(walk.Listings(), 1);
    batchtest::Make(dir + "/img3.gif", "-size 4x3 xc:blue");
    EXPECT_EQ(walk.Step(dir + "/IMG2.gif", 1, ProbesAsPicture), dir + "/img3.gif");
    EXPECT_EQ(walk.Listings(), 2);
    // Changed just now: the next call lists again, in case a change fell into the same
    // tick of the file system's clock.
    ASSERT_EQ(unlink((dir + "/img10.jpg").c_str()), 0);
    EXPECT_EQ(walk.Step(dir + "/img3.gif", 1, ProbesAsPicture), dir + "/link.bmp");
    ASSERT_EQ(rename((dir + "/link.bmp").c_str(), (dir + "/img4.bmp").c_str()), 0);
    EXPECT_EQ(walk.Step(dir + "/img3.gif", 1, ProbesAsPicture), dir + "/img4.bmp");
    // The current picture deleted: the step goes on from where it stood.
    ASSERT_EQ(unlink((dir + "/img3.gif").c_str()), 0);
    EXPECT_EQ(walk.Step(dir + "/img3.gif", -1, ProbesAsPicture), dir + "/IMG2.gif");
    // Another folder is listed on its own.
    const std::string other = TempDir("folder-walk-other");
    batchtest::Make(other + "/only.pcx", "-size 2x2 xc:green");
    EXPECT_EQ(walk.First(other, ProbesAsPicture), other + "/only.pcx");
    EXPECT_EQ(walk.Step(dir + "/img1.bmp", 1, ProbesAsPicture), dir + "/IMG2.gif");
}

TEST(FolderWalk, BareNamesStepInTheCurrentFolder) {
    const std::string dir = TempDir("folder-walk-cwd");
    batchtest::Make(dir + "/a.bmp", "-size 2x2 xc:red");
    batchtest::Make(dir + "/b.bmp", "-size 2x2 xc:red");
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    FolderWalk walk;
    EXPECT_EQ(walk.Step("a.bmp", 1, ProbesAsPicture), "b.bmp");
    EXPECT_EQ(walk.First("", ProbesAsPicture), "a.bmp");
    ASSERT_EQ(chdir(saved), 0);
}
} // namespace
