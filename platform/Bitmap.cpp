#include "platform/Bitmap.h"

#include "platform/Error.h"
#include "platform/FileTransaction.h"
#include "platform/Handles.h"
#include "platform/SpanFill.h"
#include "platform/WholeFile.h"

#include <SDL.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace mz {

size_t Bitmap::Index(int x, int y) const {
    if (!InBounds(x, y))
        Fail("Pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a " +
             std::to_string(FWidth) + "x" + std::to_string(FHeight) + " picture");
    return static_cast<size_t>(y) * FWidth + x;
}

void Bitmap::Unshare() {
    // Made unset and copied in one block: the compiler makes no block copy of an element by
    // element copy through the allocator, and every filled object pays it at each reading.
    const TPixelView shown = std::as_const(*this).Pixels();
    auto copy = std::make_shared<TPixels>(shown.size());
    std::copy(shown.begin(), shown.end(), copy->begin());
    Adopt(std::move(copy));
}

void Bitmap::CopyPixelsFrom(const Bitmap& src) {
    if (&src == this) return;
    const TPixelView shown = src.Pixels();
    if (FPixels && FPixels.use_count() == 1 && FPixels->capacity() >= shown.size()) {
        FPixels->resize(shown.size()); // within its room: unset, never moved
        FBorrowed.reset();
    } else {
        Adopt(std::make_shared<TPixels>(shown.size()));
    }
    std::copy(shown.begin(), shown.end(), FPixels->begin());
    FWidth = src.FWidth;
    FHeight = src.FHeight;
}

void Bitmap::Borrow(std::shared_ptr<const TColor> pixels, int width, int height) {
    FPixels.reset();
    FBorrowed = std::move(pixels);
    FWidth = std::max(width, 0);
    FHeight = std::max(height, 0);
}

void Bitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight) return;
    auto pixels = std::make_shared<TPixels>(static_cast<size_t>(width) * height, clWhite);
    const int w = std::min(width, FWidth), h = std::min(height, FHeight);
    const Bitmap& self = *this; // read only: the old pixels may be shared
    for (int y = 0; y < h; ++y)
        std::copy_n(self.Row(y), w, pixels->begin() + static_cast<ptrdiff_t>(y) * width);
    Adopt(std::move(pixels));
    FWidth = width;
    FHeight = height;
}

TColor Bitmap::TransparentColor() const {
    if (TransparentMode == TTransparentMode::Fixed) return TransparentColorValue;
    return Empty() ? clWhite : Pixel(0, FHeight - 1);
}

void Bitmap::Fill(TColor c) {
    if (Empty()) return;
    // Every pixel is replaced: shared pixels need no copy first.
    if (FPixels.use_count() != 1)
        Adopt(std::make_shared<TPixels>(static_cast<size_t>(FWidth) * FHeight, c & 0xFFFFFF));
    else
        std::fill(FPixels->begin(), FPixels->end(), c & 0xFFFFFF);
}

void Bitmap::FillRect(const TRect& r, TColor c) {
    const int l = std::max(r.Left, 0), t = std::max(r.Top, 0);
    const int rr = std::min(r.Right, FWidth), b = std::min(r.Bottom, FHeight);
    for (int y = t; y < b; ++y) {
        TColor* row = Row(y);
        std::fill(row + l, row + std::max(rr, l), c & 0xFFFFFF);
    }
}

void Bitmap::FrameRect(const TRect& r) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    FillRect({r.Left, r.Top, r.Right, r.Top + 1}, BrushColor);
    FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, BrushColor);
    FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, BrushColor);
    FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, BrushColor);
}

bool ClipBlit(int x, int y, int w, int h, const TRect& clip, TRect& visible) {
    visible.Left = std::max(x, clip.Left);
    visible.Top = std::max(y, clip.Top);
    visible.Right = std::min(x + w, clip.Right);
    visible.Bottom = std::min(y + h, clip.Bottom);
    return visible.Left < visible.Right && visible.Top < visible.Bottom;
}

