// Stand-in pictures for sources not drawn yet, so that the program always has a complete
// resource tree. They meet every rule the real pictures meet.
#include "tools/art/Provisional.h"

#include "tools/art/Render.h"

#include <cmath>

namespace mz::art {

namespace {
// Tests each pixel's distance from the centre, so edges are hard and no blended colours appear.
// With r 45 and outline 3, pixels up to 42 away take the fill and those beyond 42 up to 45 turn
// black. Parts outside the bitmap are skipped.
void Disc(Bitmap& b, int cx, int cy, int r, TColor fill, int outline) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            if (!b.InBounds(x, y)) continue;
            const double d = std::hypot(x - cx, y - cy);
            if (d <= r - outline)
                b.SetPixel(x, y, fill);
            else if (d <= r)
                b.SetPixel(x, y, clBlack);
        }
}
// Paints the whole rectangle black, then the fill inset by `outline` on each side; the black left
// showing is the border.
void Box(Bitmap& b, TRect r, TColor fill, int outline) {
    b.FillRect(r, clBlack);
    b.FillRect({r.Left + outline, r.Top + outline, r.Right - outline, r.Bottom - outline}, fill);
}
const TColor Colours[] = {0x3bd9ff, 0x5acf7c, 0xffd38f, 0x4f8bc9, 0xb07cff, 0x7f7fff,
                          0x99ccff, 0xcfa0ff, 0x60c0ff, 0xa0e0a0, 0xff9f6f, 0x6f9fff};
} // namespace

Bitmap ProvisionalScene(int scene) {
    Bitmap b(640, 480);
    b.Fill(0xffd38f);                                     // sky
    b.FillRect({0, 300, 640, 480}, 0x5acf7c);             // ground
    b.FillRect({0, 298, 640, 302}, clBlack);              // horizon
    // Scenes 1 and 11 both put the sun at x 120; the box colour below still tells them apart.
    Disc(b, 80 + 40 * (scene % 10), 90, 45, 0x3bd9ff, 3); // sun
    Box(b, {420, 200, 580, 302}, Colours[scene % 12], 3);
    return b;
}

Bitmap ProvisionalObject(int scene, int object) {
    // Sizes run from 70 (object 8) to 140 (object 7).
    const int size = 70 + 10 * (object % 8);
    Bitmap b(size, size);
    b.Fill(KeyColour);
    // The radius stops 3 short of half the size, so key colour is left all round the disc.
    Disc(b, size / 2, size / 2, size / 2 - 3, Colours[(scene + object) % 12], 3);
    Disc(b, size / 2, size / 2, size / 5, clWhite, 3);
    return b;
}

Bitmap ProvisionalInterface(const std::string& name, int width, int height) {
    Bitmap b(width, height);
    if (name == "interf") {
        b.Fill(0xd9b48c);
        // These rectangles are fixed and do not follow `width` and `height`.
        b.FillRect({0, 0, 640, 480}, KeyColour);
        b.FillRect({49, 499, 152, 577}, clWhite);
        b.FillRect({219, 499, 322, 577}, clWhite);
        return b;
    }
    if (name == "palette_coloriage") {
        // Sixteen swatches on black, each exactly on its band and row of the screen.
        static const int bands[8][2] = {{35, 72},   {90, 116},  {126, 159}, {170, 205},
                                        {213, 248}, {257, 292}, {302, 336}, {345, 381}};
        static const TColor colours[16] = {
            0x00FF00, 0xFFFF00, 0xFF00FF, 0xCCCCCC, 0x00FFFF, 0x0000FF, 0xFF0000, 0xFFFFFF,
            0x006600, 0x660000, 0x660066, 0x666666, 0x006666, 0x000066, 0x666600, 0x99CCFF};
        b.Fill(clBlack);
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 8; ++i)
                b.FillRect({bands[i][0] - 30, (row ? 544 : 501) - 496, bands[i][1] - 30 + 1,
                            (row ? 579 : 536) - 496 + 1},
                           colours[row * 8 + i]);
        return b;
    }
    // Matches only names that begin with "T_", not those holding it further on.
    if (name.rfind("T_", 0) == 0) {
        b.Fill(0x8fe8ff);
        b.FrameRect({0, 0, width, height});
        return b;
    }
    b.Fill(0xd9b48c); // the toolbar's own colour at (0, 0): see-through once prepared
    // The inset of 2 keeps the corner pixel in the background colour. Names of equal length get
    // the same fill.
    Box(b, {2, 2, width - 2, height - 2}, Colours[name.size() % 12], 2);
    return b;
}

} // namespace mz::art
