// Where the 801x600 surface sits in a window or on a screen of any size: scaled to fit with its
// aspect kept, centred, with a neutral border around it; and the way back from a pointer
// position to the surface point under it.
#pragma once

namespace mz {

enum class TScaling {
    ssNearest, // a whole factor: every surface pixel becomes a square of screen pixels
    ssSmooth   // any other factor: interpolated, so lines keep an even weight
};

struct TViewport {
    // The part of the surface shown: all 801 columns, or the first 800 where only the spare
    // 801st column stops a whole factor (an 800x600 or 1600x1200 screen, as the screen modes
    // of old showed it).
    int SourceWidth = 0, SourceHeight = 0;
    // Where it is drawn in the window, in window pixels.
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TScaling Scaling = TScaling::ssNearest;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    // Whether the window point (x, y) is on the picture (not on the border).
    bool Contains(int x, int y) const {
        return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
    }
    // The surface point drawn at the window point (x, y). Points on the border map to the
    // nearest edge point of the surface.
    void ToSurface(int x, int y, int& sx, int& sy) const;
};

// The viewport of the surface in a window of windowWidth x windowHeight pixels.
TViewport FitSurface(int windowWidth, int windowHeight);

// The first size of the window: the surface's own size, or the largest size of the same aspect
// that fits a smaller display.
void FirstWindowSize(int displayWidth, int displayHeight, int& width, int& height);

} // namespace mz