void Bitmap::Draw(int x, int y, const Bitmap& src) {
    TRect v;
    if (!ClipBlit(x, y, src.FWidth, src.FHeight, {0, 0, FWidth, FHeight}, v)) return;
    const bool keyed = src.Transparent;
    const TColor key = keyed ? src.TransparentColor() : 0;
    for (int dy = v.Top; dy < v.Bottom; ++dy) {
        const TColor* s = src.Row(dy - y) + (v.Left - x);
        TColor* d = Row(dy) + v.Left;
        const int n = v.Right - v.Left;
        if (!keyed) {
            std::copy_n(s, n, d);
        } else {
            for (int i = 0; i < n; ++i)
                if (s[i] != key) d[i] = s[i];
        }
    }
}

namespace {
// For one axis: the range of source indexes that feed destination index d. Shrinking
// averages every source pixel under the destination pixel; enlarging repeats the nearest.
struct TSpan {
    int From, To; // To exclusive
};
TSpan SourceSpan(int d, int destLen, int srcStart, int srcLen) {
    const long long a = static_cast<long long>(d) * srcLen / destLen;
    long long b = static_cast<long long>(d + 1) * srcLen / destLen;
    if (srcLen <= destLen || b <= a) b = a + 1;
    return {srcStart + static_cast<int>(a), srcStart + static_cast<int>(b)};
}

// Red and blue summed in one 32-bit word (16-bit lanes), green in another: each lane holds the
// sum of 257 pixels, far more than a thumbnail pixel covers.
constexpr long long MaxLanePixels = 0xFFFF / 255;

// Adds a row of n pixels into the column sums, red and blue apart from green. GCC is asked to
// vectorise the loop; clang does so at -O2 already and knows no such attribute.
#if defined(__clang__)
#define MZ_VECTORISE
#else
#define MZ_VECTORISE __attribute__((optimize("tree-vectorize")))
#endif
MZ_VECTORISE void AddRow(const TColor* in, int n, std::uint32_t* redBlue, std::uint32_t* green) {
    for (int i = 0; i < n; ++i) {
        redBlue[i] += in[i] & 0xFF00FF;
        green[i] += in[i] & 0xFF00;
    }
}

// Dividing by the number of pixels a sum covers costs more than the summing. Each division is
// a multiplication by 1 / n in single precision instead, over a whole row at once: the result
// is floor((t + 0.5) / n) for t = sum + n / 2, whose exact value lies at least 0.5 / n away
// from any whole number (n is at most 257), while the two roundings of the product (t below
// 2^17, the quotient below 256) move it by less than 2^-15. So it is exactly the integer
// average, rounded to nearest.
struct TDivisors {
    std::vector<float> Inverse, Half; // 1 / n, and n / 2 (rounded down) + 0.5, per pixel
};

// Each channel of a row of n pixels: the average of its sums, red and blue from their shared
// word, green from its own. A plain loop over contiguous values, vectorised as AddRow is.
MZ_VECTORISE void AverageRow(const std::uint32_t* redBlue, const std::uint32_t* green,
                             const TDivisors& by, int n, TColor* out) {
    const float* inverse = by.Inverse.data();
    const float* half = by.Half.data();
    for (int i = 0; i < n; ++i) {
        const auto average = [&](std::uint32_t sum) {
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(
                (static_cast<float>(static_cast<std::int32_t>(sum)) + half[i]) * inverse[i]));
        };
        out[i] = average(redBlue[i] >> 16) << 16 | average(green[i] >> 8) << 8 |
                 average(redBlue[i] & 0xFFFF);
    }
}

// The divisors of a row whose pixels cover widths[i] columns of `height` rows each, made at
// the first row of that height.
const TDivisors& DivisorsFor(std::vector<TDivisors>& byHeight, const std::vector<int>& widths,
                             int height) {
    if (byHeight.size() <= static_cast<size_t>(height)) byHeight.resize(height + 1);
    TDivisors& d = byHeight[static_cast<size_t>(height)];
    if (d.Inverse.empty())
        for (const int width : widths) {
            const int n = width * height;
            d.Inverse.push_back(1.0f / static_cast<float>(n));
            d.Half.push_back(static_cast<float>(n / 2) + 0.5f);
        }
    return d;
}
} // namespace

