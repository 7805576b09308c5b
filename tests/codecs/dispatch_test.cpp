// Open and save dispatch: recognition, the untouched document on refusals, the
// resize-on-load policy, the quiet fitted load, and saves that never destroy a file.
#include "bmp_test_support.h"
#include "test_picture.h"
#include "codecs/codec_common.h"
#include "document/codec_run.h"
#include "document/dib_image.h"
#include "document/screen_box.h"

#include "base/dib_layout.h"
#include "base/interface_lock.h"
#include "color/quantizer.h"
#include "platform/busy_host.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "settings/settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// Declared outside the unnamed namespace on purpose: inside it, this would name a separate
// function with internal linkage, and the link to the real one would fail.
void SimulateInterrupt();

namespace {
using bmptest::BmpSpec;
using bmptest::BuildBmp;
using bmptest::ShownTexts;
using testsupport::ReadFile;
using testsupport::WriteFile;

class Dispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = settings;
        settings.ResizeOnLoad = 101;
        settings.NeedQuantizeRead = 0;
        settings.UseSysPalette = 0;
        GetScreenBox(boxW, boxH);
        steering::ClearShownMessageBoxes();
        dir = testsupport::TempDir("dispatch");
    }
    void TearDown() override {
        settings = saved;
        SetScreenBox(boxW, boxH);
        steering::ResetAllocationFailures();
        testPicture.Clear();
        testPicture.SetFileType(0);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    // A w x h 24-bit bitmap file.
    std::string Bitmap(const std::string& name, int w, int h) {
        BmpSpec s;
        s.width = w;
        s.height = h;
        s.pixels.assign(size_t(DibStride(w, 24)) * size_t(h), 77);
        return Write(name, BuildBmp(s));
    }
    // Names in the folder, to see that no temporary file stayed behind.
    std::vector<std::string> Listing() {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.' ||
                    (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
                    names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    Settings saved;
    int boxW = 0, boxH = 0;
    std::string dir;
};

TEST_F(Dispatch, RecognisesByContentNotByName) {
    std::string gif = Bitmap("picture.gif", 3, 2);
    DIBImage image;
    // DetectType takes no path; it examines the file whose name the document holds.
    image.SetFileName(gif);
    EXPECT_EQ(image.DetectType(), kTypeWindowsBmp);
    ASSERT_TRUE(image.Load(gif.c_str()));
    EXPECT_EQ(image.FileType(), kTypeWindowsBmp);

    image.SetFileName(Write("text.bmp", std::vector<uint8_t>(200, 'h')));
    EXPECT_EQ(image.DetectType(), kTypeUnknown);
    image.SetFileName(dir + "/missing.bmp");
    EXPECT_EQ(image.DetectType(), kTypeCannotOpen);

    // Neither -1 is a possible size, so the values below can only come from the probe.
    int w = -1, h = -1;
    EXPECT_EQ(image.ProbeFile(gif.c_str(), w, h), kTypeWindowsBmp);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(image.ProbeFile((dir + "/missing.bmp").c_str(), w, h), kTypeCannotOpen);
}

// Names keep their case: the file opens by its exact name.
TEST_F(Dispatch, NamesKeepTheirCase) {
    std::string path = Bitmap("Holiday.BMP", 2, 2);
    DIBImage image;
    EXPECT_TRUE(image.Load(path.c_str()));
    EXPECT_EQ(image.FileName(), path);
}

TEST_F(Dispatch, RefusalsLeaveThePresentPictureUntouched) {
    DIBImage& doc = testPicture;
    ASSERT_TRUE(doc.Create(5, 4, true));
    doc.SetFileType(kTypeJpeg);
    HGLOBAL before = doc.DibHandle();
    struct Case {
        std::string path, message;
    } cases[] = {
        {Write("notes.txt", std::vector<uint8_t>(100, 'h')), "File type is not supported:\n\n"},
        {dir + "/Missing.bmp", "Cannot open:\n\n"},
    };
    for (const Case& c : cases) {
        steering::ClearShownMessageBoxes();
        EXPECT_FALSE(doc.Load(c.path.c_str()));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message + c.path});
        EXPECT_EQ(doc.DibHandle(), before);
        EXPECT_EQ(doc.FileType(), kTypeJpeg);
        EXPECT_TRUE(doc.HasImage());
        EXPECT_EQ(doc.IoMode(), 0);
    }
    EXPECT_EQ(InterfaceLockCount(), 0);
}

