// The flood fill against the plainest fill there is (a pixel queue, one pixel at a time), on
// every scene picture of the resource tree and on pictures made to trip a span fill: combs
// and spirals that turn back on themselves, noise, one-pixel rows and columns, seeds on every
// edge.
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace mz;

namespace {

// Pixel by pixel: the meaning of a surface-mode fill, with nothing clever in it.
void ReferenceFill(Bitmap& b, int x, int y, TColor target) {
    if (!b.InBounds(x, y) || b.Pixel(x, y) != target || b.BrushColor == target) return;
    std::vector<std::pair<int, int>> stack{{x, y}};
    b.Row(y)[x] = b.BrushColor;
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        for (const auto& [nx, ny] : {std::pair{cx - 1, cy}, std::pair{cx + 1, cy},
                                     std::pair{cx, cy - 1}, std::pair{cx, cy + 1}})
            if (b.InBounds(nx, ny) && b.Row(ny)[nx] == target) {
                b.Row(ny)[nx] = b.BrushColor;
                stack.emplace_back(nx, ny);
            }
    }
}

// Fills a copy of `picture` from (x, y) both ways and reports the first pixel that differs.
void ExpectSameFill(const Bitmap& picture, int x, int y, TColor paint, const std::string& what) {
    const TColor target = picture.PixelOr(x, y, 0x123456);
    Bitmap fast = picture, slow = picture;
    fast.BrushColor = slow.BrushColor = paint;
    fast.FloodFill(x, y, target);
    ReferenceFill(slow, x, y, target);
    if (fast.SamePixels(slow)) return;
    for (int py = 0; py < picture.Height(); ++py)
        for (int px = 0; px < picture.Width(); ++px)
            if (fast.Pixel(px, py) != slow.Pixel(px, py)) {
                ADD_FAILURE() << what << ", seed (" << x << ", " << y << "): pixel (" << px << ", "
                              << py << ") is " << std::hex << fast.Pixel(px, py) << " instead of "
                              << slow.Pixel(px, py);
                return;
            }
}

// Seeds on a grid over the whole picture plus its four corners.
void ExpectSameFillsAcross(const Bitmap& picture, int step, const std::string& what) {
    const int w = picture.Width(), h = picture.Height();
    for (int y = 0; y < h; y += step)
        for (int x = 0; x < w; x += step)
            ExpectSameFill(picture, x, y, 0x0000FE, what);
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
        ExpectSameFill(picture, x, y, 0x0000FE, what);
}

// Black walls of one-pixel gaps and teeth: every span meets spans of the row it came from
// again further on, which is what a span fill gets wrong first.
Bitmap Comb(int w, int h) {
    Bitmap b(w, h);
    for (int x = 1; x < w; x += 2)
        for (int y = (x / 2) % 2 ? 1 : 0; y < h - ((x / 2) % 2 ? 0 : 1); ++y)
            b.SetPixel(x, y, clBlack);
    return b;
}

Bitmap Spiral(int size) {
    Bitmap b(size, size);
    int l = 0, t = 0, r = size - 1, bottom = size - 1;
    while (l + 2 <= r && t + 2 <= bottom) {
        for (int x = l; x <= r; ++x)
            b.SetPixel(x, t, clBlack);
        for (int y = t; y <= bottom; ++y)
            b.SetPixel(r, y, clBlack);
        for (int x = l; x <= r; ++x)
            b.SetPixel(x, bottom, clBlack);
        for (int y = t + 2; y <= bottom; ++y)
            b.SetPixel(l, y, clBlack);
        l += 2;
        t += 2;
        r -= 2;
        bottom -= 2;
        if (l <= r) b.SetPixel(l - 1, t, clBlack);
    }
    return b;
}

Bitmap Noise(int w, int h, int colours, unsigned seed) {
    std::mt19937 random(seed);
    const TColor palette[3] = {clWhite, clBlack, 0x00FF00};
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, palette[random() % colours]);
    return b;
}

} // namespace

TEST(FloodFill, MatchesThePixelByPixelFillOnPicturesMadeToTripIt) {
    const struct {
        const char* Name;
        Bitmap Picture;
        int Step;
    } cases[] = {
        {"comb 61x17", Comb(61, 17), 3},
        {"comb 64x64", Comb(64, 64), 5},
        {"spiral 41", Spiral(41), 2},
        {"noise of two colours", Noise(53, 37, 2, 1), 2},
        {"noise of three colours", Noise(40, 40, 3, 2), 2},
        {"noise, 70% white",
         [] {
             Bitmap b = Noise(90, 60, 2, 3);
             std::mt19937 random(4);
             for (TColor& c : b.Pixels())
                 if (random() % 10 < 4) c = clWhite;
             return b;
         }(),
         3},
        {"one row", Noise(77, 1, 2, 5), 1},
        {"one column", Noise(1, 77, 2, 6), 1},
        {"one pixel", Bitmap(1, 1), 1},
        {"plain 33x9", Bitmap(33, 9), 4},
    };
    for (const auto& c : cases)
        ExpectSameFillsAcross(c.Picture, c.Step, c.Name);
}

TEST(FloodFill, MatchesThePixelByPixelFillOnEverySceneInBothLooks) {
    namespace fs = std::filesystem;
    int pictures = 0;
    for (int scene = 1; scene <= 11; ++scene)
        for (const char* look : {"S_clr.bmp", "S_bin.bmp"}) {
            const fs::path path = fs::path(MZ_TEST_RES_DIR) / ("sc" + std::to_string(scene)) / look;
            if (!fs::exists(path)) continue;
            Bitmap picture;
            picture.LoadFromFile(path.string());
            ExpectSameFillsAcross(picture, 150, path.string());
            ++pictures;
        }
    if (pictures == 0) GTEST_SKIP() << "no resource tree at " << MZ_TEST_RES_DIR;
}

TEST(FloodFill, ChangesNothingWhenTheSeedIsOutsideOrTheBrushIsTheTarget) {
    const Bitmap picture = Comb(9, 9);
    for (const auto& [x, y] :
         {std::pair{-1, 0}, std::pair{0, -1}, std::pair{9, 0}, std::pair{0, 9}, std::pair{1, 0}}) {
        Bitmap b = picture;
        b.BrushColor = 0x0000FF;
        b.FloodFill(x, y, clWhite);
        EXPECT_TRUE(b.SamePixels(picture)) << x << ", " << y;
    }
    Bitmap same = picture; // white brush on a white area
    same.FloodFill(0, 0, clWhite);
    EXPECT_TRUE(same.SamePixels(picture));
}