// The shrinking of a source rectangle lying wholly inside src onto a destination rectangle
// lying wholly inside dest, each destination pixel covering at most 257 source pixels (the
// thumbnails): row by row, every source pixel added once to the destination pixel it falls
// under, channels side by side, which gives the very sums, and so the very pixels, of the
// general path. Returns false, having done nothing, for any other case.
bool Bitmap::ShrinkInside(Bitmap& dest, const TRect& d, const Bitmap& src, const TRect& s,
                          Bitmap* half) {
    const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
    if (dw > sw || dh > sh || (dw == sw && dh == sh)) return false;
    if (d.Left < 0 || d.Top < 0 || d.Right > dest.FWidth || d.Bottom > dest.FHeight) return false;
    if (s.Left < 0 || s.Top < 0 || s.Right > src.FWidth || s.Bottom > src.FHeight) return false;
    const long long spanW = (sw + dw - 1) / dw + 1, spanH = (sh + dh - 1) / dh + 1;
    // The half-size picture's pixels each sum four of these.
    if (spanW * spanH * (half ? 4 : 1) > MaxLanePixels) return false;
    if (half && (dw % 2 || dh % 2)) return false;
    // Where each destination column starts among the source columns and how many it covers;
    // the same for the half-size picture's columns, two of these each.
    std::vector<int> from(dw), widths(dw), halfWidths(dw / 2);
    for (int x = 0; x < dw; ++x) {
        const TSpan columns = SourceSpan(x, dw, 0, sw);
        from[x] = columns.From;
        widths[x] = columns.To - columns.From;
    }
    for (int x = 0; x + 1 < dw; x += 2)
        halfWidths[x / 2] = widths[x] + widths[x + 1];
    std::vector<TDivisors> divisors, halfDivisors;
    // First the rows under one destination row summed column by column, then each column
    // span summed.
    std::vector<std::uint32_t> redBlue(sw), green(sw);
    // Each destination pixel's sums, this row's and the row's above, for the half-size
    // picture, whose pixels cover two of them by two.
    std::vector<std::uint32_t> rowRedBlue(dw), rowGreen(dw), aboveRedBlue(dw), aboveGreen(dw);
    std::vector<std::uint32_t> halfRedBlue(dw / 2), halfGreen(dw / 2);
    int aboveHeight = 0;
    for (int y = 0; y < dh; ++y) {
        const TSpan rows = SourceSpan(y, dh, s.Top, sh);
        std::fill(redBlue.begin(), redBlue.end(), 0);
        std::fill(green.begin(), green.end(), 0);
        for (int sy = rows.From; sy < rows.To; ++sy)
            AddRow(src.Row(sy) + s.Left, sw, redBlue.data(), green.data());
        const int height = rows.To - rows.From;
        for (int x = 0; x < dw; ++x) {
            std::uint32_t rb = 0, g = 0;
            for (int k = 0; k < widths[x]; ++k) {
                rb += redBlue[from[x] + k];
                g += green[from[x] + k];
            }
            rowRedBlue[x] = rb;
            rowGreen[x] = g;
        }
        AverageRow(rowRedBlue.data(), rowGreen.data(), DivisorsFor(divisors, widths, height), dw,
                   dest.Row(d.Top + y) + d.Left);
        if (!half) continue;
        if (y % 2 == 0) {
            rowRedBlue.swap(aboveRedBlue);
            rowGreen.swap(aboveGreen);
            aboveHeight = height;
            continue;
        }
        for (int x = 0; x + 1 < dw; x += 2) {
            halfRedBlue[x / 2] =
                aboveRedBlue[x] + aboveRedBlue[x + 1] + rowRedBlue[x] + rowRedBlue[x + 1];
            halfGreen[x / 2] = aboveGreen[x] + aboveGreen[x + 1] + rowGreen[x] + rowGreen[x + 1];
        }
        AverageRow(halfRedBlue.data(), halfGreen.data(),
                   DivisorsFor(halfDivisors, halfWidths, aboveHeight + height), dw / 2,
                   half->Row(y / 2));
    }
    return true;
}

