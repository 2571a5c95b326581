#include "platform/Stretch.h"

#include <algorithm>

namespace mz {

namespace {
constexpr int One = 128; // a whole weight: the sampling's fractions are in 1/128ths

// One channel pair (bits 0-7 and 16-23 of a pixel, or of the pixel shifted by 8) of the
// weighted sum of four neighbours: vertically first, then across, rounded down once at the end,
// as the whole-surface scaler computes it.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, int wx,
                    int wy) {
    constexpr std::uint32_t Lanes = 0x00FF00FF;
    // Each lane stays below 255 * 128, within its 16 bits.
    const std::uint32_t left = (a & Lanes) * (One - wy) + (c & Lanes) * wy;
    const std::uint32_t right = (b & Lanes) * (One - wy) + (d & Lanes) * wy;
    // Across, each lane reaches 255 * 128 * 128: widened to 32 bits each.
    auto widen = [](std::uint32_t v) {
        return static_cast<std::uint64_t>(v & 0xFFFF) | static_cast<std::uint64_t>(v >> 16) << 32;
    };
    const std::uint64_t sum = widen(left) * static_cast<std::uint64_t>(One - wx) +
                              widen(right) * static_cast<std::uint64_t>(wx);
    return static_cast<std::uint32_t>((sum >> 14) & 0xFF) |
           static_cast<std::uint32_t>((sum >> (32 + 14)) & 0xFF) << 16;
}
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

void TStretch::Draw(const std::uint32_t* source, int sourcePitch, std::uint32_t* target,
                    int targetPitch, const TRect& area) const {
    const TViewport& v = FViewport;
    const int x0 = std::max(area.Left, v.Left), x1 = std::min(area.Right, v.Left + v.Width);
    const int y0 = std::max(area.Top, v.Top), y1 = std::min(area.Bottom, v.Top + v.Height);
    const bool nearest = v.Scaling == TScaling::ssNearest;
    for (int y = y0; y < y1; ++y) {
        const auto row = static_cast<size_t>(y - v.Top);
        const std::uint32_t* top =
            source + static_cast<std::ptrdiff_t>(FRows.First[row]) * sourcePitch;
        std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
        if (nearest) {
            for (int x = x0; x < x1; ++x)
                out[x] = top[FColumns.First[static_cast<size_t>(x - v.Left)]];
            continue;
        }
        const std::uint32_t* bottom = top + sourcePitch;
        const int wy = FRows.Weight[row];
        for (int x = x0; x < x1; ++x) {
            const auto column = static_cast<size_t>(x - v.Left);
            const int i = FColumns.First[column], wx = FColumns.Weight[column];
            const std::uint32_t a = top[i], b = top[i + 1], c = bottom[i], d = bottom[i + 1];
            out[x] = Blend(a, b, c, d, wx, wy) | Blend(a >> 8, b >> 8, c >> 8, d >> 8, wx, wy) << 8;
        }
    }
}

} // namespace mz
