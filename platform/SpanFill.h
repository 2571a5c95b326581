// The one 4-connected area fill of the program, shared by the canvas flood fill and the region
// search of object fills. It works span by span on raw rows: a popped span knows the row it
// came from, so it looks back only where it sticks out beyond its parent, and the run ends
// are found several pixels at a time. Visited pixels are painted at once, so a pixel is never
// taken twice and the work stack never exceeds the area.
#pragma once

#include "platform/Color.h"

#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mz {

// Pixels of exactly one colour.
struct TSameColour {
    TColor Colour;
    bool operator()(TColor c) const { return c == Colour; }
#if defined(__SSE2__)
    // A lane mask of the four pixels of `v` that belong to the area.
    int Lanes(__m128i v) const {
        return _mm_movemask_ps(_mm_castsi128_ps(
            _mm_cmpeq_epi32(v, _mm_set1_epi32(static_cast<std::int32_t>(Colour)))));
    }
#endif
};

// Every pixel but black: the regions of an object, walled by black lines.
struct TNotBlack {
    bool operator()(TColor c) const { return c != clBlack; }
#if defined(__SSE2__)
    int Lanes(__m128i v) const {
        return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, _mm_setzero_si128()))) ^ 0xF;
    }
#endif
};

namespace spanfill {

// First x in [x, limit) whose pixel is outside the area (`inside` false) or inside it (`inside`
// true); limit when there is none.
template <bool inside, class TArea>
inline int Seek(const TColor* row, int x, int limit, const TArea& area) {
#if defined(__SSE2__)
    for (; x + 4 <= limit; x += 4) {
        int lanes = area.Lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        if (!inside) lanes ^= 0xF;
        if (lanes) return x + __builtin_ctz(static_cast<unsigned>(lanes));
    }
#endif
    for (; x < limit; ++x)
        if (area(row[x]) == inside) return x;
    return limit;
}

// The leftmost x of the run of area pixels that ends at x (row[x] is inside the area).
template <class TArea> inline int RunStart(const TColor* row, int x, const TArea& area) {
    while (x > 0 && area(row[x - 1]))
        --x;
    return x;
}

inline void Paint(TColor* row, int from, int to, TColor paint) {
    for (int x = from; x < to; ++x)
        row[x] = paint;
}

struct TSpan {
    int Y, Left, Right; // painted pixels [Left, Right) of row Y
    int ParentLeft, ParentRight;
    int Dir; // the row it was found from is Y - Dir
};

} // namespace spanfill

// Paints with `paint` the 4-connected area of `area` pixels holding (x, y), in the w x h
// pixels at `pixels`; `paint` must lie outside the area. Stops as soon as `stop(y, left,
// right)` answers true for a painted span [left, right) of row y, and then answers true.
// Rows lie `stride` pixels apart. Nothing happens when the seed is outside the picture or the
// area.
template <class TArea, class TStop>
bool SpanFill(TColor* pixels, int stride, int w, int h, int x, int y, const TArea& area,
              TColor paint, TStop&& stop) {
    using spanfill::TSpan;
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    TColor* seedRow = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    if (!area(seedRow[x])) return false;
    const int l0 = spanfill::RunStart(seedRow, x, area);
    const int r0 = spanfill::Seek<false>(seedRow, x, w, area);
    spanfill::Paint(seedRow, l0, r0, paint);
    if (stop(y, l0, r0)) return true;

    std::vector<TSpan> stack;
    stack.reserve(256);
    // The seed span looks both ways in full: its "parent" is empty.
    stack.push_back({y, l0, r0, 0, 0, 1});
    stack.push_back({y, l0, r0, 0, 0, -1});
    bool stopped = false;
    // Finds, paints and pushes every run of area pixels of row ny that touches [from, to).
    auto scan = [&](int ny, int from, int to, int dir, int parentLeft, int parentRight) {
        TColor* row = pixels + static_cast<std::ptrdiff_t>(ny) * stride;
        int a = spanfill::Seek<true>(row, from, to, area);
        while (a < to) {
            const int left = a == from ? spanfill::RunStart(row, a, area) : a;
            const int right = spanfill::Seek<false>(row, a, w, area);
            spanfill::Paint(row, left, right, paint);
            if (stop(ny, left, right)) {
                stopped = true;
                return;
            }
            stack.push_back({ny, left, right, parentLeft, parentRight, dir});
            a = right + 1 < to ? spanfill::Seek<true>(row, right + 1, to, area) : to;
        }
    };
    while (!stack.empty()) {
        const TSpan s = stack.back();
        stack.pop_back();
        // Onward: the whole span's width.
        const int onward = s.Y + s.Dir;
        if (onward >= 0 && onward < h) scan(onward, s.Left, s.Right, s.Dir, s.Left, s.Right);
        if (stopped) return true;
        // Back towards the parent row: only where this span sticks out beyond its parent,
        // which is painted already. The seed spans have an empty parent and skip this.
        const int back = s.Y - s.Dir;
        if (s.ParentLeft >= s.ParentRight || back < 0 || back >= h) continue;
        if (s.Left < s.ParentLeft) scan(back, s.Left, s.ParentLeft, -s.Dir, s.Left, s.Right);
        if (stopped) return true;
        if (s.Right > s.ParentRight) scan(back, s.ParentRight, s.Right, -s.Dir, s.Left, s.Right);
        if (stopped) return true;
    }
    return false;
}

} // namespace mz