void Bitmap::CopyRect(const TRect& dest, const Bitmap& src, const TRect& source) {
    const int dw = dest.Width(), dh = dest.Height(), sw = source.Width(), sh = source.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    if (dw == sw && dh == sh) { // unscaled: a plain clipped copy
        for (int y = 0; y < dh; ++y) {
            const int dy = dest.Top + y, sy = source.Top + y;
            if (dy < 0 || dy >= FHeight || sy < 0 || sy >= src.FHeight) continue;
            TColor* out = Row(dy);
            const TColor* in = src.Row(sy);
            for (int x = 0; x < dw; ++x) {
                const int dx = dest.Left + x, sx = source.Left + x;
                if (dx >= 0 && dx < FWidth && sx >= 0 && sx < src.FWidth) out[dx] = in[sx];
            }
        }
        return;
    }
    if (ShrinkInside(*this, dest, src, source, nullptr)) return;
    std::vector<TSpan> xs(dw);
    for (int x = 0; x < dw; ++x)
        xs[x] = SourceSpan(x, dw, source.Left, sw);
    for (int y = 0; y < dh; ++y) {
        const int dy = dest.Top + y;
        if (dy < 0 || dy >= FHeight) continue;
        const TSpan ys = SourceSpan(y, dh, source.Top, sh);
        TColor* out = Row(dy);
        for (int x = 0; x < dw; ++x) {
            const int dx = dest.Left + x;
            if (dx < 0 || dx >= FWidth) continue;
            unsigned long r = 0, g = 0, b = 0, n = 0;
            for (int sy = std::max(ys.From, 0); sy < std::min(ys.To, src.FHeight); ++sy)
                for (int sx = std::max(xs[x].From, 0); sx < std::min(xs[x].To, src.FWidth); ++sx) {
                    const TColor c = src.Row(sy)[sx];
                    r += c & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += (c >> 16) & 0xFF;
                    ++n;
                }
            if (n == 0) continue;
            out[dx] = static_cast<TColor>(((b + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 |
                                          ((r + n / 2) / n));
        }
    }
}

void ShrinkTwoSizes(const Bitmap& src, const TRect& source, Bitmap& full, Bitmap& half) {
    const TRect whole{0, 0, full.Width(), full.Height()};
    if (half.Width() * 2 == full.Width() && half.Height() * 2 == full.Height() &&
        Bitmap::ShrinkInside(full, whole, src, source, &half))
        return;
    full.CopyRect(whole, src, source);
    half.CopyRect({0, 0, half.Width(), half.Height()}, src, source);
}

void Bitmap::StretchDraw(const TRect& dest, const Bitmap& src) {
    const int dw = dest.Width(), dh = dest.Height();
    if (dw <= 0 || dh <= 0 || src.Empty()) return;
    if (!src.Transparent) {
        CopyRect(dest, src, {0, 0, src.FWidth, src.FHeight});
        return;
    }
    // With a transparent colour an average would blend the key into the picture: take the
    // nearest pixel instead.
    const TColor key = src.TransparentColor();
    for (int y = 0; y < dh; ++y) {
        const int dy = dest.Top + y;
        if (dy < 0 || dy >= FHeight) continue;
        const int sy = static_cast<int>(static_cast<long long>(y) * src.FHeight / dh);
        const TColor* in = src.Row(sy);
        TColor* out = Row(dy);
        for (int x = 0; x < dw; ++x) {
            const int dx = dest.Left + x;
            if (dx < 0 || dx >= FWidth) continue;
            const TColor c = in[static_cast<long long>(x) * src.FWidth / dw];
            if (c != key) out[dx] = c;
        }
    }
}

void Bitmap::FloodFill(int x, int y, TColor target) {
    target &= 0xFFFFFF;
    const TColor paint = BrushColor & 0xFFFFFF;
    if (paint == target) return; // nothing would change, and the fill needs paint != area
    // A seed outside the area paints nothing: the pixels then stay shared.
    if (!InBounds(x, y) || Pixel(x, y) != target) return;
    SpanFill(Own().data(), FWidth, FWidth, FHeight, x, y, TSameColour{target}, paint,
             [](int, int, int) { return false; });
}

void Bitmap::MirrorHorizontally() {
    for (int y = 0; y < FHeight; ++y) {
        TColor* row = Row(y);
        std::reverse(row, row + FWidth);
    }
}

// ---- BMP files -------------------------------------------------------------------------

namespace {
void Put16(std::vector<std::uint8_t>& v, unsigned x) {
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
std::uint32_t Get16(std::span<const std::uint8_t> v, size_t at) {
    return v[at] | (v[at + 1] << 8);
}
std::uint32_t Get32(std::span<const std::uint8_t> v, size_t at) {
    return Get16(v, at) | (Get16(v, at + 2) << 16);
}

// The BMP reader allocates the whole picture from the header's size before it reads a pixel,
// so a damaged header of a few bytes could ask for gigabytes. Its claims are checked first: a
// size no picture of the program comes near, or uncompressed rows that the bytes cannot hold,
// make the file unreadable. Anything else is left for the reader to judge.
constexpr std::int64_t kMaxBmpPixels = std::int64_t{1} << 24; // 4096x4096

bool PlausibleBmpHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return true; // not a BMP
    // The whole information header must be there, and be one of the known sizes (12 for the
    // old OS/2 one, 16 to 124 for the Windows ones).
    if (bytes.size() < 18) return false;
    const std::uint32_t offset = Get32(bytes, 10), headerSize = Get32(bytes, 14);
    if (headerSize != 12 && (headerSize < 40 || headerSize > 124)) return false;
    if (bytes.size() < 14 + headerSize) return false;
    std::int64_t w, h;
    std::uint32_t bits, compression = 0;
    if (headerSize == 12) { // the old OS/2 header: 16-bit sizes
        w = Get16(bytes, 18);
        h = static_cast<std::int16_t>(Get16(bytes, 20));
        bits = Get16(bytes, 24);
    } else {
        w = static_cast<std::int32_t>(Get32(bytes, 18));
        h = static_cast<std::int32_t>(Get32(bytes, 22));
        bits = Get16(bytes, 28);
        compression = Get32(bytes, 30);
    }
    w = w < 0 ? -w : w;
    h = h < 0 ? -h : h;
    if (w * h > kMaxBmpPixels) return false;
    // Run-length data (RLE8 = 1, RLE4 = 2) makes at most 255 pixels of every two bytes: a
    // picture claiming more than that of the bytes it has is a decompression bomb, refused
    // before the reader allocates it.
    if ((compression == 1 || compression == 2) && headerSize != 12) {
        const std::int64_t data = static_cast<std::int64_t>(bytes.size()) - offset;
        if (data <= 0 || w * h > data * 128) return false;
        // No run-length picture of the program is larger than the drawing area; within the
        // ratio above, a few hundred kilobytes could still ask for 64 MB each.
        if (w * h > std::int64_t{640} * 480) return false;
    }
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (uncompressed && bits > 0 && bits <= 32) {
        const std::int64_t rowBytes = (w * bits + 31) / 32 * 4;
        const std::int64_t room = static_cast<std::int64_t>(bytes.size()) - offset;
        if (rowBytes * h > room) return false;
    }
    return true;
}

} // namespace

namespace {

// A row of n pixels stored blue, green, red, three bytes each, as colours (red in the low
// byte), from `first` on.
void PixelsFromBgr(const std::uint8_t* in, int first, int n, TColor* out) {
    for (int x = first; x < n; ++x)
        out[x] = TColor{in[3 * x]} << 16 | TColor{in[3 * x + 1]} << 8 | in[3 * x + 2];
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step, their bytes put in place by one shuffle (SSSE3, which every x86 processor
// of the last fifteen years has; the others take the plain loop).
__attribute__((target("ssse3"))) void PixelsFromBgrShuffled(const std::uint8_t* in, int n,
                                                            TColor* out) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    int x = 0;
    for (; x + 6 <= n; x += 4) // 16 bytes read for the 12 used: two more pixels follow
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + x),
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x)), order));
    PixelsFromBgr(in, x, n, out);
}
#endif

