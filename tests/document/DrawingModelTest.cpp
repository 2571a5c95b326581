/*
 * Checks the life of a drawing in memory: it starts without object list and canvas, InitDrawing
 * gives it both, and FreeDrawing takes them away again. Blank canvases share their white pixels
 * until painted, and marks travel with the object that owns them.
 */
#include "document/Drawing.h"

#include <gtest/gtest.h>

using namespace mz;

TEST(DrawingModel, InitDrawingMakesAnEmptyDrawing) {
    TDrawing d;
    FreeDrawing(d); // never initialised: nothing to release, nothing reported
    EXPECT_FALSE(d.Objects.has_value());
    EXPECT_FALSE(d.Canvas.has_value());

    InitDrawing(d);
    EXPECT_EQ(d.SceneIndex, -1);
    EXPECT_EQ(d.PictureStyle, -1);
    ASSERT_TRUE(d.Objects.has_value());
    EXPECT_TRUE(d.Objects->empty());
    ASSERT_TRUE(d.Canvas.has_value());
    EXPECT_EQ(d.Canvas->Width(), 640);
    EXPECT_EQ(d.Canvas->Height(), 480);
    for (TColor p : d.Canvas->Pixels())
        ASSERT_EQ(p, clWhite);

    // A drawing made for a thumbnail has the same values.
    TDrawing blank = NewBlankDrawing();
    EXPECT_EQ(blank.SceneIndex, -1);
    EXPECT_EQ(blank.Canvas->Width(), 640);
}

// A blank canvas costs nothing until painted, and painting one never shows in another.
TEST(DrawingModel, BlankCanvasesAreSharedWhitePixelsUntilOneIsPainted) {
    TDrawing a = NewBlankDrawing(), b = NewBlankDrawing();
    EXPECT_TRUE(a.Canvas->SharesPixelsWith(*b.Canvas));
    a.Canvas->BrushColor = 0x0000FF;
    a.Canvas->FloodFill(10, 10, clWhite);
    a.Canvas->BrushColor = clWhite;
    EXPECT_EQ(a.Canvas->Pixel(639, 479), 0x0000FFu);
    // `b` was made before the painting and the other drawing after it, so this covers both a
    // canvas that was already sharing and the white pixels handed to new ones.
    for (const TDrawing& d : {b, NewBlankDrawing()}) {
        EXPECT_EQ(d.Canvas->Pixel(10, 10), clWhite);
        EXPECT_EQ(d.Canvas->Pixel(639, 479), clWhite);
        EXPECT_FALSE(d.Canvas->SharesPixelsWith(*a.Canvas));
    }
}

TEST(DrawingModel, RemovingAnObjectMovesTheOnesAboveItDownWithTheirFills) {
    TDrawing d;
    InitDrawing(d);
    for (int i = 0; i < 5; ++i) {
        TPlacedObject o;
        o.ObjectIndex = i;
        // The mark carries its object's original number, which the removal does not rewrite: once
        // object 2 is gone, position 2 holds object 3 and its mark still says 3.
        o.Fills.push_back({0xFF, 0xFFFFFF, i, 1, 2, 3, 4});
        d.Objects->push_back(std::move(o));
    }
    FreeFillList(&(*d.Objects)[2].Fills);
    d.Objects->erase(d.Objects->begin() + 2);
    ASSERT_EQ(d.Objects->size(), 4u);
    EXPECT_EQ((*d.Objects)[2].ObjectIndex, 3);
    EXPECT_EQ((*d.Objects)[3].ObjectIndex, 4);
    EXPECT_EQ((*d.Objects)[2].Fills.at(0).ObjectIndex, 3);
    FreeFillList(nullptr); // an absent list is left alone

    FreeDrawing(d);
    EXPECT_FALSE(d.Objects.has_value());
    EXPECT_FALSE(d.Canvas.has_value());
}