TEST_F(Dispatch, CorruptFileEmptiesTheDocument) {
    DIBImage& doc = testPicture;
    ASSERT_TRUE(doc.Create(5, 4, true));
    std::vector<uint8_t> f = ReadFile(Bitmap("good.bmp", 8, 8));
    f.resize(f.size() - 10);
    EXPECT_FALSE(doc.Load(Write("cut.bmp", f).c_str()));
    EXPECT_FALSE(doc.HasBlock());
    ASSERT_EQ(ShownTexts().size(), 1u);
    EXPECT_EQ(ShownTexts()[0].rfind("Short file: ", 0), 0u);
    EXPECT_EQ(doc.IoMode(), 0);
    EXPECT_EQ(InterfaceLockCount(), 0);
}

// A file with a GIF signature that ends too soon is a damaged GIF, not an unknown type:
// the reader says what is missing.
TEST_F(Dispatch, AGifCutShortGetsTheReadersMessage) {
    const std::vector<uint8_t> header = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 2, 0, 0x80, 0, 0};
    const std::vector<uint8_t> inTable = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 2, 0, 0x80, 0, 0, 1, 2, 3};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"signature only", {'G', 'I', 'F', '8', '7', 'a'}, "Short file"},
        {"screen cut", {'G', 'I', 'F', '8', '9', 'a', 4, 0}, "Short file"},
        {"right after the header", header, "Premature EOF in GIF file"},
        {"inside the colour table", inTable, "Premature EOF in GIF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("cut.gif", c.bytes);
        DIBImage image;
        image.SetFileName(path);
        EXPECT_NE(image.DetectType(), kTypeUnknown);
        steering::ClearShownMessageBoxes();
        EXPECT_FALSE(image.Load(path.c_str()));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
    }
    // Three letters are not a signature: such a file is still of no known type.
    const std::string other = Write("gift.txt", {'G', 'I', 'F', 't', 's', ' ', 'f', 'o', 'r'});
    steering::ClearShownMessageBoxes();
    DIBImage image;
    EXPECT_FALSE(image.Load(other.c_str()));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"File type is not supported:\n\n" + other});
}

TEST_F(Dispatch, ResizeOnLoadPolicy) {
    SetScreenBox(40, 30);
    struct Case {
        int policy, w, h, expectW, expectH;
    } cases[] = {
        {101, 80, 60, 80, 60},                        // never
        {102, 40, 30, 40, 30},                        // exactly the box: kept
        {102, 41, 30, 40, 29},                        // one pixel wider: shrunk
        {102, 20, 10, 20, 10},                        // smaller: kept
        {103, 40, 30, 40, 30}, {103, 20, 15, 40, 30}, // enlarged
        {103, 80, 60, 80, 60}, {104, 80, 60, 40, 30}, // always
        {104, 20, 15, 40, 30},
    };
    // Shrinking and enlarging keep the proportions. With the 40 x 30 box, 41 x 30 is scaled by
    // 40/41, which turns the height into 29.27 and so 29, while 20 x 15 doubles to fill the box.
    // Policy 103 enlarges but leaves 80 x 60 alone; 104 does both.
    for (const Case& c : cases) {
        settings.ResizeOnLoad = c.policy;
        std::string path = Bitmap("policy.bmp", c.w, c.h);
        DIBImage image;
        ASSERT_TRUE(image.Load(path.c_str()));
        EXPECT_EQ(image.Width(), c.expectW) << c.policy << " " << c.w;
        EXPECT_EQ(image.Height(), c.expectH) << c.policy << " " << c.w;
    }
    // A resize that runs out of memory: the unresized picture stays, the load fails.
    settings.ResizeOnLoad = 103;
    SetScreenBox(400, 300);
    std::string path = Bitmap("small.bmp", 4, 3);
    // The 4 x 3 picture would grow to 400 x 300, which at three bytes per pixel is 360000 bytes,
    // exactly this threshold. Reading the small file stays far below it, so only the resize fails.
    steering::FailAllocationsFrom(uint64_t(300) * 400 * 3);
    DIBImage image;
    EXPECT_FALSE(image.Load(path.c_str()));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Not enough memory !"});
    EXPECT_EQ(image.Width(), 4);
    EXPECT_TRUE(image.HasImage());
}