void PixelsFromBgr(const std::uint8_t* in, int n, TColor* out) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) {
        PixelsFromBgrShuffled(in, n, out);
        return;
    }
#endif
    PixelsFromBgr(in, 0, n, out);
}

// The pictures of the program and the canvases it saves are all the plain kind of BMP: the
// 40-byte header, 24 bits a pixel, no compression. Such a file is converted here, straight from
// its bytes, in one pass: the way through SDL reads it into a surface, converts that, and
// masks the result, each a pass of its own, which made most of a slot's reading. Answers false,
// having done nothing, for any other file (and for one too short for its rows), which SDL
// reads as before.
constexpr std::size_t PlainBmpHeader = 14 + 40;

// Where a plain BMP keeps its rows.
struct TPlainBmpLayout {
    std::uint32_t Offset; // of the first row in the file
    std::int32_t Width, Rows;
    bool TopDown;
    std::size_t RowBytes;
    // Where the picture's row y starts among the file's rows.
    std::size_t FileRow(std::int32_t y) const {
        return static_cast<std::size_t>(TopDown ? y : Rows - 1 - y);
    }
};

// The layout, from the file's first PlainBmpHeader bytes, of a plain BMP of fileSize bytes
// that holds all its rows; false for any other file.
bool PlainBmpLayoutOf(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                      TPlainBmpLayout& layout) {
    if (head.size() < PlainBmpHeader || head[0] != 'B' || head[1] != 'M') return false;
    const std::uint32_t offset = Get32(head, 10);
    const auto w = static_cast<std::int32_t>(Get32(head, 18));
    const auto h = static_cast<std::int32_t>(Get32(head, 22));
    if (Get32(head, 14) != 40 || Get16(head, 28) != 24 || Get32(head, 30) != 0) return false;
    if (w <= 0 || h == 0 || h == INT32_MIN || offset < PlainBmpHeader) return false;
    const std::int32_t rows = h < 0 ? -h : h;
    if (std::int64_t{w} * rows > kMaxBmpPixels) return false; // refused by the other way
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    if (rowBytes * static_cast<std::size_t>(rows) >
        fileSize - std::min<std::uint64_t>(offset, fileSize))
        return false;
    layout = {offset, w, rows, h < 0, rowBytes};
    return true;
}

