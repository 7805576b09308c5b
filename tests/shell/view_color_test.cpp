// The colour-managed view: with ColorManageView off the picture's own pixels are shown;
// on, a picture with a colour profile shows converted to sRGB while the picture keeps
// its pixels, and the converted copy follows every change of the picture.
#include "color/icc_profile.h"
#include "shell/commands.h"
#include "settings/settings.h"
#include "shell/document_state.h"
#include "test_support.h"
#include "view_fixture.h"

namespace {

using ViewColours = ViewTest;

uint32_t PixelOf(DIBImage& image, int x, int y) {
    EXPECT_TRUE(image.Lock());
    const uint8_t* p = image.RowPtr(y) + 3 * x;
    const uint32_t c = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    image.Unlock();
    return c;
}

TEST_F(ViewColours, AProfiledPictureShowsInSrgbOnlyWithTheSettingOn) {
    StartOn(Screen640());
    MakePicture(300, 200);
    PictureMetadata tagged;
    tagged.iccProfile = testsupport::ReadFile("/usr/share/color/icc/ghostscript/a98.icc");
    ASSERT_FALSE(tagged.iccProfile.empty()) << "scripts/setup installs libgs-common";
    currentImage.SetMetadata(tagged);
    DIBImage expected;
    ASSERT_EQ(ConvertToSrgb(currentImage, tagged.iccProfile, expected), SrgbStatus::Converted);
    const int points[][2] = {{10, 20}, {150, 100}, {299, 199}};

    settings.ColorManageView = 0;
    InvalidateRect(hMainWnd, nullptr, FALSE);
    steering::Snapshot shot = Shot();
    EXPECT_EQ(&ViewSource(), &currentImage);
    for (const auto& p : points)
        EXPECT_EQ(shot.at(p[0], p[1]), PatternAt(p[0], p[1]));

    settings.ColorManageView = 1;
    InvalidateRect(hMainWnd, nullptr, FALSE);
    shot = Shot();
    EXPECT_NE(&ViewSource(), &currentImage);
    bool moved = false;
    for (const auto& p : points) {
        EXPECT_EQ(shot.at(p[0], p[1]), PixelOf(expected, p[0], p[1]));
        EXPECT_EQ(PixelOf(currentImage, p[0], p[1]), PatternAt(p[0], p[1])) << "kept as read";
        moved = moved || PixelOf(expected, p[0], p[1]) != PatternAt(p[0], p[1]);
    }
    EXPECT_TRUE(moved);

    // An edit marks the document: the view converts the changed picture.
    RECT block{0, 0, 49, 49};
    currentImage.FillRectRgb(&block, 0x20C040);
    SetDocumentModified(true);
    ASSERT_EQ(ConvertToSrgb(currentImage, tagged.iccProfile, expected), SrgbStatus::Converted);
    InvalidateRect(hMainWnd, nullptr, FALSE);
    shot = Shot();
    EXPECT_EQ(shot.at(10, 20), PixelOf(expected, 10, 20));
    EXPECT_NE(shot.at(10, 20), 0x20C040u);

    // A picture without a profile shows as it is.
    currentImage.SetMetadata(PictureMetadata{});
    SetDocumentModified(true);
    InvalidateRect(hMainWnd, nullptr, FALSE);
    shot = Shot();
    EXPECT_EQ(shot.at(10, 20), 0x20C040u);
    settings.ColorManageView = 0;
}

// Full screen shows the same converted pixels.
TEST_F(ViewColours, FullScreenShowsTheConvertedPicture) {
    StartOn(Screen640());
    MakePicture(100, 80);
    PictureMetadata tagged;
    tagged.iccProfile = testsupport::ReadFile("/usr/share/color/icc/ghostscript/rommrgb.icc");
    ASSERT_FALSE(tagged.iccProfile.empty());
    currentImage.SetMetadata(tagged);
    DIBImage expected;
    ASSERT_EQ(ConvertToSrgb(currentImage, tagged.iccProfile, expected), SrgbStatus::Converted);
    settings.ColorManageView = 1;
    DispatchCommand(kCmdFullScreen, 0);
    ASSERT_TRUE(FullScreenUp());
    steering::Snapshot shot = steering::ReadWindowImage(FullScreenWindow());
    EXPECT_EQ(shot.at(270, 200), PixelOf(expected, 0, 0));
    EXPECT_EQ(shot.at(369, 279), PixelOf(expected, 99, 79));
    EXPECT_NE(PixelOf(expected, 99, 79), PatternAt(99, 79));
    settings.ColorManageView = 0;
}

// An undo may exchange only a palette picture's colours, keeping its block and leaving
// the document's mark alone: the converted copy still follows.
TEST_F(ViewColours, APalettePictureWhoseColoursChangeInPlaceIsConvertedAgain) {
    StartOn(Screen640());
    RGBQUAD colors[256] = {};
    colors[0] = RGBQUAD{40, 160, 200, 0};
    ASSERT_TRUE(currentImage.Create(120, 90, false, colors, 256, 0));
    PictureMetadata tagged;
    tagged.iccProfile = testsupport::ReadFile("/usr/share/color/icc/ghostscript/a98.icc");
    ASSERT_FALSE(tagged.iccProfile.empty());
    currentImage.SetMetadata(tagged);
    FitWindow();
    settings.ColorManageView = 1;
    InvalidateRect(hMainWnd, nullptr, FALSE);
    const uint32_t before = Shot().at(30, 30);

    ASSERT_TRUE(currentImage.Lock());
    currentImage.ColorsPtr()[0] = RGBQUAD{200, 60, 30, 0};
    currentImage.Unlock();
    InvalidateRect(hMainWnd, nullptr, FALSE);
    const uint32_t after = Shot().at(30, 30);
    EXPECT_NE(after, before);
    DropViewSource();
    InvalidateRect(hMainWnd, nullptr, FALSE);
    EXPECT_EQ(Shot().at(30, 30), after) << "the same as a copy made afresh";
    settings.ColorManageView = 0;
}

} // namespace