TEST_F(Dispatch, FittedLoadIsQuiet) {
    std::string path = Bitmap("big.bmp", 100, 50);
    DIBImage image;
    // LoadFitted returns 0 for success and 2 for the failures below, where Load would show a
    // message box.
    EXPECT_EQ(image.LoadFitted(path.c_str(), 20, 20), 0);
    // 100 x 50 must fit into 20 x 20, so the width decides: a fifth of each side gives 20 x 10.
    EXPECT_EQ(image.Width(), 20);
    EXPECT_EQ(image.Height(), 10);
    int nw, nh;
    // The natural size is that of the file before fitting, and it is kept beside the reduced
    // picture.
    image.GetNaturalSize(nw, nh);
    EXPECT_EQ(nw, 100);
    EXPECT_EQ(nh, 50);
    EXPECT_EQ(image.LoadFitted(Write("junk.bin", std::vector<uint8_t>(64, 'h')).c_str(), 20, 20),
              2);
    // Unlike Load, which keeps the present picture when a type is not supported, a failed fitted
    // load leaves no picture from the call before.
    EXPECT_FALSE(image.HasBlock());
    std::vector<uint8_t> f = ReadFile(path);
    // The pixels take 15000 bytes, so half of the file still holds complete headers and the
    // failure comes while the rows are read.
    f.resize(f.size() / 2);
    EXPECT_EQ(image.LoadFitted(Write("half.bmp", f).c_str(), 20, 20), 2);
    EXPECT_EQ(image.LoadFitted((dir + "/none.bmp").c_str(), 20, 20), 2);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    // One success and three failures must each have ended the wait they began.
    EXPECT_EQ(testsupport::WaitDepth(), 0);
}

// --- Saving --------------------------------------------------------------------------

// A palette picture written at 1 bit per pixel: its rows go through the row buffer and
// the progress steps, where memory failure and cancel can strike.
void TwoColourPicture(DIBImage& image) {
    RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // A failed ASSERT returns only from this helper, not from the test that called it.
    ASSERT_TRUE(image.Create(40, 64, false, table, 2, 0));
    image.SetFileType(kTypeWindowsBmp);
}

TEST_F(Dispatch, SaveReplacesTheFileAndKeepsItsMode) {
    std::string path = Bitmap("keep.bmp", 3, 3);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    DIBImage image;
    TwoColourPicture(image);
    ASSERT_TRUE(image.Save(path.c_str()));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    DIBImage back;
    ASSERT_TRUE(back.Load(path.c_str()));
    EXPECT_EQ(back.Width(), 40);
    EXPECT_EQ(back.NumColors(), 2);
    EXPECT_EQ(Listing(), std::vector<std::string>{"keep.bmp"});
    EXPECT_EQ(image.FileName(), path);

    // A new file gets the usual mode.
    std::string fresh = dir + "/fresh.bmp";
    ASSERT_TRUE(image.Save(fresh.c_str()));
    mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);

    // Through a symbolic link: the link stays, the file it names is replaced.
    std::string link = dir + "/link.bmp";
    ASSERT_EQ(symlink("keep.bmp", link.c_str()), 0);
    DIBImage small;
    ASSERT_TRUE(small.Create(2, 2, true));
    small.SetFileType(kTypeWindowsBmp);
    ASSERT_TRUE(small.Save(link.c_str()));
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_TRUE(back.Load(path.c_str()));
    EXPECT_EQ(back.Width(), 2);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(Dispatch, FailedOrCancelledSaveLeavesTheOldFile) {
    std::string path = Bitmap("old.bmp", 6, 6);
    const std::vector<uint8_t> original = ReadFile(path);
    const std::vector<std::string> listing = Listing();

    // Out of memory inside the writer.
    DIBImage image;
    TwoColourPicture(image);
    steering::FailNextAllocations(1);
    EXPECT_FALSE(image.Save(path.c_str()));
    steering::ResetAllocationFailures();
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Not enough memory !"});
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(Listing(), listing);

    // Cancelled (Ctrl+C) while the document is written.
    steering::ClearShownMessageBoxes();
    TwoColourPicture(testPicture);
    SimulateInterrupt();
    EXPECT_FALSE(testPicture.Save(path.c_str()));
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(Listing(), listing);
    EXPECT_EQ(testPicture.IoMode(), 0);
    EXPECT_TRUE(testPicture.HasImage());
    EXPECT_EQ(InterfaceLockCount(), 0);

    // A type without a writer: refused before anything is created.
    steering::ClearShownMessageBoxes();
    image.SetFileType(0);
    std::string other = dir + "/other.bmp";
    EXPECT_FALSE(image.Save(other.c_str()));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"File type is not supported:\n\n" + other});
    EXPECT_EQ(Listing(), listing);

    // No folder to create the file in.
    steering::ClearShownMessageBoxes();
    image.SetFileType(kTypeWindowsBmp);
    std::string nowhere = dir + "/no/such/folder.bmp";
    EXPECT_FALSE(image.Save(nowhere.c_str()));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Cannot create:\n\n" + nowhere});
}

