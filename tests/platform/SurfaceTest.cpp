/*
 * Draws on a TSurfaceControl in memory and reads single pixels back to pin down clipping, the
 * lasting state of brush and pen, outlines and text. A new surface is white, so a white pixel
 * means that nothing was drawn there. Most checks come in pairs, one pixel just inside an edge and
 * one just outside.
 */
#include "platform/Surface.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace mz;

TEST(Surface, TheClipListConfinesFillsAndLibraryBlits) {
    TSurfaceControl s;
    s.Fill(0x0000FF);
    // Right and bottom are exclusive: the last pixel inside is (639, 479).
    s.SetClipRects({{0, 0, 640, 480}});
    s.Fill(clWhite);
    EXPECT_EQ(s.Pixel(639, 479), clWhite);
    EXPECT_EQ(s.Pixel(640, 479), 0x0000FFu);
    EXPECT_EQ(s.Pixel(0, 480), 0x0000FFu);

    TPictureItem item;
    item.Picture = Bitmap(10, 10);
    item.Picture.Fill(0x00FF00);
    // The 10 by 10 picture would cover columns 635 to 644 and rows 475 to 484; the clip lets only
    // its first five of each through.
    s.DrawItem(item, 635, 475);
    EXPECT_EQ(s.Pixel(639, 479), 0x00FF00u);
    EXPECT_EQ(s.Pixel(640, 479), 0x0000FFu);
    s.ClearClip();
    s.DrawItem(item, 635, 475);
    EXPECT_EQ(s.Pixel(644, 484), 0x00FF00u);
}

TEST(Surface, CanvasStatePersistsAndFramesUseTheBrush) {
    TSurfaceControl s;
    s.SetBrushStyle(TBrushStyle::Clear);
    s.SetBrushColor(clBlack); // setting a colour also makes the brush solid
    EXPECT_EQ(s.BrushStyle(), TBrushStyle::Solid);
    s.FrameRect({49, 499, 151, 576});
    EXPECT_EQ(s.Pixel(49, 499), clBlack);
    EXPECT_EQ(s.Pixel(150, 575), clBlack);
    EXPECT_EQ(s.Pixel(50, 500), clWhite);
    EXPECT_EQ(s.BrushColor(), clBlack);
}

TEST(Surface, RectangleDrawsItsPenCentredOnTheOutline) {
    TSurfaceControl s;
    s.SetBrushStyle(TBrushStyle::Clear);
    s.PenColor = 0x00FFFF;
    s.PenWidth = 3;
    // The outline runs along columns 10 and 19. A pen of 3 adds one pixel on either side, so it
    // covers 9 to 11 and 18 to 20.
    s.Rectangle({10, 10, 20, 20});
    EXPECT_EQ(s.Pixel(9, 15), 0x00FFFFu);
    EXPECT_EQ(s.Pixel(11, 15), 0x00FFFFu);
    EXPECT_EQ(s.Pixel(12, 15), clWhite);
    EXPECT_EQ(s.Pixel(20, 15), 0x00FFFFu);
    EXPECT_EQ(s.Pixel(8, 15), clWhite);
}

TEST(Surface, TextUsesTheMetricTwinOfArial) {
    EXPECT_NE(FontFileFor("Arial", true, false).find("LiberationSans-Bold"), std::string::npos);
    TSurfaceControl s;
    s.Font.Name = "Arial";
    s.Font.Size = 20;
    s.Font.Style = fsBold;
    const TSize big = s.TextExtent("Enregistrer");
    s.Font.Size = 9;
    const TSize small = s.TextExtent("Enregistrer");
    EXPECT_GT(big.cx, small.cx);
    EXPECT_NEAR(big.cy, 31, 3); // a 20-point font at 96 dpi is a 27-pixel em
    s.Font.Color = clBlack;
    s.SetBrushStyle(TBrushStyle::Clear);
    s.TextOut(10, 10, "Écrit");
    int dark = 0;
    for (int y = 10; y < 10 + small.cy; ++y)
        for (int x = 10; x < 10 + small.cx; ++x)
            dark += s.Pixel(x, y) != clWhite;
    EXPECT_GT(dark, 10);
}