// Pixels for a picture of `count` pixels: those `current` holds when nothing shares them (no
// allocation), else new ones. Not set.
std::shared_ptr<TPixels> PixelsFor(const std::shared_ptr<TPixels>& current, std::size_t count) {
    if (current && current.use_count() == 1) {
        current->resize(count);
        return current;
    }
    return std::make_shared<TPixels>(count);
}

bool DecodePlainBmp(std::span<const std::uint8_t> bytes, TPixels& pixels, int& width, int& height) {
    TPlainBmpLayout l{};
    if (!PlainBmpLayoutOf(bytes, bytes.size(), l)) return false;
    pixels.resize(static_cast<std::size_t>(l.Width) * static_cast<std::size_t>(l.Rows)); // not set
    for (std::int32_t y = 0; y < l.Rows; ++y)
        PixelsFromBgr(bytes.data() + l.Offset + l.RowBytes * l.FileRow(y), l.Width,
                      pixels.data() +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(l.Width));
    width = l.Width;
    height = l.Rows;
    return true;
}

// Any other BMP file, through SDL.
void DecodeThroughSdl(std::span<const std::uint8_t> bytes, const std::string& what, TPixels& pixels,
                      int& width, int& height) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TSdlSurface loaded(rw ? SDL_LoadBMP_RW(rw, 1) : nullptr);
    if (!loaded) Fail(MsgDamagedFile(what, "image BMP illisible"));
    const int w = loaded->w, h = loaded->h;
    pixels.resize(static_cast<size_t>(w) * h); // not set: the conversion writes them all
    // Straight into the pixels when SDL can convert the file's format in one step; a picture
    // with a palette goes through a converted copy.
    const bool direct =
        !loaded->format->palette &&
        SDL_ConvertPixels(w, h, loaded->format->format, loaded->pixels, loaded->pitch,
                          SDL_PIXELFORMAT_XBGR8888, pixels.data(), w * 4) == 0;
    if (!direct) {
        TSdlSurface conv(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_XBGR8888, 0));
        if (!conv) Fail(MsgDamagedFile(what, "image BMP illisible"));
        SDL_LockSurface(conv.get());
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + static_cast<size_t>(y) * w,
                        static_cast<const std::uint8_t*>(conv->pixels) +
                            static_cast<size_t>(y) * conv->pitch,
                        static_cast<size_t>(w) * 4);
        SDL_UnlockSurface(conv.get());
    }
    for (TColor& c : pixels) // the byte left over is not ours to keep
        c &= 0xFFFFFF;
    width = w;
    height = h;
}

} // namespace

void Bitmap::LoadFromBmpBytes(std::span<const std::uint8_t> bytes, const std::string& what) {
    if (!PlausibleBmpHeader(bytes)) Fail(MsgDamagedFile(what, "image BMP illisible"));
    int w = 0, h = 0;
    // Into the pixels it owns already when nothing shares them: a bitmap that reads picture
    // after picture allocates once. Only the plain kind, whose decoding cannot fail half-way.
    if (FPixels && FPixels.use_count() == 1 && DecodePlainBmp(bytes, *FPixels, w, h)) {
        FBorrowed.reset();
        FWidth = w;
        FHeight = h;
        return;
    }
    TPixels pixels;
    if (!DecodePlainBmp(bytes, pixels, w, h)) DecodeThroughSdl(bytes, what, pixels, w, h);
    Adopt(std::make_shared<TPixels>(std::move(pixels)));
    FWidth = w;
    FHeight = h;
}

