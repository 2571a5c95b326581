/*
 * Checks that pictures loaded from one file share their pixels until one is painted, and that a
 * read log records which files were handed out and in what state. The cache outlives a single
 * test, so each test clears it first, to start from a known state, and again at the end.
 */
#include "platform/PictureCache.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mz;
using mz::test::TTempDir;

namespace {
Bitmap Solid(int w, int h, TColor c) {
    Bitmap b(w, h);
    b.Fill(c);
    return b;
}
} // namespace

TEST(PictureCache, PicturesOfOneFileShareThePixelsAndKeepTheirOwnSettings) {
    ClearPictureCache();
    TTempDir dir;
    Solid(5, 4, 0x0000FF).SaveToFile(dir / "p.bmp");
    Bitmap a, b;
    // Set before the load, to show that loading replaces the pixels but not these settings.
    a.Transparent = true;
    a.BrushColor = 0x00FF00;
    LoadPictureCached(a, dir / "p.bmp");
    LoadPictureCached(b, dir / "p.bmp");
    EXPECT_TRUE(a.SharesPixelsWith(b));
    EXPECT_TRUE(a.SharesPixelsWith(CachedPicture(dir / "p.bmp")));
    EXPECT_TRUE(a.Transparent);
    EXPECT_EQ(a.BrushColor, 0x00FF00u);
    EXPECT_FALSE(b.Transparent);

    // Painting one leaves the others and the cache as the file is.
    a.FloodFill(0, 0, 0x0000FF);
    // The fill took a's own brush colour over the uniform picture, so a now has pixels of its own.
    EXPECT_EQ(a.Pixel(2, 2), 0x00FF00u);
    EXPECT_EQ(b.Pixel(2, 2), 0x0000FFu);
    EXPECT_EQ(CachedPicture(dir / "p.bmp").Pixel(2, 2), 0x0000FFu);
    ClearPictureCache();
}

TEST(PictureCache, AReadLogNotesEachPictureOnceAsItWasHandedOut) {
    ClearPictureCache();
    TTempDir dir;
    Solid(2, 2, 0x0000FF).SaveToFile(dir / "a.bmp");
    Solid(3, 3, 0x00FF00).SaveToFile(dir / "b.bmp");
    CachedPicture(dir / "a.bmp"); // before the log: not noted
    TPictureReadLog outer;
    CachedPicture(dir / "a.bmp"); // from the cache: noted all the same
    {
        TPictureReadLog inner;
        CachedPicture(dir / "b.bmp");
        ASSERT_EQ(inner.Files().size(), 1u);
        EXPECT_EQ(inner.Files()[0].Path, dir / "b.bmp");
    }
    CachedPicture(dir / "a.bmp");
    // The picture read under the inner log is not noted here, and the second read of a.bmp adds no
    // entry.
    ASSERT_EQ(outer.Files().size(), 1u);
    EXPECT_EQ(outer.Files()[0].Path, dir / "a.bmp");
    EXPECT_EQ(outer.Files()[0].Identity, FileIdentityOf(dir / "a.bmp"));
    EXPECT_TRUE(StillAsSeen(outer.Files()));

    // Replaced by a new file under its name, or removed: either is seen.
    const std::vector<TFileSeen> seen = outer.Files();
    // Same name and dimensions as before, so the path alone cannot reveal the change.
    Solid(2, 2, 0xFF0000).SaveToFile(dir / "a.bmp");
    EXPECT_FALSE(StillAsSeen(seen));
    const std::vector<TFileSeen> replaced = {{dir / "a.bmp", FileIdentityOf(dir / "a.bmp")}};
    EXPECT_TRUE(StillAsSeen(replaced));
    std::filesystem::remove(dir / "a.bmp");
    EXPECT_FALSE(StillAsSeen(replaced));
    EXPECT_FALSE(FileIdentityOf(dir / "a.bmp").Exists);
    ClearPictureCache();
}
