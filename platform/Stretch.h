// The surface scaled into its viewport a piece at a time. A frame that changed only in a few
// rectangles is scaled and sent only there; every screen pixel comes out exactly as scaling the
// whole surface shows it (SDL's scalers, whose sampling this repeats: the nearest pixel for a
// whole factor, for any other two by two neighbours weighted in 1/128ths).
#pragma once

#include "platform/Bitmap.h"
#include "platform/Viewport.h"

#include <cstdint>
#include <vector>

namespace mz {

class TStretch {
  public:
    explicit TStretch(const TViewport& v);
    const TViewport& Viewport() const { return FViewport; }
    // The window rectangle whose pixels are made from the surface pixels of `r` (empty when
    // none are): the picture's pixels there must be scaled again when `r` changed.
    TRect Affected(const TRect& r) const;
    // Scales the window rectangle `area` (within the viewport) of the picture from `source`,
    // the surface in the screen's pixel format, into `target`, the window's pixels.
    void Draw(const std::uint32_t* source, int sourcePitch, std::uint32_t* target, int targetPitch,
              const TRect& area) const;

  private:
    // For each window column (row) of the viewport: the first of the two surface columns
    // (rows) it is made from, and the weight of the second, from 0 to 128 (always 0 for a
    // whole factor, which takes the first alone).
    struct TAxis {
        std::vector<int> First;
        std::vector<int> Weight;
    };
    static TAxis Sample(int from, int to, bool nearest);
    // The window pixels [first, last) of an axis whose samples touch surface pixels [a, b).
    static void Span(const TAxis& axis, int offset, int a, int b, int& first, int& last);
    TViewport FViewport;
    TAxis FColumns, FRows;
};

} // namespace mz
