// Text on bitmaps: fonts found by family name through fontconfig ("Arial" reaches its metric
// twin Liberation Sans), sizes in points at 96 dpi.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Font.h"

#include <string>
#include <utility>

namespace mz {

// Writes text with its cell's top-left corner at (x, y). background < 0: clear brush (only the
// glyphs are drawn); otherwise the text's cell is filled with that colour first.
void DrawText(Bitmap& target, int x, int y, const std::string& utf8, const TFont& font,
              int background);
std::pair<int, int> MeasureText(const std::string& utf8, const TFont& font);

// The font file fontconfig picks for a family and style (for tests and diagnostics).
std::string FontFileFor(const std::string& family, bool bold, bool italic);

} // namespace mz