TEST_F(Dispatch, ReadOnlyTargetIsNotReplaced) {
    // Root may write anything: as root the saves run as an ordinary user.
    testsupport::RunUnprivileged(dir, [&] {
        std::string path = Bitmap("locked.bmp", 2, 2);
        const std::vector<uint8_t> original = ReadFile(path);
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        DIBImage image;
        TwoColourPicture(image);
        EXPECT_FALSE(image.Save(path.c_str()));
        // Replacing a file by renaming needs write permission on the folder only, which is granted
        // here. The refusal therefore has to come from looking at the mode of the target itself.
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Cannot create:\n\n" + path});
        EXPECT_EQ(ReadFile(path), original);
        // Now the folder is closed instead: without write permission on it, no new file can be
        // created there.
        ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
        steering::ClearShownMessageBoxes();
        EXPECT_FALSE(image.Save((dir + "/new.bmp").c_str()));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Cannot create:\n\n" + dir + "/new.bmp"});
        // Makes the folder writable again, since its files could not be removed otherwise.
        chmod(dir.c_str(), 0755);
    });
}

TEST_F(Dispatch, Os2BitmapKeepsItsLayoutThroughLoadAndSave) {
    BmpSpec s;
    // A 12-byte info header marks the OS/2 layout.
    s.headerSize = 12;
    s.width = 3;
    s.height = 2;
    s.bits = 4;
    for (int i = 0; i < 16; ++i)
        s.colors.push_back(RGBQUAD{uint8_t(i * 16), 0, 0, 0});
    // Two pixels share a byte, the left one in the high half: 0x12 0x30 holds the indices 1, 2 and
    // 3, and two zero bytes pad the row to four.
    s.pixels = {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0};
    std::string path = Write("os2.bmp", BuildBmp(s));
    DIBImage image;
    ASSERT_TRUE(image.Load(path.c_str()));
    EXPECT_EQ(image.FileType(), kTypeOs2Bmp);
    std::string again = dir + "/os2-again.bmp";
    ASSERT_TRUE(image.Save(again.c_str()));
    std::vector<uint8_t> f = ReadFile(again);
    // The info header follows the 14-byte file header and begins with its own size, so 12 here
    // means the OS/2 layout was written again.
    EXPECT_EQ(bmptest::Get32(f, 14), 12u);
    // Offset 10 holds the start of the pixels: 14 + 12 + 48 = 74. OS/2 colours take three bytes
    // each; a Windows table with four would add 64 instead of 48.
    EXPECT_EQ(bmptest::Get32(f, 10), 14u + 12u + 16u * 3u);
}

// A caller that stops a load or a save from outside (here from inside a progress step,
// as a cancel from the message queue would): the codec stops, cleans up and unwinds; a
// cancel has no message, and a cancelled save leaves no file.
TEST_F(Dispatch, AbortIoCancelsTheLoadOrSaveInProgress) {
    struct Aborting final : BoxReporter {
        DIBImage* image = nullptr;
        int steps = 0;
        bool Progress(long long, long long) override {
            if (++steps == 3 && image) image->AbortIo();
            return true;
        }
    } reporter;
    InstallCodecReporter(&reporter);
    DIBImage source;
    ASSERT_TRUE(source.Create(64, 300, true));
    source.SetFileType(kTypeTarga);
    const std::string path = dir + "/abort.tga";
    reporter.image = &source;
    EXPECT_FALSE(source.Save(path.c_str()));
    struct stat st {};
    EXPECT_NE(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(source.IsIdle());
    EXPECT_EQ(source.LockCount(), 0);

    reporter.steps = 0;
    reporter.image = nullptr;
    ASSERT_TRUE(source.Save(path.c_str()));
    DIBImage target;
    reporter.steps = 0;
    reporter.image = &target;
    EXPECT_FALSE(target.Load(path.c_str()));
    EXPECT_FALSE(target.HasBlock());
    EXPECT_TRUE(target.IsIdle());
    InstallCodecReporter(nullptr);
    EXPECT_TRUE(steering::ShownMessageBoxes().empty());
}

TEST_F(Dispatch, AbortIoWhileIdleDoesNothing) {
    DIBImage image;
    ASSERT_TRUE(image.Create(2, 2, true));
    // The type has a codec with abort functions, but no read or write is under way, so the picture
    // must survive the call.
    image.SetFileType(kTypeWindowsBmp);
    image.AbortIo();
    EXPECT_TRUE(image.HasImage());
}

} // namespace

