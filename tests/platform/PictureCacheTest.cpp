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

// A picture the program has just written is read back with no decoding, while the file stays
// as written; what the file could not hold, or a file that is not there, keeps nothing.
TEST(PictureCache, APictureJustWrittenIsReadBackWithoutDecoding) {
    ClearPictureCache();
    TTempDir dir;
    const std::string path = dir / "w.bmp";
    const Bitmap written = Solid(6, 3, 0x123456);
    written.SaveToFile(path);
    KeepWrittenPicture(path, written);
    EXPECT_TRUE(CachedPicture(path).SharesPixelsWith(written));

    Solid(6, 3, 0x654321).SaveToFile(path); // replaced since
    EXPECT_EQ(CachedPicture(path).Pixel(0, 0), 0x654321u);

    Bitmap wide = Solid(6, 3, 0x123456);
    wide.Pixels()[0] = 0xFF123456; // a byte no BMP file of the program holds
    wide.SaveToFile(path);
    KeepWrittenPicture(path, wide);
    EXPECT_FALSE(CachedPicture(path).SharesPixelsWith(wide));
    EXPECT_EQ(CachedPicture(path).Pixel(0, 0), 0x123456u);

    KeepWrittenPicture(dir / "none.bmp", written);
    EXPECT_EQ(PictureCacheSize(), 6u * 3 * 4); // only w.bmp, as decoded
    ClearPictureCache();
}

// A picture read once shares what the cache holds, and is otherwise decoded into the reader's
// own pixels (a sharer of them left as it was) without being kept.
TEST(PictureCache, APictureReadOnceIsTakenFromTheCacheButNeverKeptInIt) {
    ClearPictureCache();
    TTempDir dir;
    const std::string path = dir / "c.bmp";
    Solid(6, 3, 0x123456).SaveToFile(path);
    Bitmap into(8, 8);
    const TColor* own = into.Pixels().data();
    TPictureReadLog log;
    ReadPictureOnce(into, path, &log);
    EXPECT_EQ(into.Pixels().data(), own);
    EXPECT_TRUE(into.SamePixels(Solid(6, 3, 0x123456)));
    EXPECT_EQ(PictureCacheSize(), 0u);
    ASSERT_EQ(log.Files().size(), 1u);
    EXPECT_EQ(log.Files()[0].Identity, FileIdentityOf(path));

    const Bitmap sharer = into; // the next read must not write through it
    Solid(6, 3, 0x654321).SaveToFile(path);
    ReadPictureOnce(into, path);
    EXPECT_EQ(into.Pixel(0, 0), 0x654321u);
    EXPECT_EQ(sharer.Pixel(0, 0), 0x123456u);

    const Bitmap cached = CachedPicture(path);
    ReadPictureOnce(into, path);
    EXPECT_TRUE(into.SharesPixelsWith(cached));
    ClearPictureCache();
}

TEST(PictureCache, AReadLogNotesEachPictureOnceAsItWasHandedOut) {
    ClearPictureCache();
    TTempDir dir;
    Solid(2, 2, 0x0000FF).SaveToFile(dir / "a.bmp");
    Solid(3, 3, 0x00FF00).SaveToFile(dir / "b.bmp");
    CachedPicture(dir / "a.bmp"); // with no log: noted nowhere
    TPictureReadLog outer, other;
    CachedPicture(dir / "a.bmp", &outer); // from the cache: noted all the same
    CachedPicture(dir / "b.bmp", &other);
    ASSERT_EQ(other.Files().size(), 1u);
    EXPECT_EQ(other.Files()[0].Path, dir / "b.bmp");
    CachedPicture(dir / "a.bmp", &outer);
    ASSERT_EQ(outer.Files().size(), 1u);
    EXPECT_EQ(outer.Files()[0].Path, dir / "a.bmp");
    EXPECT_EQ(outer.Files()[0].Identity, FileIdentityOf(dir / "a.bmp"));
    EXPECT_TRUE(StillAsSeen(outer.Files()));

    // Replaced by a new file under its name, or removed: either is seen.
    const std::vector<TFileSeen> seen = outer.Files();
    Solid(2, 2, 0xFF0000).SaveToFile(dir / "a.bmp");
    EXPECT_FALSE(StillAsSeen(seen));
    const std::vector<TFileSeen> replaced = {{dir / "a.bmp", FileIdentityOf(dir / "a.bmp")}};
    EXPECT_TRUE(StillAsSeen(replaced));
    std::filesystem::remove(dir / "a.bmp");
    EXPECT_FALSE(StillAsSeen(replaced));
    EXPECT_FALSE(FileIdentityOf(dir / "a.bmp").Exists);
    ClearPictureCache();
}

TEST(PictureCache, KeepsNoMoreDecodedBytesThanItsBoundAndNoPictureDangles) {
    ClearPictureCache();
    TTempDir dir;
    // Each 1024x1024 picture decodes to 4 MiB: twenty of them pass the bound.
    constexpr int Side = 1024, Count = 20;
    static_assert(Count * std::size_t{Side} * Side * sizeof(TColor) > PictureCacheBytes);
    std::vector<Bitmap> handedOut;
    for (int i = 0; i < Count; ++i) {
        const std::string path = dir / ("p" + std::to_string(i) + ".bmp");
        Solid(Side, Side, static_cast<TColor>(i)).SaveToFile(path);
        handedOut.push_back(CachedPicture(path));
        EXPECT_LE(PictureCacheSize(), PictureCacheBytes) << "after picture " << i;
        EXPECT_GT(PictureCacheSize(), 0u) << "the newest picture is kept";
    }
    // Whatever the cache forgot on the way, what it handed out is whole.
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(handedOut[static_cast<size_t>(i)].Pixel(Side - 1, Side - 1),
                  static_cast<TColor>(i));

    // A picture of a file read again after a change is counted once.
    ClearPictureCache();
    const std::string again = dir / "again.bmp";
    Solid(8, 8, 1).SaveToFile(again);
    CachedPicture(again);
    Solid(16, 16, 2).SaveToFile(again);
    EXPECT_EQ(CachedPicture(again).Pixel(15, 15), 2u);
    EXPECT_EQ(PictureCacheSize(), 16u * 16u * sizeof(TColor));
    ClearPictureCache();
    EXPECT_EQ(PictureCacheSize(), 0u);
}
