// Rendering SVG sources into bitmaps for the resource tree.
#pragma once

#include "platform/Bitmap.h"

#include <string>
#include <vector>

namespace mz::art {

constexpr TColor KeyColour = 0xFE00FE;  // #fe00fe: an object's see-through background
constexpr TColor CellColour = 0xFFFFFF; // selector cell background the thumbnails blend into

// A straight (not premultiplied) RGBA picture: what the renderer gives before it is made
// opaque.
struct TRgba {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels; // 0xAABBGGRR
    std::uint8_t Alpha(int x, int y) const { return Pixels[Index(x, y)] >> 24; }
    TColor Colour(int x, int y) const { return Pixels[Index(x, y)] & 0xFFFFFF; }
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * Width + x; }
};

// Renders an SVG at its own size (or at width x height when given), anti-aliasing off when
// `crisp` is true (exact colours), on otherwise. Throws std::runtime_error on a bad source.
TRgba RenderSvg(const std::string& path, bool crisp, int width = 0, int height = 0);

// Makes an opaque bitmap: fully transparent pixels become `clear`; partly transparent ones are
// composed over `clear`. Counts the partly transparent pixels in *partial when given.
Bitmap Flatten(const TRgba& rgba, TColor clear, int* partial = nullptr);

// The line-art look: every pixel that is neither black nor the key colour turns white.
Bitmap LineArtOf(const Bitmap& colour);

// A thumbnail that fits maxW x maxH (never enlarged), area-averaged, with `key` pixels of the
// source treated as see-through: the result is composed over `background`, and pixels with
// nothing of the picture under them become `key` (when `keyed`) so they stay see-through.
Bitmap Thumbnail(const Bitmap& source, int maxW, int maxH, bool keyed, TColor key,
                 TColor background, int margin);

bool WritePng(const Bitmap& bitmap, const std::string& path);

} // namespace mz::art
