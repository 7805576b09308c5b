// The toolbar's 35 pictures: each is complete (15 rows of 16 known colours), registered
// at its number and loadable, and no two are alike.
#include "platform/win.h"
#include "resources/tamso_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Joins the rows of each picture into one string, checking them on the way, and compares it with
// the strings of the lower numbers. The same number is then loaded as a bitmap, whose size must
// agree with the row data.
TEST(ToolbarPictures, EveryPictureIsCompleteLoadableAndItsOwn) {
    RegisterTamsoPictures();
    std::vector<std::string> drawn;
    for (int id = kToolbarFirstPicture; id < kToolbarFirstPicture + kToolbarPictureCount; ++id) {
        std::string all;
        for (int y = 0; y < kToolbarPictureHeight; ++y) {
            const char* row = ToolbarPictureRow(id, y);
            // Fatal, because strlen and std::string below must not be given null.
            ASSERT_NE(row, nullptr) << id << " row " << y;
            EXPECT_EQ(std::strlen(row), size_t(kToolbarPictureWidth)) << id << " row " << y;
            EXPECT_EQ(std::string(row).find_first_not_of(".kwgrRyYlGbBcCmM"), std::string::npos)
                << id << " row " << y;
            all += row;
        }
        // Rows count from 0, so with 15 rows index 15 is the first past the end.
        EXPECT_EQ(ToolbarPictureRow(id, kToolbarPictureHeight), nullptr);
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_NE(all, drawn[i]) << id << " repeats " << kToolbarFirstPicture + int(i);
        // Added only after the comparison, so a picture never meets itself; entry i belongs to
        // number kToolbarFirstPicture + i.
        drawn.push_back(all);
        HBITMAP b = LoadBitmap(GetAppInstance(), MAKEINTRESOURCE(id));
        ASSERT_NE(b, nullptr) << id;
        BITMAP info{};
        GetObject(b, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, kToolbarPictureWidth) << id;
        EXPECT_EQ(info.bmHeight, kToolbarPictureHeight) << id;
        DeleteObject(b);
    }
    EXPECT_EQ(ToolbarPictureRow(kToolbarFirstPicture + kToolbarPictureCount, 0), nullptr);
}