namespace {
// A picture that is no regular file: a FIFO (whose open would wait for a writer for
// ever), a folder, a device that never ends. Each is "Cannot open", at once.
TEST_F(Dispatch, OnlyRegularFilesAreOpened) {
    const std::string fifo = dir + "/pipe.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir + "/folder.bmp";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string link = dir + "/zero.bmp";
    // The link itself is neither device nor regular file, so the check has to judge what the link
    // leads to. /dev/zero would deliver bytes without end.
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    for (const std::string& path : {fifo, folder, link, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        steering::ClearShownMessageBoxes();
        DIBImage image;
        EXPECT_FALSE(image.Load(path.c_str()));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Cannot open:\n\n" + path});
        int w = -1, h = -1;
        EXPECT_EQ(image.ProbeFile(path.c_str(), w, h), kTypeCannotOpen);
        // The quiet load refuses the same paths with its failure code 2, so previews cannot hang
        // on them either.
        EXPECT_EQ(image.LoadFitted(path.c_str(), 50, 50), 2);
        EXPECT_FALSE(image.HasBlock());
    }
}

// The temporary file beside the target must fit the folder's name limit too: a target
// whose own name is close to 255 bytes is still saved.
TEST_F(Dispatch, LongTargetNamesAreSaved) {
    DIBImage image;
    ASSERT_TRUE(image.Load(Bitmap("in.bmp", 3, 2).c_str()));
    const std::vector<uint8_t> expected = ReadFile(dir + "/in.bmp");
    // 255 bytes is the usual limit for one name on Linux file systems, so at that length nothing
    // can be appended to form a temporary name.
    for (size_t length : {241u, 242u, 250u, 255u}) {
        SCOPED_TRACE(length);
        // The four bytes of ".bmp" are taken off, so that the whole name has exactly the given
        // length.
        const std::string name = std::string(length - 4, 'n') + ".bmp";
        const std::string target = dir + "/" + name;
        steering::ClearShownMessageBoxes();
        image.SetFileType(kTypeWindowsBmp);
        ASSERT_TRUE(image.Save(target.c_str())) << ShownTexts().size();
        EXPECT_EQ(ReadFile(target), expected);
        // And again over the existing file, with nothing left beside it.
        ASSERT_TRUE(image.Save(target.c_str()));
        EXPECT_EQ(Listing(), (std::vector<std::string>{"in.bmp", name}));
        // Removed so that the listing of the next round again holds only the source and one
        // target.
        unlink(target.c_str());
    }
    // Multi-byte names are cut between characters, never inside one.
    const std::string accented = [] {
        std::string s;
        // Each character takes two bytes, so the name has 250 + 4 = 254 bytes, and a cut at an odd
        // byte would split a character.
        for (int i = 0; i < 125; ++i)
            s += "\xC3\xA9";
        return s + ".bmp";
    }();
    ASSERT_TRUE(image.Save((dir + "/" + accented).c_str()));
    EXPECT_EQ(ReadFile(dir + "/" + accented), expected);
}

// A loop of symbolic links names no file: saving to it is refused and the links stay.
TEST_F(Dispatch, SymbolicLinkLoopIsNotReplaced) {
    DIBImage image;
    ASSERT_TRUE(image.Load(Bitmap("in.bmp", 3, 2).c_str()));
    const std::string a = dir + "/a.bmp", b = dir + "/b.bmp", self = dir + "/self.bmp";
    ASSERT_EQ(symlink("b.bmp", a.c_str()), 0);
    ASSERT_EQ(symlink("a.bmp", b.c_str()), 0);
    ASSERT_EQ(symlink("self.bmp", self.c_str()), 0);
    // Two shapes of loop are tried: a and b name each other, and self names itself. Following
    // either never reaches a file, so there is no target to replace.
    for (const std::string& target : {a, self}) {
        steering::ClearShownMessageBoxes();
        image.SetFileType(kTypeWindowsBmp);
        EXPECT_FALSE(image.Save(target.c_str()));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Cannot create:\n\n" + target});
    }
    struct stat st {};
    for (const std::string& link : {a, b, self}) {
        // lstat is needed here, as stat would fail on a loop.
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    // The list also shows that the refused saves left no temporary file among the links.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.bmp", "b.bmp", "in.bmp", "self.bmp"}));
}
} // namespace
