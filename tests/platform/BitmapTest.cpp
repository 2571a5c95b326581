#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <filesystem>
#include <functional>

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

// The shrink is quick (every source pixel added once, channels summed side by side, four rows
// at once where the processor has 256-bit instructions): it must give exactly the plain
// per-pixel average, whatever the sizes, the place of the rectangles and the colours,
// including rectangles reaching outside (the general path then), with those instructions and
// without.
class BitmapShrink : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { UseWideLanesInShrink(GetParam()); }
    void TearDown() override { UseWideLanesInShrink(true); }
};
INSTANTIATE_TEST_SUITE_P(Lanes, BitmapShrink, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

TEST_P(BitmapShrink, GivesExactlyThePlainAverage) {
    Bitmap src(801, 600);
    std::uint32_t seed = 12345;
    for (TColor& c : src.Pixels()) {
        seed = seed * 1664525u + 1013904223u;
        c = seed >> 8; // every channel value, including 0 and 255 side by side
    }
    for (int x = 100; x < 300; ++x) // a region of pure white and black, the worst for rounding
        for (int y = 0; y < 200; ++y)
            src.SetPixel(x, y, (x + y) % 3 ? clWhite : clBlack);
    struct TCase {
        TRect Dest, Source;
    };
    const TCase cases[] = {
        {{0, 0, 145, 95}, {0, 0, 640, 480}},  // the small thumbnail
        {{0, 0, 290, 190}, {0, 0, 640, 480}}, // the enlarged one
        {{3, 5, 64, 53}, {17, 9, 800, 600}},  // both placed away from the corner
        {{0, 0, 640, 1}, {0, 0, 640, 480}},   // one axis kept, the other a single row
        {{0, 0, 1, 1}, {0, 0, 801, 600}},     // everything into one pixel: too many to sum
        {{0, 0, 7, 480}, {1, 0, 641, 480}},   // rows kept
        {{0, 0, 46, 35}, {0, 0, 640, 480}},   // up to 196 pixels averaged in one, quickly
        // Columns not a multiple of four, up to the picture's last column and row.
        {{0, 0, 300, 200}, {170, 0, 801, 600}},
        {{0, 0, 640, 479}, {0, 0, 641, 480}}, // pixels of one source pixel beside others
        {{0, 0, 300, 6}, {0, 0, 640, 250}},   // two or three columns of 41 or 42 rows
        {{0, 0, 10, 8}, {0, 0, 160, 100}},    // up to 208 pixels, the largest counts
        {{0, 0, 300, 4}, {0, 0, 640, 250}},   // counts 16 bits cannot all divide: the plain way
    };
    for (const TCase& c : cases) {
        const Bitmap plain = mz::test::ShrinkByHand(src, c.Source, c.Dest.Width(), c.Dest.Height());
        // Each size shrunk again at once the other way, as a run that changed its choice would.
        for (const bool wide : {GetParam(), !GetParam()}) {
            UseWideLanesInShrink(wide);
            Bitmap quick(c.Dest.Right + 2, c.Dest.Bottom + 2);
            quick.CopyRect(c.Dest, src, c.Source);
            bool same = true;
            for (int y = 0; y < plain.Height() && same; ++y)
                for (int x = 0; x < plain.Width() && same; ++x)
                    same = quick.Pixel(c.Dest.Left + x, c.Dest.Top + y) == plain.Pixel(x, y);
            EXPECT_TRUE(same) << c.Dest.Width() << "x" << c.Dest.Height() << " wide " << wide;
            EXPECT_EQ(quick.Pixel(c.Dest.Right, c.Dest.Bottom), clWhite); // nothing beyond
        }
    }
    UseWideLanesInShrink(GetParam());
    // Both thumbnail sizes at once, the half-size one from the other's sums; and sizes that
    // are not halves, made apart.
    for (const auto& [w, h, hw, hh] :
         {std::tuple{290, 190, 145, 95}, std::tuple{291, 190, 145, 95}}) {
        Bitmap full(w, h), half(hw, hh);
        ShrinkTwoSizes(src, {17, 9, 800, 600}, full, half);
        EXPECT_TRUE(full.SamePixels(mz::test::ShrinkByHand(src, {17, 9, 800, 600}, w, h))) << w;
        EXPECT_TRUE(half.SamePixels(mz::test::ShrinkByHand(src, {17, 9, 800, 600}, hw, hh))) << w;
    }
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

// The program reads the plain BMP files (24 bits, no compression) itself: exactly as SDL does,
// rows stored from the bottom or from the top, padded or not, with bytes between the header
// and the pixels.
// Read from memory, and from files (decoded a few rows at a time, into a new bitmap or into the
// pixels a bitmap owns already), as SDL reads them.
TEST(Bitmap, PlainBmpFilesReadAsSdlReadsThem) {
    test::TTempDir dir;
    Bitmap reused(700, 300); // room for every picture below: read into in place
    const auto throughSdl = [](const std::vector<std::uint8_t>& bytes) {
        SDL_Surface* loaded =
            SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XBGR8888, 0);
        Bitmap b(conv->w, conv->h);
        for (int y = 0; y < conv->h; ++y)
            for (int x = 0; x < conv->w; ++x)
                b.SetPixel(
                    x, y,
                    reinterpret_cast<const TColor*>(static_cast<const std::uint8_t*>(conv->pixels) +
                                                    y * conv->pitch)[x]);
        SDL_FreeSurface(conv);
        SDL_FreeSurface(loaded);
        return b;
    };
    const auto put32 = [](std::vector<std::uint8_t>& v, size_t at, std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
    };
    std::uint32_t seed = 99;
    // 301x200 takes several reads of whole rows.
    for (const auto& [w, h] :
         {std::pair{1, 1}, {2, 3}, {3, 2}, {5, 4}, {9, 3}, {640, 2}, {301, 200}}) {
        Bitmap b(w, h);
        for (TColor& c : b.Pixels()) {
            seed = seed * 1664525u + 1013904223u;
            c = seed >> 8;
        }
        const std::vector<std::uint8_t> bottomUp = b.SaveToBmpBytes();
        // The same rows from the top, the height negative.
        std::vector<std::uint8_t> topDown = bottomUp;
        const size_t row = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(topDown.data() + 54 + y * row, bottomUp.data() + 54 + (h - 1 - y) * row,
                        row);
        put32(topDown, 22, static_cast<std::uint32_t>(-h));
        // Seven bytes between the header and the pixels.
        std::vector<std::uint8_t> gap = bottomUp;
        gap.insert(gap.begin() + 54, 7, 0xAB);
        put32(gap, 10, 54 + 7);
        put32(gap, 2, static_cast<std::uint32_t>(gap.size()));
        for (const auto& [what, bytes] :
             {std::pair{"bottom up", bottomUp}, {"top down", topDown}, {"gap", gap}}) {
            Bitmap read;
            read.LoadFromBmpBytes(bytes, "b.bmp");
            EXPECT_TRUE(read.SamePixels(throughSdl(bytes))) << w << "x" << h << ", " << what;
            EXPECT_TRUE(read.SamePixels(b)) << w << "x" << h << ", " << what;
            test::WriteFileBytes(dir / "b.bmp", std::string(bytes.begin(), bytes.end()));
            Bitmap fresh;
            fresh.LoadFromFile(dir / "b.bmp");
            EXPECT_TRUE(fresh.SamePixels(b)) << w << "x" << h << ", " << what << ", file";
            const TColor* place = reused.Pixels().data();
            reused.LoadFromFile(dir / "b.bmp");
            EXPECT_TRUE(reused.SamePixels(b)) << w << "x" << h << ", " << what << ", reused";
            EXPECT_EQ(reused.Pixels().data(), place) << w << "x" << h << ", " << what;
        }
    }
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

// Copies share their pixels: each way of writing, applied to a copy, changes the copy alone.
TEST(Bitmap, CopiesSharePixelsUntilOneOfThemIsWritten) {
    Bitmap original(8, 6);
    original.Fill(0x0000FF);
    original.SetPixel(0, 0, 0x00FF00); // not symmetric, so that the mirror changes it
    const TPixels before = original.Pixels();
    Bitmap blue(2, 2);
    blue.Fill(0xFF0000);
    const struct {
        const char* What;
        std::function<void(Bitmap&)> Write;
    } writers[] = {
        {"SetPixel", [](Bitmap& b) { b.SetPixel(1, 1, 0xFF0000); }},
        {"Row", [](Bitmap& b) { b.Row(2)[3] = 0xFF0000; }},
        {"Pixels", [](Bitmap& b) { b.Pixels()[5] = 0xFF0000; }},
        {"Fill", [](Bitmap& b) { b.Fill(0xFF0000); }},
        {"FillRect",
         [](Bitmap& b) {
             b.FillRect({1, 1, 3, 3}, 0xFF0000);
         }},
        {"FrameRect",
         [](Bitmap& b) {
             b.FrameRect({0, 0, 8, 6});
         }},
        {"Draw", [&](Bitmap& b) { b.Draw(2, 2, blue); }},
        {"StretchDraw",
         [&](Bitmap& b) {
             b.StretchDraw({0, 0, 4, 4}, blue);
         }},
        {"CopyRect",
         [&](Bitmap& b) {
             b.CopyRect({0, 0, 2, 2}, blue, {0, 0, 2, 2});
         }},
        {"FloodFill",
         [](Bitmap& b) {
             b.BrushColor = 0xFF0000;
             b.FloodFill(4, 4, 0x0000FF);
         }},
        {"MirrorHorizontally", [](Bitmap& b) { b.MirrorHorizontally(); }},
        {"SetSize", [](Bitmap& b) { b.SetSize(9, 6); }},
    };
    // The same from pixels kept elsewhere, read-only (a mapped file): a write through to them
    // would end the test with SIGSEGV.
    const size_t bytes = before.size() * sizeof(TColor);
    void* page = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    std::memcpy(page, before.data(), bytes);
    ASSERT_EQ(::mprotect(page, bytes, PROT_READ), 0);
    Bitmap borrowed;
    borrowed.Borrow(std::shared_ptr<const TColor>(
                        static_cast<const TColor*>(page),
                        [bytes](const TColor* p) { ::munmap(const_cast<TColor*>(p), bytes); }),
                    8, 6);
    for (const Bitmap* source : {&original, &borrowed})
        for (const auto& w : writers) {
            Bitmap copy = *source;
            ASSERT_TRUE(copy.SharesPixelsWith(*source)) << w.What;
            w.Write(copy);
            EXPECT_FALSE(copy.SharesPixelsWith(*source)) << w.What;
            EXPECT_FALSE(copy.Borrowed()) << w.What;
            EXPECT_NE(copy.Pixels(), before) << w.What;
            EXPECT_EQ(source->Pixels(), before) << w.What << " wrote through to the original";
        }
    EXPECT_TRUE(borrowed.Borrowed());
    EXPECT_EQ(borrowed.Pixel(0, 0), 0x00FF00u);

    // A fill that paints nothing leaves the pixels shared.
    Bitmap copy = original;
    copy.BrushColor = 0xFF0000;
    copy.FloodFill(4, 4, 0x00FF00); // the seed shows another colour
    copy.FloodFill(-1, 4, 0x0000FF);
    copy.FloodFill(8, 0, 0x0000FF);
    copy.BrushColor = 0x0000FF;
    copy.FloodFill(4, 4, 0x0000FF); // the brush is the area's colour
    EXPECT_TRUE(copy.SharesPixelsWith(original));
}

// Pixels copied in go into those the bitmap owns when nothing shares them and they have room,
// never through a sharer.
TEST(Bitmap, PixelsCopiedInReuseOnlyPixelsOfItsOwn) {
    Bitmap into(4, 4), small(3, 2), other(2, 2);
    small.Fill(0x112233);
    other.Fill(0x445566);
    const TColor* own = into.Pixels().data();
    into.CopyPixelsFrom(small);
    EXPECT_EQ(into.Pixels().data(), own);
    EXPECT_TRUE(into.SamePixels(small));
    EXPECT_FALSE(into.SharesPixelsWith(small));
    const Bitmap sharer = into;
    into.CopyPixelsFrom(other);
    EXPECT_TRUE(into.SamePixels(other));
    EXPECT_TRUE(sharer.SamePixels(small));
    into.CopyPixelsFrom(into);
    EXPECT_TRUE(into.SamePixels(other));
}
