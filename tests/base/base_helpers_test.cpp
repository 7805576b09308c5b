// The base helpers: fitting, message cuts, string and rectangle helpers, the interface
// lock and the DIB row and colour-table sizes.
#include "base/box_fit.h"
#include "base/dib_layout.h"
#include "base/directories.h"
#include "base/interface_lock.h"
#include "base/message_boxes.h"
#include "base/rects.h"
#include "fake_hosts.h"
#include "platform/steering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

TEST(FitToBoxTest, Table) {
    struct Case {
        int w, h, bw, bh, ew, eh;
    } cases[] = {
        {100, 50, 640, 480, 640, 320}, {50, 50, 100, 80, 80, 80},  {100, 50, 100, 50, 100, 50},
        {4000, 3000, 640, 480, 640, 480},
        // Rounding the thin side up would push the long side past the box: the thin side
        // takes one pixel less and the ratio stays 1 : 100.
        {10, 1000, 640, 480, 4, 400}, {1000, 10, 480, 640, 400, 4},
        // Too thin to keep the ratio at one pixel: one pixel by the box.
        {2, 1000, 150, 120, 1, 120}, {1000, 2, 120, 150, 120, 1},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        FitToBox(w, h, c.bw, c.bh);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
    int w = 100, h = 80;
    ShrinkToBox(w, h, 640, 480); // never enlarges
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);
}

// Over many sizes and boxes the result lies inside the box, no side is 0, one side
// nearly reaches the box, and the ratio is kept as far as whole pixels allow: |w'h - h'w|
// stays within half the shorter side, except for a strip cut to one pixel by the box.
TEST(FitToBoxTest, KeepsTheRatioInsideTheBox) {
    const int sizes[] = {1, 2, 3, 7, 10, 99, 100, 333, 640, 1000, 4097};
    const int boxes[][2] = {{640, 480}, {150, 120}, {1, 1}, {5, 300}, {1023, 767}};
    for (int w0 : sizes)
        for (int h0 : sizes)
            for (const auto& box : boxes) {
                int w = w0, h = h0;
                FitToBox(w, h, box[0], box[1]);
                SCOPED_TRACE(testing::Message() << w0 << "x" << h0 << " into " << box[0] << "x"
                                                << box[1] << " gives " << w << "x" << h);
                ASSERT_GE(w, 1);
                ASSERT_GE(h, 1);
                ASSERT_LE(w, box[0]);
                ASSERT_LE(h, box[1]);
                bool cut = (w == 1 && h == box[1]) || (h == 1 && w == box[0]);
                if (!cut) {
                    EXPECT_LE(std::abs(double(w) * h0 - double(h) * w0), std::min(w0, h0) / 2.0);
                    // One side is within a step of the ratio (and a pixel) of the box.
                    int stepW = (w0 + h0 - 1) / h0, stepH = (h0 + w0 - 1) / w0;
                    EXPECT_TRUE(w + stepW + 1 > box[0] || h + stepH + 1 > box[1]);
                }
            }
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
    EXPECT_EQ(RectWidth(r), 21);
    int x, y;
    SplitPoint(MAKELPARAM(-5, 7), x, y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 7);
}

TEST(LockTest, UnlockBelowZeroLeavesTheToolbarAlone) {
    ResetInterfaceLock();
    fakes::windows().locks.clear();
    UnlockInterface();
    EXPECT_EQ(InterfaceLockCount(), -1);
    EXPECT_FALSE(InterfaceFree());
    EXPECT_TRUE(fakes::windows().locks.empty());
    LockInterface();
    EXPECT_EQ(InterfaceLockCount(), 0);
    ResetInterfaceLock();
}

TEST(DibTest, ColorEntries) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biBitCount = 8;
    EXPECT_EQ(DibColorEntries(&h), 256);
    h.biBitCount = 24;
    h.biClrUsed = 5;
    EXPECT_EQ(DibColorEntries(&h), 0);
    h.biBitCount = 4;
    h.biClrUsed = 0;
    EXPECT_EQ(DibColorEntries(&h), 16);
    h.biClrUsed = 7;
    EXPECT_EQ(DibColorEntries(&h), 7);
    EXPECT_EQ(DibColorTableBytes(&h), 28);
    BITMAPCOREHEADER c{12, 1, 1, 1, 1};
    EXPECT_EQ(DibColorEntries(&c), 2);
    EXPECT_EQ(DibColorTableBytes(&c), 6);
}
