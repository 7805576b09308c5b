// The window-free utilities: fitting, message cuts, string and rectangle helpers,
// the interface lock and the DIB colour-table sizes.
#include "platform/steering.h"
#include "ui/utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FitToBoxTest, Table) {
    struct Case {
        int w, h, bw, bh, ew, eh;
    } cases[] = {
        {100, 50, 640, 480, 640, 320}, {50, 50, 100, 80, 80, 80},  {100, 50, 100, 50, 100, 50},
        {4000, 3000, 640, 480, 640, 480},
    };
    // The smaller of the two scale factors decides. For 100x50 in 640x480 they are 6.4 and 9.6, so
    // 6.4 gives 640x320.
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        // The sizes are rewritten in place, so copies go in and the failure messages can still
        // name the original size.
        FitToBox(w, h, c.bw, c.bh);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
    // A thin strip never loses a side (the result stays inside the box).
    int tw = 2, th = 1000;
    // Scaling 1000 down to 120 turns a width of 2 into 0.24, which needs a lower limit of 1 to
    // remain a usable size.
    FitToBox(tw, th, 150, 120);
    EXPECT_GE(tw, 1);
    EXPECT_GE(th, 1);
    EXPECT_LE(th, 120);
    int w = 100, h = 80;
    ShrinkToBox(w, h, 640, 480); // never enlarges
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);
}

TEST(MessageTest, TextIsCutTo255Characters) {
    steering::ClearShownMessageBoxes();
    std::string long300(300, 'x');
    ShowInfo("%s", long300.c_str());
    ASSERT_EQ(steering::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(steering::ShownMessageBoxes()[0].text.size(), 255u);
    EXPECT_EQ(steering::ShownMessageBoxes()[0].caption, "Tamso 1.A/16");
}

TEST(StringTest, StripTrailing) {
    // The literal holds three backslashes after the name, and the whole run has to go, not just
    // the last one.
    std::string a = "dir\\\\\\";
    StripTrailing(a, '\\');
    EXPECT_EQ(a, "dir");
    std::string b = "name";
    StripTrailing(b, '\\');
    EXPECT_EQ(b, "name");
    char c[] = "photos///";
    StripTrailing(c, '/');
    EXPECT_STREQ(c, "photos");
}

TEST(RectTest, PointInRectIncludesAllEdges) {
    RECT r{10, 20, 30, 40};
    EXPECT_TRUE(PointInRect(r, 10, 20));
    EXPECT_TRUE(PointInRect(r, 30, 40));
    EXPECT_TRUE(PointInRect(r, 10, 40));
    EXPECT_TRUE(PointInRect(r, 30, 20));
    EXPECT_FALSE(PointInRect(r, 31, 30));
    // Both edges count as inside, so 10 to 30 is 21 wide, not 20.
    EXPECT_EQ(RectWidth(r), 21);
    int x, y;
    // The negative coordinate shows that each packed 16-bit half is read back as signed; unsigned,
    // -5 would come out as 65531.
    SplitPoint(MAKELPARAM(-5, 7), x, y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 7);
}

TEST(LockTest, UnlockBelowZeroLeavesTheToolbarAlone) {
    static int toolbarCalls = 0;
    toolbarCalls = 0;
    toolbarEnableHook = [](bool) { ++toolbarCalls; };
    ResetInterfaceLock();
    // Zeroed again after the reset, so that only calls caused by UnlockInterface are counted.
    toolbarCalls = 0;
    UnlockInterface();
    EXPECT_EQ(InterfaceLockCount(), -1);
    EXPECT_FALSE(InterfaceFree());
    EXPECT_EQ(toolbarCalls, 0);
    LockInterface();
    EXPECT_EQ(InterfaceLockCount(), 0);
    ResetInterfaceLock();
    // The hook is global and would otherwise go on counting in later tests.
    toolbarEnableHook = nullptr;
}

TEST(DibTest, ColorEntries) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biBitCount = 8;
    EXPECT_EQ(DibColorEntries(&h), 256);
    // At 24 bits the pixels hold their own colours, so the count is 0 even with biClrUsed set.
    h.biBitCount = 24;
    h.biClrUsed = 5;
    EXPECT_EQ(DibColorEntries(&h), 0);
    h.biBitCount = 4;
    h.biClrUsed = 0;
    EXPECT_EQ(DibColorEntries(&h), 16);
    h.biClrUsed = 7;
    EXPECT_EQ(DibColorEntries(&h), 7);
    // Seven entries of four bytes each.
    EXPECT_EQ(DibColorTableBytes(&h), 28);
    BITMAPCOREHEADER c{12, 1, 1, 1, 1};
    EXPECT_EQ(DibColorEntries(&c), 2);
    // The old core header is followed by three-byte entries, so two colours take 6 bytes.
    EXPECT_EQ(DibColorTableBytes(&c), 6);
}
