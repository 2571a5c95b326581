#include "platform/Stretch.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mz {

namespace {
constexpr int One = 128; // a whole weight: the sampling's fractions are in 1/128ths

} // namespace

TStretch::TAxis TStretch::Sample(int from, int to, bool nearest) {
    TAxis axis;
    axis.First.resize(static_cast<size_t>(to));
    axis.Weight.assign(static_cast<size_t>(to), 0);
    if (nearest) {
        // Sixteen bits of fraction; the first sample half a step in.
        const std::uint64_t step = (static_cast<std::uint64_t>(from) << 16) / to;
        std::uint64_t at = step / 2;
        for (int i = 0; i < to; ++i, at += step)
            axis.First[static_cast<size_t>(i)] = static_cast<int>(at >> 16);
        return axis;
    }
    // The centre of window pixel i in surface coordinates, less half a pixel, in sixteen bits
    // of fraction; those before the first surface pixel take it, those past the last but one
    // the last.
    const auto step = static_cast<std::int64_t>((static_cast<std::uint32_t>(from) << 16) /
                                                static_cast<std::uint32_t>(to));
    std::int64_t at = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    for (int i = 0; i < to; ++i, at += step) {
        int first = 0, weight = 0;
        if (at >= 0) {
            first = static_cast<int>(at >> 16);
            weight = static_cast<int>(at >> 9) & (One - 1);
            if (first > from - 2) first = from - 2, weight = One;
        }
        axis.First[static_cast<size_t>(i)] = first;
        axis.Weight[static_cast<size_t>(i)] = weight;
    }
    return axis;
}

TStretch::TStretch(const TViewport& v) : FViewport(v) {
    if (v.Empty()) return;
    const bool nearest = v.Scaling == TScaling::ssNearest;
    FColumns = Sample(v.SourceWidth, v.Width, nearest);
    FRows = Sample(v.SourceHeight, v.Height, nearest);
}

void TStretch::Span(const TAxis& axis, int reach, int a, int b, int& first, int& last) {
    // Samples only grow along an axis: those touching [a, b) are one run.
    first = static_cast<int>(std::lower_bound(axis.First.begin(), axis.First.end(), a - reach) -
                             axis.First.begin());
    last = static_cast<int>(std::upper_bound(axis.First.begin(), axis.First.end(), b - 1) -
                            axis.First.begin());
}

TRect TStretch::Affected(const TRect& r) const {
    const TViewport& v = FViewport;
    if (v.Empty()) return {};
    const TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, v.SourceWidth),
                  std::min(r.Bottom, v.SourceHeight)};
    if (c.Left >= c.Right || c.Top >= c.Bottom) return {};
    // A smooth sample also reads the pixel after its first.
    const int reach = v.Scaling == TScaling::ssNearest ? 0 : 1;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Span(FColumns, reach, c.Left, c.Right, x0, x1);
    Span(FRows, reach, c.Top, c.Bottom, y0, y1);
    if (x0 >= x1 || y0 >= y1) return {};
    return {v.Left + x0, v.Top + y0, v.Left + x1, v.Top + y1};
}

namespace {
// One window row of a smooth scaling, in two passes over the same sums: the two surface rows
// blended down into sixteen bits per channel, for the surface columns the window columns
// [x0, x1) read; then each window pixel from its two neighbours there.
void SmoothRow(const std::uint32_t* top, const std::uint32_t* bottom, int wy, const int* first,
               const int* weight, std::uint32_t* out, int count, std::vector<std::uint16_t>& sums) {
    const int c0 = first[0], c1 = first[count - 1] + 2; // surface columns [c0, c1)
    sums.resize(static_cast<size_t>(c1 - c0) * 4 + 8);
    std::uint16_t* s = sums.data();
    int c = c0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper = _mm_set1_epi16(static_cast<short>(One - wy));
    const __m128i lower = _mm_set1_epi16(static_cast<short>(wy));
    auto blend = [&](__m128i a, __m128i b) {
        return _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), upper),
                             _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), lower));
    };
    for (; c + 2 <= c1; c += 2, s += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s),
                         blend(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + c)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + c))));
#endif
    for (; c < c1; ++c, s += 4)
        for (int shift = 0; shift < 32; shift += 8)
            s[shift / 8] = static_cast<std::uint16_t>((top[c] >> shift & 0xFF) * (One - wy) +
                                                      (bottom[c] >> shift & 0xFF) * wy);
    const std::uint16_t* base = sums.data() - static_cast<std::ptrdiff_t>(c0) * 4;
#if defined(__SSE2__)
    for (int x = 0; x < count; ++x) {
        const __m128i pair = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(base + static_cast<size_t>(first[x]) * 4));
        // Each channel of the left pixel beside the same channel of the right one.
        const __m128i across = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
        const __m128i weights = _mm_set1_epi32(weight[x] << 16 | (One - weight[x]));
        const __m128i sum = _mm_srli_epi32(_mm_madd_epi16(across, weights), 14);
        const __m128i narrow = _mm_packs_epi32(sum, sum);
        out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(narrow, narrow)));
    }
#else
    for (int x = 0; x < count; ++x) {
        const std::uint16_t* left = base + static_cast<size_t>(first[x]) * 4;
        const std::uint32_t w = static_cast<std::uint32_t>(weight[x]);
        std::uint32_t pixel = 0;
        for (int ch = 0; ch < 4; ++ch)
            pixel |= ((left[ch] * (One - w) + left[ch + 4] * w) >> 14 & 0xFF) << (8 * ch);
        out[x] = pixel;
    }
#endif
}
} // namespace

void TStretch::Draw(const std::uint32_t* source, int sourcePitch, std::uint32_t* target,
                    int targetPitch, const TRect& area) const {
    const TViewport& v = FViewport;
    const int x0 = std::max(area.Left, v.Left), x1 = std::min(area.Right, v.Left + v.Width);
    const int y0 = std::max(area.Top, v.Top), y1 = std::min(area.Bottom, v.Top + v.Height);
    if (x0 >= x1) return;
    const bool nearest = v.Scaling == TScaling::ssNearest;
    const int* first = FColumns.First.data() + (x0 - v.Left);
    const int* weight = FColumns.Weight.data() + (x0 - v.Left);
    std::vector<std::uint16_t> sums;
    for (int y = y0; y < y1; ++y) {
        const auto row = static_cast<size_t>(y - v.Top);
        const std::uint32_t* top =
            source + static_cast<std::ptrdiff_t>(FRows.First[row]) * sourcePitch;
        std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * targetPitch + x0;
        if (nearest) {
            for (int x = 0; x < x1 - x0; ++x)
                out[x] = top[first[x]];
        } else {
            SmoothRow(top, top + sourcePitch, FRows.Weight[row], first, weight, out, x1 - x0, sums);
        }
    }
}

} // namespace mz
