// A font as the drawing code names it: a family, a size in points and a style. Text.h draws
// with it and the surface keeps one as part of its canvas state.
#pragma once

#include "platform/Bitmap.h"

#include <string>

namespace mz {

enum TFontStyle : unsigned { fsNone = 0, fsBold = 1, fsItalic = 2 };

struct TFont {
    std::string Name = "MS Sans Serif";
    int Size = 8; // points, at 96 dpi
    unsigned Style = fsNone;
    TColor Color = clBlack;
};

} // namespace mz
