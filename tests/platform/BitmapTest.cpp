#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mz;
using mz::test::BitmapFromRows;

namespace {
const std::vector<std::pair<char, TColor>> Legend = {
    {'.', clWhite}, {'#', clBlack}, {'r', 0x0000FF}, {'g', 0x00FF00}, {'b', 0xFF0000}};

std::vector<std::string> Rows(const Bitmap& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            char c = '?';
            for (auto [ch, colour] : Legend)
                if (colour == b.Pixel(x, y)) c = ch;
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}
} // namespace

TEST(Bitmap, NewBitmapIsWhiteWithAWhiteSolidBrush) {
    Bitmap b(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b.Pixel(x, y), clWhite);
    EXPECT_EQ(b.BrushColor, clWhite);
    b.SetPixel(0, 0, clBlack);
    b.SetSize(4, 3); // growing keeps what fits and adds white
    EXPECT_EQ(b.Pixel(0, 0), clBlack);
    EXPECT_EQ(b.Pixel(3, 2), clWhite);
    EXPECT_THROW(b.Pixel(4, 0), EPlatformError);
}

TEST(Bitmap, FloodFillPaintsTheFourConnectedAreaOfExactlyTheTargetColour) {
    Bitmap b = BitmapFromRows({"..#..", "..#..", "##.##", "..r..", "....."}, Legend);
    b.BrushColor = 0x00FF00;
    b.FloodFill(0, 0, clWhite);
    // Diagonal neighbours do not connect, and another colour is a wall too.
    EXPECT_EQ(Rows(b), (std::vector<std::string>{"gg#..", "gg#..", "##.##", "..r..", "....."}));

    b.FloodFill(3, 0, clBlack); // the seed has another colour: nothing happens
    EXPECT_EQ(b.Pixel(3, 0), clWhite);
    b.FloodFill(-1, 0, clWhite); // outside: nothing happens
    b.FloodFill(2, 3, 0x0000FF);
    EXPECT_EQ(b.Pixel(2, 3), 0x00FF00u);
}

TEST(Bitmap, FloodFillCoversAHugeWindingRegionWithoutRecursion) {
    // A serpentine corridor of about a million pixels would overflow any recursive fill.
    Bitmap b(1000, 1000);
    for (int y = 1; y < 1000; y += 2)
        for (int x = 0; x < 1000; ++x)
            if ((y / 2) % 2 == 0 ? x != 999 : x != 0) b.SetPixel(x, y, clBlack);
    b.BrushColor = 0x0000FF;
    b.FloodFill(0, 0, clWhite);
    EXPECT_EQ(b.Pixel(500, 998), 0x0000FFu);
    EXPECT_EQ(b.Pixel(999, 1), 0x0000FFu);
    for (TColor p : b.Pixels())
        ASSERT_NE(p, clWhite);
}

TEST(Bitmap, DrawLeavesOutTheTransparentColourFixedOrAutomatic) {
    Bitmap src = BitmapFromRows({"rb", "gr"}, Legend);
    struct Case {
        bool transparent;
        TTransparentMode mode;
        TColor fixed;
        std::vector<std::string> expected;
    } cases[] = {
        {false, TTransparentMode::Auto, 0, {"....", ".rb.", ".gr.", "...."}},
        // automatic: the bottom-left pixel's colour (green) is left out
        {true, TTransparentMode::Auto, 0, {"....", ".rb.", "..r.", "...."}},
        {true, TTransparentMode::Fixed, 0x0000FF, {"....", "..b.", ".g..", "...."}},
    };
    for (const Case& c : cases) {
        src.Transparent = c.transparent;
        src.TransparentMode = c.mode;
        src.TransparentColorValue = c.fixed;
        Bitmap dest(4, 4);
        dest.Draw(1, 1, src);
        EXPECT_EQ(Rows(dest), c.expected);
    }
    Bitmap dest(2, 2);
    dest.Draw(-1, 1, src); // partly outside: clipped, never out of bounds
    EXPECT_EQ(Rows(dest), (std::vector<std::string>{"..", "b."}));
}

