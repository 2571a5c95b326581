#include "platform/Viewport.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

using namespace mz;

namespace {
struct TFitCase {
    int windowWidth, windowHeight;
    int left, top, width, height, sourceWidth;
    TScaling scaling;
};
} // namespace

// Where the surface lands on the screens and windows people have: whole factors are drawn
// crisp, the spare 801st column is left out when only it stops a whole factor, anything else
// is interpolated; the picture is centred with its aspect kept.
TEST(Viewport, TheSurfaceFitsEveryScreenCentredWithItsAspectKept) {
    const TFitCase cases[] = {
        {801, 600, 0, 0, 801, 600, 801, TScaling::ssNearest},       // the window's own size
        {800, 600, 0, 0, 800, 600, 800, TScaling::ssNearest},       // the old full-screen mode
        {1602, 1200, 0, 0, 1602, 1200, 801, TScaling::ssNearest},   // twice, every column
        {1600, 1200, 0, 0, 1600, 1200, 800, TScaling::ssNearest},   // twice, 800 columns
        {1920, 1200, 159, 0, 1602, 1200, 801, TScaling::ssNearest}, // twice, on a wide screen
        {3204, 2400, 0, 0, 3204, 2400, 801, TScaling::ssNearest},   // four times
        {1024, 768, 0, 0, 1024, 767, 801, TScaling::ssSmooth},      // width-bound
        {1366, 768, 170, 0, 1025, 768, 801, TScaling::ssSmooth},    // height-bound
        {1920, 1080, 239, 0, 1441, 1080, 801, TScaling::ssSmooth},  // height-bound
        {2560, 1440, 319, 0, 1922, 1440, 801, TScaling::ssSmooth},  // more than twice
        {1000, 1000, 0, 125, 1000, 749, 801, TScaling::ssSmooth},   // a square window
        {400, 300, 0, 0, 400, 299, 801, TScaling::ssSmooth},        // a window made small
    };
    for (const TFitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        const TViewport v = FitSurface(c.windowWidth, c.windowHeight);
        EXPECT_EQ(v.Left, c.left);
        EXPECT_EQ(v.Top, c.top);
        EXPECT_EQ(v.Width, c.width);
        EXPECT_EQ(v.Height, c.height);
        EXPECT_EQ(v.SourceWidth, c.sourceWidth);
        EXPECT_EQ(v.SourceHeight, SurfaceHeight);
        EXPECT_EQ(v.Scaling, c.scaling);
        EXPECT_LE(v.Left + v.Width, c.windowWidth);
        EXPECT_LE(v.Top + v.Height, c.windowHeight);
    }
    EXPECT_TRUE(FitSurface(0, 600).Empty());
}

// A click anywhere on the screen pixels where a surface pixel is drawn acts on that very
// pixel, in every column and row and at every scale from 1 up; the corners of the picture map
// to the corners of the surface.
TEST(Viewport, APointerOnTheScaledPictureMapsBackToThePixelDrawnThere) {
    const int sizes[][2] = {{801, 600},   {800, 600},   {1024, 768}, {1366, 768},
                            {1600, 1200}, {1920, 1080}, {2560, 1440}};
    // The window pixels of surface pixel i along a side of n surface pixels drawn on m.
    auto firstOf = [](int i, int n, int m) { return (i * m + n - 1) / n; };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        const TViewport v = FitSurface(size[0], size[1]);
        int x = 0, y = 0;
        for (int sx = 0; sx < v.SourceWidth; ++sx) {
            const int first = firstOf(sx, v.SourceWidth, v.Width);
            const int last = firstOf(sx + 1, v.SourceWidth, v.Width) - 1;
            ASSERT_LE(first, last);
            for (int wx : {first, last}) {
                v.ToSurface(v.Left + wx, v.Top, x, y);
                ASSERT_EQ(x, sx);
                ASSERT_EQ(y, 0);
            }
        }
        for (int sy = 0; sy < v.SourceHeight; ++sy) {
            const int first = firstOf(sy, v.SourceHeight, v.Height);
            const int last = firstOf(sy + 1, v.SourceHeight, v.Height) - 1;
            for (int wy : {first, last}) {
                v.ToSurface(v.Left, v.Top + wy, x, y);
                ASSERT_EQ(y, sy);
            }
        }
        v.ToSurface(v.Left + v.Width - 1, v.Top + v.Height - 1, x, y);
        EXPECT_EQ(x, v.SourceWidth - 1);
        EXPECT_EQ(y, SurfaceHeight - 1);
    }
}

// The border is not the picture; past the picture's edge the scale goes on (a drag held past
// the edge), so a point left of or above it maps to a negative coordinate, not to 0.
TEST(Viewport, TheBorderIsOutsideThePictureAndMapsPastItsEdge) {
    const TViewport v = FitSurface(1920, 1080); // picture from x = 239 to 1679
    EXPECT_FALSE(v.Contains(238, 500));
    EXPECT_TRUE(v.Contains(239, 500));
    EXPECT_TRUE(v.Contains(1679, 500));
    EXPECT_FALSE(v.Contains(1680, 500));
    int x = 0, y = 0;
    v.ToSurface(238, 500, x, y);
    EXPECT_EQ(x, -1);
    v.ToSurface(0, 1079, x, y);
    EXPECT_EQ(x, -133);
    EXPECT_EQ(y, 599);
    v.ToSurface(1919, 0, x, y);
    EXPECT_EQ(x, 800 + 133);
    EXPECT_EQ(y, 0);
}

TEST(Viewport, TheFirstWindowIsTheSurfaceSizeUnlessTheDisplayIsSmaller) {
    const int cases[][4] = {
        {1920, 1080, 801, 600}, {801, 600, 801, 600},  {800, 600, 800, 600},
        {640, 480, 640, 479},   {1024, 500, 667, 500}, {0, 0, 801, 600}, // size unknown
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        FirstWindowSize(c[0], c[1], w, h);
        EXPECT_EQ(w, c[2]) << c[0] << "x" << c[1];
        EXPECT_EQ(h, c[3]) << c[0] << "x" << c[1];
    }
}