std::vector<std::uint8_t> Bitmap::SaveToBmpBytes() const {
    // 24-bit bottom-up Windows BMP, rows padded to four bytes: read by every program.
    const std::uint32_t stride = (static_cast<std::uint32_t>(FWidth) * 3 + 3) & ~3u;
    const std::uint32_t dataSize = stride * static_cast<std::uint32_t>(FHeight);
    std::vector<std::uint8_t> v;
    v.reserve(54 + dataSize);
    v.push_back('B');
    v.push_back('M');
    Put32(v, 54 + dataSize);
    Put32(v, 0);
    Put32(v, 54);
    Put32(v, 40);
    Put32(v, static_cast<std::uint32_t>(FWidth));
    Put32(v, static_cast<std::uint32_t>(FHeight));
    Put16(v, 1);
    Put16(v, 24);
    Put32(v, 0);
    Put32(v, dataSize);
    Put32(v, 3780); // 96 dpi
    Put32(v, 3780);
    Put32(v, 0);
    Put32(v, 0);
    for (int y = FHeight - 1; y >= 0; --y) {
        const TColor* row = Row(y);
        for (int x = 0; x < FWidth; ++x) {
            v.push_back((row[x] >> 16) & 0xFF); // blue
            v.push_back((row[x] >> 8) & 0xFF);  // green
            v.push_back(row[x] & 0xFF);         // red
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(FWidth) * 3; pad < stride; ++pad)
            v.push_back(0);
    }
    return v;
}

void Bitmap::LoadFromFile(const std::string& path) {
    if (!LoadPlainBmpFile(path)) LoadFromBmpBytes(ReadWholeFile(path), path);
}

// A plain BMP decoded as it is read, a few rows at a time: neither the file's bytes nor, when
// nothing shares them, new pixels are allocated (a picture read whole first took a fresh block
// each time, every page of which faulted: most of a first gallery's time).
bool Bitmap::LoadPlainBmpFile(const std::string& path) {
    TFileReader file(path);
    std::uint8_t head[PlainBmpHeader];
    TPlainBmpLayout l{};
    if (file.Read(head, sizeof head) != sizeof head || !PlainBmpLayoutOf(head, file.Size(), l))
        return false;
    // About 64 KiB a read, in whole rows.
    const std::size_t rowsARead = std::max<std::size_t>(1, (std::size_t{64} << 10) / l.RowBytes);
    std::vector<std::uint8_t> chunk(rowsARead * l.RowBytes);
    const auto readFully = [&](std::size_t n) {
        if (file.Read(chunk.data(), n) != n) Fail(MsgDamagedFile(path, "image BMP illisible"));
    };
    // What lies between the header and the rows, passed over.
    for (std::size_t gap = l.Offset - PlainBmpHeader; gap > 0;) {
        const std::size_t n = std::min(gap, chunk.size());
        readFully(n);
        gap -= n;
    }
    const auto count = static_cast<std::size_t>(l.Width) * static_cast<std::size_t>(l.Rows);
    std::shared_ptr<TPixels> pixels = PixelsFor(FPixels, count);
    // Cut short while read (another program writing it), the bitmap is left empty.
    FPixels.reset();
    FBorrowed.reset();
    FWidth = FHeight = 0;
    for (std::size_t fileRow = 0; fileRow < static_cast<std::size_t>(l.Rows);) {
        const std::size_t n = std::min(rowsARead, static_cast<std::size_t>(l.Rows) - fileRow);
        readFully(n * l.RowBytes);
        for (std::size_t k = 0; k < n; ++k, ++fileRow) {
            const std::size_t y =
                l.TopDown ? fileRow : static_cast<std::size_t>(l.Rows) - 1 - fileRow;
            PixelsFromBgr(chunk.data() + k * l.RowBytes, l.Width,
                          pixels->data() + y * static_cast<std::size_t>(l.Width));
        }
    }
    Adopt(std::move(pixels));
    FWidth = l.Width;
    FHeight = l.Rows;
    return true;
}

void Bitmap::SaveToFile(const std::string& path) const {
    // Beside and renamed: never half a picture, never written through a link at that name.
    WriteFileReplacing(path, SaveToBmpBytes(), false);
}

} // namespace mz