TEST(Bitmap, ScaledCopiesAverageWhenShrinkingAndRepeatWhenEnlarging) {
    Bitmap src = BitmapFromRows({"#.", ".#"}, Legend);
    Bitmap one(1, 1);
    one.CopyRect({0, 0, 1, 1}, src, {0, 0, 2, 2});
    EXPECT_EQ(one.Pixel(0, 0), 0x808080u); // two black and two white pixels, averaged

    Bitmap big(4, 4);
    big.CopyRect({0, 0, 4, 4}, src, {0, 0, 2, 2});
    EXPECT_EQ(Rows(big), (std::vector<std::string>{"##..", "##..", "..##", "..##"}));

    Bitmap part(3, 3);
    part.CopyRect({1, 1, 3, 2}, src, {0, 1, 2, 2}); // unscaled rectangle copy
    EXPECT_EQ(Rows(part), (std::vector<std::string>{"...", "..#", "..."}));

    Bitmap stretched(4, 2);
    src.Transparent = true;
    src.SetTransparentColor(clWhite);
    stretched.Fill(0x0000FF);
    stretched.StretchDraw({0, 0, 4, 2}, src);
    EXPECT_EQ(Rows(stretched), (std::vector<std::string>{"##rr", "rr##"}));
}

TEST(Bitmap, FrameRectDrawsOnePixelInTheBrushColour) {
    Bitmap b(4, 4);
    b.BrushColor = clBlack;
    b.FrameRect({0, 0, 3, 4});
    EXPECT_EQ(Rows(b), (std::vector<std::string>{"###.", "#.#.", "#.#.", "###."}));
}

TEST(Bitmap, BmpFilesRoundTripExactly) {
    test::TTempDir dir;
    // Odd widths exercise the row padding of the file.
    for (int w : {1, 2, 3, 5, 640}) {
        Bitmap b(w, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x)
                b.SetPixel(x, y, static_cast<TColor>(x * 7919 + y * 104729) & 0xFFFFFF);
        b.SaveToFile(dir / "b.bmp");
        Bitmap back;
        back.LoadFromFile(dir / "b.bmp");
        EXPECT_TRUE(back.SamePixels(b)) << "width " << w;
    }
    Bitmap missing;
    try {
        missing.LoadFromFile(dir / "nope.bmp");
        FAIL();
    } catch (const EPlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir le fichier " + (dir / "nope.bmp"));
    }
    test::WriteFileBytes(dir / "junk.bmp", "BM this is not a picture");
    EXPECT_THROW(missing.LoadFromFile(dir / "junk.bmp"), EPlatformError);
    EXPECT_THROW(Bitmap(2, 2).SaveToFile(dir / "no/such/folder.bmp"), EPlatformError);
}

TEST(Bitmap, MirrorSwapsColumns) {
    Bitmap b = BitmapFromRows({"rgb.#"}, Legend);
    b.MirrorHorizontally();
    EXPECT_EQ(Rows(b), (std::vector<std::string>{"#.bgr"}));
}

TEST(Bitmap, APictureIsSavedBesideAndRenamedNeverThroughALink) {
    // The print screen's scratch picture sits in a folder others may write: a link left at its
    // name must be replaced, its target left as it was.
    test::TTempDir dir;
    test::WriteFileBytes(dir / "precious", "someone else's file");
    std::filesystem::create_symlink(dir / "precious", dir / "temp.bmp");
    const Bitmap page = BitmapFromRows({"r.", ".b"}, Legend);
    page.SaveToFile(dir / "temp.bmp");
    EXPECT_EQ(test::ReadFileBytes(dir / "precious"), "someone else's file");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "temp.bmp"));
    Bitmap back;
    back.LoadFromFile(dir / "temp.bmp");
    EXPECT_TRUE(back.SamePixels(page));
}
