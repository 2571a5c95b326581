#include "platform/Viewport.h"

#include "platform/SurfaceSize.h"

#include <algorithm>

namespace mz {

namespace {
// Division that rounds toward minus infinity, so a point left of or above the picture maps to
// a negative surface coordinate and not to 0.
int FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return static_cast<int>(q * b > a ? q - 1 : q);
}
} // namespace

void TViewport::ToSurface(int x, int y, int& sx, int& sy) const {
    if (Empty()) {
        sx = x, sy = y;
        return;
    }
    // The surface pixel whose scaled square holds the point: the inverse of the nearest
    // scaling, and the pixel a smooth scaling centres there.
    sx = FloorDiv(static_cast<long long>(x - Left) * SourceWidth, Width);
    sy = FloorDiv(static_cast<long long>(y - Top) * SourceHeight, Height);
}

TViewport FitSurface(int windowWidth, int windowHeight) {
    TViewport v;
    if (windowWidth <= 0 || windowHeight <= 0) return v;
    v.SourceWidth = SurfaceWidth;
    v.SourceHeight = SurfaceHeight;
    const int whole = std::min(windowWidth / SurfaceWidth, windowHeight / SurfaceHeight);
    const int wholeWithout801st =
        std::min(windowWidth / (SurfaceWidth - 1), windowHeight / SurfaceHeight);
    // Aspect kept: the picture spans the whole width or the whole height of the window.
    if (static_cast<long long>(windowWidth) * SurfaceHeight <=
        static_cast<long long>(windowHeight) * SurfaceWidth) {
        v.Width = windowWidth;
        v.Height =
            static_cast<int>(static_cast<long long>(windowWidth) * SurfaceHeight / SurfaceWidth);
    } else {
        v.Height = windowHeight;
        v.Width =
            static_cast<int>(static_cast<long long>(windowHeight) * SurfaceWidth / SurfaceHeight);
    }
    v.Scaling = TScaling::ssSmooth;
    if (whole >= 1 && v.Width == whole * SurfaceWidth && v.Height == whole * SurfaceHeight) {
        v.Scaling = TScaling::ssNearest;
    } else if (wholeWithout801st >= 1 && wholeWithout801st * SurfaceWidth > windowWidth) {
        // Only the spare last column keeps the picture from a whole factor: leave it out.
        v.SourceWidth = SurfaceWidth - 1;
        v.Width = wholeWithout801st * v.SourceWidth;
        v.Height = wholeWithout801st * SurfaceHeight;
        v.Scaling = TScaling::ssNearest;
    }
    v.Left = (windowWidth - v.Width) / 2;
    v.Top = (windowHeight - v.Height) / 2;
    return v;
}

void FirstWindowSize(int displayWidth, int displayHeight, int& width, int& height) {
    width = SurfaceWidth, height = SurfaceHeight;
    if (displayWidth <= 0 || displayHeight <= 0) return; // size unknown: the surface's own
    if (displayWidth >= width && displayHeight >= height) return;
    const TViewport fit = FitSurface(displayWidth, displayHeight);
    width = fit.Width, height = fit.Height;
}

} // namespace mz
