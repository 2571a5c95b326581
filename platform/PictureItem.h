// One picture of a picture library: its name and its bitmap, with the transparency it is
// drawn with.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <string>

namespace mz {

struct TPictureItem {
    std::string Name;
    Bitmap Picture; // its Transparent switch and fixed colour are the item's

    int Width() const { return Picture.Width(); }
    int Height() const { return Picture.Height(); }
    bool Transparent() const { return Picture.Transparent; }
    TColor TransparentColor() const { return Picture.TransparentColor(); }
    void SetTransparent(bool on) { Picture.Transparent = on; }
    void SetTransparentColor(TColor c) { Picture.SetTransparentColor(c); }
};

// Decoded pixels a library may hold in all: 32 million (128 MB), about ten times the program's
// largest library; each picture is also bounded by itself (4096x4096) by the BMP reader.
constexpr std::uint64_t MaxLibraryPixels = std::uint64_t{1} << 25;

} // namespace mz
