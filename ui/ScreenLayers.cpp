/*
 * Draws a screen region in layers and keeps the interface pictures in a form that is cheap to lay
 * down again. Take turns a surface marked with SeeThrough into two matching things: a copy over
 * white and, per row, the runs of picture pixels. ComposeScreenRegion fills the region from the
 * canvas and the white copy, draws the objects through DrawClipped, then has PaintOver put the
 * runs back where canvas or objects may hide them. Take must have run first with a surface at
 * least as large as the screen, because composing reads the white copy out to the region's right
 * and bottom edges.
 */
#include "ui/ScreenLayers.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mz {

namespace {

// One row of a keyed copy: every source pixel but the key replaces the destination's. Done
// four pixels at a time as a blend, which reads and rewrites the untouched pixels unchanged.
void CopyKeyedRow(TColor* dst, const TColor* src, int n, TColor key) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    // Stops while a whole group of four still fits, so nothing past the row is touched; with n =
    // 10 this handles pixels 0 to 7 and the plain loop below does 8 and 9.
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i keep = _mm_cmpeq_epi32(s, k); // lanes that stay as they are
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s)));
    }
#endif
    for (; i < n; ++i)
        if (src[i] != key) dst[i] = src[i];
}

// Rectangles that do not meet give inverted edges rather than zeros, so test the result with
// IsEmpty before using its width or height.
TRect Intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

bool IsEmpty(const TRect& r) {
    return r.Left >= r.Right || r.Top >= r.Bottom;
}

} // namespace

void DrawClipped(Bitmap& dst, int x, int y, const Bitmap& src, const TRect& clip) {
    TRect v;
    const TRect bounds = Intersect(clip, {0, 0, dst.Width(), dst.Height()});
    if (!ClipBlit(x, y, src.Width(), src.Height(), bounds, v)) return;
    const bool keyed = src.Transparent;
    const TColor key = keyed ? src.TransparentColor() : 0;
    const int n = v.Right - v.Left;
    for (int dy = v.Top; dy < v.Bottom; ++dy) {
        // v is in destination coordinates, so the picture's corner is subtracted to find the
        // source pixel: with x = -5 and v.Left = 0 the copy starts at source column 5.
        const TColor* s = src.Row(dy - y) + (v.Left - x);
        TColor* d = dst.Row(dy) + v.Left;
        if (keyed)
            CopyKeyedRow(d, s, n, key);
        else
            std::memcpy(d, s, static_cast<size_t>(n) * sizeof(TColor));
    }
}

void TInterfaceLayer::Take(const Bitmap& pixels, const TLayerKey& key) {
    const int w = pixels.Width(), h = pixels.Height();
    FOverWhite = Bitmap(w, h);
    FRuns.assign(static_cast<size_t>(h), {});
    for (int y = 0; y < h; ++y) {
        const TColor* s = pixels.Row(y);
        TColor* d = FOverWhite.Row(y);
        auto& runs = FRuns[static_cast<size_t>(y)];
        for (int x = 0; x < w;) {
            if (s[x] == SeeThrough) {
                d[x++] = clWhite;
                continue;
            }
            const int from = x;
            while (x < w && s[x] != SeeThrough) {
                d[x] = s[x];
                ++x;
            }
            // x is already one past the last picture pixel, which makes the run half-open: a row
            // of two picture pixels, one see-through and one picture pixel gives [0, 2) and [3,
            // 4).
            runs.emplace_back(from, x);
        }
    }
    FKey = key;
}

void TInterfaceLayer::PaintOver(Bitmap& dst, const TRect& r) const {
    const TRect v = Intersect(r, {0, 0, std::min(dst.Width(), FOverWhite.Width()),
                                  std::min(dst.Height(), FOverWhite.Height())});
    if (IsEmpty(v)) return;
    for (int y = v.Top; y < v.Bottom; ++y) {
        const TColor* s = FOverWhite.Row(y);
        TColor* d = dst.Row(y);
        for (const auto& [from, to] : FRuns[static_cast<size_t>(y)]) {
            const int a = std::max(from, v.Left), b = std::min(to, v.Right);
            if (a < b) std::memcpy(d + a, s + a, static_cast<size_t>(b - a) * sizeof(TColor));
        }
    }
}

TObjectStamp StampOf(const TPlacedObject& object) {
    const Bitmap& p = object.Picture;
    // Holds a bare pointer into the object's picture, so stamps compare by address and not by
    // pixel content.
    return {object.Left, object.Top, p.Pixels().data(), p.Width(), p.Height()};
}

TRect RectOf(const TObjectStamp& stamp) {
    return {stamp.Left, stamp.Top, stamp.Left + stamp.Width, stamp.Top + stamp.Height};
}

void ComposeScreenRegion(Bitmap& screen, const TInterfaceLayer& layer, TDrawing& drawing,
                         const TRect& clip, bool interfaceOnTop) {
    const Bitmap& under = layer.OverWhite();
    const Bitmap& canvas = *drawing.Canvas;
    const TRect v = Intersect(clip, {0, 0, screen.Width(), screen.Height()});
    if (IsEmpty(v)) return;
    // The white start and the interface where the canvas does not lie, the canvas where it
    // does: every pixel of the region written once.
    for (int y = v.Top; y < v.Bottom; ++y) {
        TColor* d = screen.Row(y);
        int x = v.Left;
        if (y < DrawingHeight && x < DrawingWidth) {
            // Splits the row at the drawing's right edge: for a region from 600 to 700 and a
            // 640-wide drawing, 600 to 639 come from the canvas and 640 to 699 from the layer.
            const int to = std::min(v.Right, DrawingWidth);
            std::memcpy(d + x, canvas.Row(y) + x, static_cast<size_t>(to - x) * sizeof(TColor));
            x = to;
        }
        if (x < v.Right)
            std::memcpy(d + x, under.Row(y) + x, static_cast<size_t>(v.Right - x) * sizeof(TColor));
    }
    // The objects, bottom first, drawn wherever they lie on the screen (not cut at the edge of
    // the drawing area).
    TRect covered = Intersect(v, {0, 0, DrawingWidth, DrawingHeight});
    for (TPlacedObject& object : *drawing.Objects) {
        // Must precede DrawClipped, which reads these settings to choose between a keyed and a
        // plain copy.
        object.Picture.TransparentMode = TTransparentMode::Auto;
        object.Picture.Transparent = true;
        DrawClipped(screen, object.Left, object.Top, object.Picture, v);
        const TRect r = Intersect(RectOf(StampOf(object)), v);
        if (IsEmpty(r)) continue;
        // A region outside the drawing area leaves covered empty, possibly inverted; joining that
        // would give a wrong rectangle, so the first visible object's replaces it.
        covered = IsEmpty(covered)
                      ? r
                      : TRect{std::min(covered.Left, r.Left), std::min(covered.Top, r.Top),
                              std::max(covered.Right, r.Right), std::max(covered.Bottom, r.Bottom)};
    }
    // Elsewhere the region already shows the interface.
    if (interfaceOnTop && !IsEmpty(covered)) layer.PaintOver(screen, covered);
}

} // namespace mz
