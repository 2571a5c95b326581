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

// The quick shrink keeps its sums in 16-bit lanes, four a pixel in the order of the pixel's
// bytes (red, green, blue, and the unused byte, whose sums are never read). A lane holds the
// sum of 256 pixels plus half their count, far more than a thumbnail pixel covers.
constexpr int MaxLanePixels = 256;
constexpr int Lanes = 4;

// Adds the pixel bytes of a row into its lanes. GCC is asked to vectorise the loops; clang
// does so at -O2 already and knows no such attribute.
#if defined(__clang__)
#define MZ_VECTORISE
#else
#define MZ_VECTORISE __attribute__((optimize("tree-vectorize")))
#endif
const std::uint8_t* Bytes(const TColor* row) {
    return reinterpret_cast<const std::uint8_t*>(row);
}

// The lanes of n pixels: each the sum of the rows' bytes, two rows a pass.
[[gnu::always_inline]] inline void SumRows(const TColor* const* rows, int count, int n,
                                           std::uint16_t* sums) {
    const int values = Lanes * n;
    int r = count % 2 ? 1 : 2;
    const std::uint8_t* a = Bytes(rows[0]);
    const std::uint8_t* b = Bytes(rows[r - 1]);
    if (r == 1)
        for (int i = 0; i < values; ++i)
            sums[i] = a[i];
    else
        for (int i = 0; i < values; ++i)
            sums[i] = static_cast<std::uint16_t>(a[i] + b[i]);
    for (; r < count; r += 2) {
        a = Bytes(rows[r]);
        b = Bytes(rows[r + 1]);
        for (int i = 0; i < values; ++i)
            sums[i] = static_cast<std::uint16_t>(sums[i] + a[i] + b[i]);
    }
}

MZ_VECTORISE void SumRowsNarrow(const TColor* const* rows, int count, int n, std::uint16_t* sums) {
    SumRows(rows, count, n, sums);
}

// How a destination row's pixels are divided, per lane: the half of the count n added for the
// rounding to nearest, then two multiplications keeping the high 16 bits. For t = s + n / 2,
// floor((s + n / 2) / n) is floor(t * m / 2^(16 + k)) for m = ceil(2^(16 + k) / n) whenever
// t * (m * n - 2^(16 + k)) < 2^(16 + k): writing t = q * n + r (r < n), t * m / 2^(16 + k) =
// q + (r + t * (m * n - 2^(16 + k)) / 2^(16 + k)) / n, whose fraction lies in [0, 1) then.
// The first multiplication by m, the second by 2^(16 - k) shifts right by k. k is the largest
// that keeps m within 16 bits, so m is at least 2^15, 2^(16 + k) above (2^15 - 1) n, and with
// t at most 255.5 n and m * n - 2^(16 + k) below n, the condition holds for every n up to 128;
// it is checked for every n, from its largest t. k is 0 only for n of 1 and 2, whose quotient
// is kept from the first multiplication (2), or is the sum itself (1, multiplier 0).
struct TDivisors {
    std::vector<std::uint16_t> Half, Multiplier, Scale, KeepHigh, KeepSum;
    bool Small = false; // some pixel covers one or two source pixels
};

// The divisors of a row whose pixels cover counts[i] source pixels each; false when one of
// them cannot be divided exactly so.
bool MakeDivisors(const std::vector<int>& counts, TDivisors& d) {
    for (std::vector<std::uint16_t>* lanes :
         {&d.Half, &d.Multiplier, &d.Scale, &d.KeepHigh, &d.KeepSum})
        lanes->assign(counts.size() * Lanes, 0);
    for (size_t i = 0; i < counts.size(); ++i) {
        const long long n = counts[i];
        if (n < 1 || n > MaxLanePixels) return false;
        int k = 0;
        while (((1LL << (17 + k)) + n - 1) / n <= 0xFFFF)
            ++k;
        const long long power = 1LL << (16 + k), m = (power + n - 1) / n;
        if ((255 * n + n / 2) * (m * n - power) >= power) return false;
        d.Small = d.Small || n <= 2;
        for (size_t lane = i * Lanes; lane < i * Lanes + 3; ++lane) { // the unused byte: 0
            d.Half[lane] = static_cast<std::uint16_t>(n / 2);
            d.Multiplier[lane] = n > 1 ? static_cast<std::uint16_t>(m) : 0;
            d.Scale[lane] = k > 0 ? static_cast<std::uint16_t>(1 << (16 - k)) : 0;
            d.KeepHigh[lane] = n == 2 ? 0xFFFF : 0;
            d.KeepSum[lane] = n == 1 ? 0xFFFF : 0;
        }
    }
    return true;
}

// Pixels `from` to n of a row: their lanes divided, as colour bytes.
[[gnu::always_inline]] inline void AverageRow(const std::uint16_t* sums, const TDivisors& by,
                                              int from, int n, TColor* out) {
    const std::uint16_t *half = by.Half.data(), *multiplier = by.Multiplier.data();
    const std::uint16_t *scale = by.Scale.data(), *keepHigh = by.KeepHigh.data();
    const std::uint16_t* keepSum = by.KeepSum.data();
    const auto high = [](std::uint16_t a, std::uint16_t b) {
        return static_cast<std::uint16_t>((std::uint32_t{a} * b) >> 16);
    };
    auto* bytes = reinterpret_cast<std::uint8_t*>(out);
    for (int i = Lanes * from; i < Lanes * n; ++i) {
        const auto t = static_cast<std::uint16_t>(sums[i] + half[i]);
        const std::uint16_t h = high(t, multiplier[i]);
        bytes[i] =
            static_cast<std::uint8_t>(high(h, scale[i]) | (h & keepHigh[i]) | (t & keepSum[i]));
    }
}
#if defined(__SSE2__)
// Two pixels' lanes from `at` on divided, still in 16 bits, with the instructions of every
// x86-64 processor.
template <bool Small>
__m128i DividedNarrow(const std::uint16_t* sums, const TDivisors& by, int at) {
    const auto load = [](const std::uint16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i t = _mm_add_epi16(load(sums + at), load(by.Half.data() + at));
    const __m128i h = _mm_mulhi_epu16(t, load(by.Multiplier.data() + at));
    const __m128i q = _mm_mulhi_epu16(h, load(by.Scale.data() + at));
    if (!Small) return q;
    return _mm_or_si128(_mm_or_si128(q, _mm_and_si128(h, load(by.KeepHigh.data() + at))),
                        _mm_and_si128(t, load(by.KeepSum.data() + at)));
}

template <bool Small>
void AverageRowNarrowOf(const std::uint16_t* sums, const TDivisors& by, int n, TColor* out) {
    int x = 0;
    for (; x + 4 <= n; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_packus_epi16(DividedNarrow<Small>(sums, by, Lanes * x),
                                          DividedNarrow<Small>(sums, by, Lanes * (x + 2))));
    AverageRow(sums, by, x, n, out);
}

void AverageRowNarrow(const std::uint16_t* sums, const TDivisors& by, int n, TColor* out) {
    if (by.Small)
        AverageRowNarrowOf<true>(sums, by, n, out);
    else
        AverageRowNarrowOf<false>(sums, by, n, out);
}
#else
MZ_VECTORISE void AverageRowNarrow(const std::uint16_t* sums, const TDivisors& by, int n,
                                   TColor* out) {
    AverageRow(sums, by, 0, n, out);
}
#endif

// A pixel's four lanes as one word: added as a word, the lanes add apart, no lane ever
// carrying into the next (the unused byte's lane is the highest and carries out of the word).
std::uint64_t LoadLanes(const std::uint16_t* lanes) {
    std::uint64_t word;
    std::memcpy(&word, lanes, sizeof word);
    return word;
}
void StoreLanes(std::uint16_t* lanes, std::uint64_t word) {
    std::memcpy(lanes, &word, sizeof word);
}

// Lanes kept on a 32-byte boundary, so that a 256-bit register is stored whole.
class TLaneBuffer {
  public:
    TLaneBuffer() = default;
    explicit TLaneBuffer(size_t lanes) : FStorage(lanes + 16, 0) {
        void* start = FStorage.data();
        size_t room = FStorage.size() * sizeof(std::uint16_t);
        FData =
            static_cast<std::uint16_t*>(std::align(32, lanes * sizeof(std::uint16_t), start, room));
    }
    // Moved, the storage keeps its place; a copy would point into the other's.
    TLaneBuffer(TLaneBuffer&&) = default;
    TLaneBuffer& operator=(TLaneBuffer&&) = default;
    std::uint16_t* Data() const { return FData; }

  private:
    std::vector<std::uint16_t> FStorage;
    std::uint16_t* FData = nullptr;
};

// Which source columns each destination pixel of a row sums. Covering at most three (the
// thumbnails cover two or three), its first, second and third, a column of zeros standing for
// those it lacks, so that the sums take no branch; wider, where its columns start and how
// many. Made for a multiple of four pixels, the ones past the row all zeros.
struct TColumnPlan {
    std::vector<int> First, Second, Third, Widths;
    int Zero = 0, Widest = 0; // the column of zeros: past the source's columns in blocks of 4
};

TColumnPlan PlanColumns(int dw, int sw) {
    TColumnPlan plan;
    plan.Zero = (sw + 3) / 4 * 4;
    const size_t padded = static_cast<size_t>(dw + 3) / 4 * 4;
    plan.First.assign(padded, plan.Zero);
    plan.Second.assign(padded, plan.Zero);
    plan.Third.assign(padded, plan.Zero);
    plan.Widths.assign(padded, 0);
    for (int x = 0; x < dw; ++x) {
        const TSpan columns = SourceSpan(x, dw, 0, sw);
        const int width = columns.To - columns.From;
        plan.First[x] = columns.From;
        if (width >= 2) plan.Second[x] = columns.From + 1;
        if (width >= 3) plan.Third[x] = columns.From + 2;
        plan.Widths[x] = width;
        plan.Widest = std::max(plan.Widest, width);
    }
    return plan;
}

// The source columns' lanes of one destination row summed into each destination pixel's.
void SumColumns(const std::uint16_t* columns, const TColumnPlan& plan, int dw, std::uint16_t* out) {
    for (int x = 0; x < dw; ++x) {
        std::uint64_t sum = 0;
        if (plan.Widest <= 3)
            sum = LoadLanes(columns + Lanes * plan.First[x]) +
                  LoadLanes(columns + Lanes * plan.Second[x]) +
                  LoadLanes(columns + Lanes * plan.Third[x]);
        else
            for (int k = 0; k < plan.Widths[x]; ++k)
                sum += LoadLanes(columns + Lanes * (plan.First[x] + k));
        StoreLanes(out + Lanes * x, sum);
    }
}

// Four destination rows at once with the processor's 256-bit instructions, chosen at run time
// (the build targets every x86-64 processor): a register holds one column's lanes for the four
// rows, so that summing the columns of a pixel sums it in the four rows.
constexpr int Group = 4;
constexpr int Column = Group * Lanes; // the lanes of one column in the four rows
#if defined(__x86_64__) || defined(__i386__)
#define MZ_WIDE_LANES __attribute__((target("avx2")))

MZ_WIDE_LANES inline __m256i Load(const std::uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Whole stores: the buffers of lanes are aligned (GCC splits a store it cannot see aligned).
MZ_WIDE_LANES inline void Store(std::uint16_t* p, __m256i lanes) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(p), lanes);
}

// The lanes of four pixels from column i on, summed over the `height` rows; past the last
// column (`valid` of the four are in the row), the loads read nothing.
MZ_WIDE_LANES inline __m128i FourPixels(const TColor* p, bool whole, __m128i mask) {
    return whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
                 : _mm_maskload_epi32(reinterpret_cast<const int*>(p), mask);
}
MZ_WIDE_LANES inline __m256i Widened(const TColor* p, bool whole, __m128i mask) {
    return _mm256_cvtepu8_epi16(FourPixels(p, whole, mask));
}
template <bool Whole>
MZ_WIDE_LANES inline __m256i SumOfRows(const TColor* const* rows, int height, int i, __m128i mask) {
    switch (height) { // the thumbnails' two and three rows without a loop
    case 0:
        return _mm256_setzero_si256();
    case 2:
        return _mm256_add_epi16(Widened(rows[0] + i, Whole, mask),
                                Widened(rows[1] + i, Whole, mask));
    case 3:
        return _mm256_add_epi16(
            _mm256_add_epi16(Widened(rows[0] + i, Whole, mask), Widened(rows[1] + i, Whole, mask)),
            Widened(rows[2] + i, Whole, mask));
    default:
        break;
    }
    __m256i sum = Widened(rows[0] + i, Whole, mask);
    for (int k = 1; k < height; ++k)
        sum = _mm256_add_epi16(sum, Widened(rows[k] + i, Whole, mask));
    return sum;
}

// Four registers of four words each exchanged as the rows and columns of a 4x4 table.
MZ_WIDE_LANES inline void Transpose(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
    const __m256i ab0 = _mm256_unpacklo_epi64(a, b), ab1 = _mm256_unpackhi_epi64(a, b);
    const __m256i cd0 = _mm256_unpacklo_epi64(c, d), cd1 = _mm256_unpackhi_epi64(c, d);
    a = _mm256_permute2x128_si256(ab0, cd0, 0x20);
    b = _mm256_permute2x128_si256(ab1, cd1, 0x20);
    c = _mm256_permute2x128_si256(ab0, cd0, 0x31);
    d = _mm256_permute2x128_si256(ab1, cd1, 0x31);
}

// Four columns from i on of the four rows: the sums of each row's source rows, stored a
// column's four rows together.
template <bool Whole>
MZ_WIDE_LANES inline void SumBlock(const TColor* const* rows, int rowsEach, const int* heights,
                                   int i, __m128i mask, std::uint16_t* columns) {
    __m256i a = SumOfRows<Whole>(rows, heights[0], i, mask);
    __m256i b = SumOfRows<Whole>(rows + rowsEach, heights[1], i, mask);
    __m256i c = SumOfRows<Whole>(rows + 2 * rowsEach, heights[2], i, mask);
    __m256i d = SumOfRows<Whole>(rows + 3 * rowsEach, heights[3], i, mask);
    Transpose(a, b, c, d);
    Store(columns + Column * i, a);
    Store(columns + Column * (i + 1), b);
    Store(columns + Column * (i + 2), c);
    Store(columns + Column * (i + 3), d);
}

// Destination pixel x's lanes in the four rows: the sum of its three columns.
MZ_WIDE_LANES inline __m256i PixelInFourRows(const std::uint16_t* columns, const TColumnPlan& plan,
                                             size_t x) {
    return _mm256_add_epi16(_mm256_add_epi16(Load(columns + Column * plan.First[x]),
                                             Load(columns + Column * plan.Second[x])),
                            Load(columns + Column * plan.Third[x]));
}

// rows[r * rowsEach + k] is the k-th of the heights[r] source rows under destination row r;
// `columns` has room for the plan's columns and its column of zeros, zeroed; out[r] for a
// multiple of four pixels.
MZ_WIDE_LANES void SumFourRowsWide(const TColor* const* rows, int rowsEach, const int* heights,
                                   int sw, const TColumnPlan& plan, std::uint16_t* columns,
                                   std::uint16_t* const* out) {
    int i = 0;
    for (; i + 4 <= sw; i += 4)
        SumBlock<true>(rows, rowsEach, heights, i, _mm_setzero_si128(), columns);
    if (i < sw)
        SumBlock<false>(rows, rowsEach, heights, i,
                        _mm_cmpgt_epi32(_mm_set1_epi32(sw - i), _mm_setr_epi32(0, 1, 2, 3)),
                        columns);
    for (size_t x = 0; x < plan.First.size(); x += 4) {
        __m256i a = PixelInFourRows(columns, plan, x), b = PixelInFourRows(columns, plan, x + 1);
        __m256i c = PixelInFourRows(columns, plan, x + 2),
                d = PixelInFourRows(columns, plan, x + 3);
        Transpose(a, b, c, d);
        Store(out[0] + Lanes * x, a);
        Store(out[1] + Lanes * x, b);
        Store(out[2] + Lanes * x, c);
        Store(out[3] + Lanes * x, d);
    }
}

// Four pixels' lanes from `at` on divided, still in 16 bits.
template <bool Small>
MZ_WIDE_LANES inline __m256i Divided(const std::uint16_t* sums, const TDivisors& by, int at) {
    const __m256i t = _mm256_add_epi16(Load(sums + at), Load(by.Half.data() + at));
    const __m256i h = _mm256_mulhi_epu16(t, Load(by.Multiplier.data() + at));
    const __m256i q = _mm256_mulhi_epu16(h, Load(by.Scale.data() + at));
    if (!Small) return q;
    return _mm256_or_si256(_mm256_or_si256(q, _mm256_and_si256(h, Load(by.KeepHigh.data() + at))),
                           _mm256_and_si256(t, Load(by.KeepSum.data() + at)));
}

template <bool Small>
MZ_WIDE_LANES inline void AverageRowOf(const std::uint16_t* sums, const TDivisors& by, int n,
                                       TColor* out) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i packed = _mm256_packus_epi16(Divided<Small>(sums, by, Lanes * x),
                                                   Divided<Small>(sums, by, Lanes * (x + 4)));
        // packed within each half: pixels 0-1, 4-5, then 2-3, 6-7
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permute4x64_epi64(packed, 0xD8));
    }
    AverageRow(sums, by, x, n, out);
}

MZ_WIDE_LANES void AverageRowWide(const std::uint16_t* sums, const TDivisors& by, int n,
                                  TColor* out) {
    if (by.Small)
        AverageRowOf<true>(sums, by, n, out);
    else
        AverageRowOf<false>(sums, by, n, out);
}

bool WideLanesPresent() {
    return __builtin_cpu_supports("avx2");
}
#else
bool WideLanesPresent() {
    return false;
}
void SumFourRowsWide(const TColor* const*, int, const int*, int, const TColumnPlan&, std::uint16_t*,
                     std::uint16_t* const*) {}
void AverageRowWide(const std::uint16_t*, const TDivisors&, int, TColor*) {}
#endif

bool WideLanes = WideLanesPresent();
// What shrinking one size onto another needs besides the pixels: made at the first shrink of
// those sizes and kept for the next (the gallery shrinks every slot alike), with the buffers
// of its sums.
struct TShrinkPlan {
    int DestWidth = 0, DestHeight = 0, SourceWidth = 0, SourceHeight = 0;
    bool Half = false;
    bool Exact = false; // every pixel's count divided exactly (otherwise the plan is not used)
    TColumnPlan Columns;
    // Of each destination row: where its source rows start, from the source rectangle's top,
    // and how many; the divisors of each height (a shrink meets two at most), and of each
    // height of two rows, for the half-size picture.
    std::vector<int> Tops, Heights;
    std::vector<TDivisors> Divisors, HalfDivisors;
    // The lanes of the source columns, with the column of zeros, for the four rows at once;
    // of each destination pixel in four rows; and of a half-size row, whose pixels cover two
    // of them by two.
    TLaneBuffer ColumnSums, RowSums, HalfRow;
    std::vector<const TColor*> Rows; // the source rows under four destination rows
    int RowsEach = 0;

    TShrinkPlan(int dw, int dh, int sw, int sh, bool half);
    bool Fits(int dw, int dh, int sw, int sh, bool half) const {
        return dw == DestWidth && dh == DestHeight && sw == SourceWidth && sh == SourceHeight &&
               half == Half;
    }
    std::uint16_t* RowSumsOf(int r) const {
        return RowSums.Data() + Lanes * Columns.First.size() * static_cast<size_t>(r);
    }
};

TShrinkPlan::TShrinkPlan(int dw, int dh, int sw, int sh, bool half)
    : DestWidth(dw), DestHeight(dh), SourceWidth(sw), SourceHeight(sh), Half(half),
      Columns(PlanColumns(dw, sw)), RowsEach((sh + dh - 1) / dh + 1) {
    std::vector<int> halfWidths(dw / 2); // the half-size picture's columns, two of these each
    for (int x = 0; x + 1 < dw; x += 2)
        halfWidths[x / 2] = Columns.Widths[x] + Columns.Widths[x + 1];
    Divisors.resize(RowsEach + 1);
    HalfDivisors.resize(half ? 2 * RowsEach + 1 : 0);
    const auto made = [](std::vector<TDivisors>& byHeight, std::vector<int> counts, int height) {
        TDivisors& by = byHeight[static_cast<size_t>(height)];
        if (!by.Multiplier.empty()) return true;
        for (int& n : counts)
            n *= height;
        return MakeDivisors(counts, by);
    };
    Tops.resize(dh);
    Heights.resize(dh);
    for (int y = 0; y < dh; ++y) {
        const TSpan rows = SourceSpan(y, dh, 0, sh);
        Tops[y] = rows.From;
        Heights[y] = rows.To - rows.From;
        if (!made(Divisors, {Columns.Widths.begin(), Columns.Widths.begin() + dw}, Heights[y]))
            return;
        if (half && y % 2 && !made(HalfDivisors, halfWidths, Heights[y - 1] + Heights[y])) return;
    }
    ColumnSums = TLaneBuffer(Group * Lanes * (Columns.Zero + 1));
    RowSums = TLaneBuffer(Group * Lanes * Columns.First.size());
    HalfRow = TLaneBuffer(Lanes * (dw / 2));
    Rows.resize(static_cast<size_t>(Group * RowsEach));
    Exact = true;
}

// The plan of a shrink of those sizes, or none when it would not be exact.
TShrinkPlan* PlanFor(int dw, int dh, int sw, int sh, bool half) {
    static thread_local std::unique_ptr<TShrinkPlan> kept;
    if (!kept || !kept->Fits(dw, dh, sw, sh, half))
        kept = std::make_unique<TShrinkPlan>(dw, dh, sw, sh, half);
    return kept->Exact ? kept.get() : nullptr;
}
} // namespace

void UseWideLanesInShrink(bool wide) {
    WideLanes = wide && WideLanesPresent();
}

// The shrinking of a source rectangle lying wholly inside src onto a destination rectangle
// lying wholly inside dest, each destination pixel covering at most 256 source pixels (the
// thumbnails): per destination row, its source rows summed column by column, then each
// destination pixel's columns, channels side by side, which gives the very sums, and so the
// very pixels, of the general path. Returns false, having done nothing, for any other case.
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
    TShrinkPlan* plan = PlanFor(dw, dh, sw, sh, half != nullptr);
    if (!plan) return false;
    const TColumnPlan& columns = plan->Columns;
    const bool wide = WideLanes && columns.Widest <= 3;
    const int each = plan->RowsEach;
    // The column of zeros, which the other way of summing may have written over.
    std::fill_n(plan->ColumnSums.Data() + (wide ? Column : Lanes) * columns.Zero,
                wide ? Column : Lanes, 0);
    std::uint16_t* const rowSums[Group] = {plan->RowSumsOf(0), plan->RowSumsOf(1),
                                           plan->RowSumsOf(2), plan->RowSumsOf(3)};
    for (int y0 = 0; y0 < dh; y0 += Group) {
        int heights[Group];
        for (int r = 0; r < Group; ++r) {
            const int y = y0 + r;
            heights[r] = y < dh ? plan->Heights[y] : 0;
            for (int k = 0; k < heights[r]; ++k)
                plan->Rows[r * each + k] = src.Row(s.Top + plan->Tops[y] + k) + s.Left;
        }
        if (wide)
            SumFourRowsWide(plan->Rows.data(), each, heights, sw, columns, plan->ColumnSums.Data(),
                            rowSums);
        else
            for (int r = 0; r < Group && heights[r]; ++r) {
                SumRowsNarrow(plan->Rows.data() + r * each, heights[r], sw,
                              plan->ColumnSums.Data());
                SumColumns(plan->ColumnSums.Data(), columns, dw, rowSums[r]);
            }
        for (int r = 0; r < Group && heights[r]; ++r) {
            const int y = y0 + r;
            (wide ? AverageRowWide : AverageRowNarrow)(rowSums[r], plan->Divisors[heights[r]], dw,
                                                       dest.Row(d.Top + y) + d.Left);
            if (!half || r % 2 == 0) continue;
            const std::uint16_t *above = rowSums[r - 1], *row = rowSums[r];
            std::uint16_t* halfRow = plan->HalfRow.Data();
            for (int x = 0; x + 1 < dw; x += 2)
                StoreLanes(halfRow + Lanes * (x / 2),
                           LoadLanes(above + Lanes * x) + LoadLanes(above + Lanes * (x + 1)) +
                               LoadLanes(row + Lanes * x) + LoadLanes(row + Lanes * (x + 1)));
            (wide ? AverageRowWide : AverageRowNarrow)(
                halfRow, plan->HalfDivisors[static_cast<size_t>(heights[r - 1] + heights[r])],
                dw / 2, half->Row(y / 2));
        }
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

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels a step where the processor has 256-bit shuffles (AVX2): each half of the register
// takes the twelve bytes of four pixels.
__attribute__((target("avx2"))) void PixelsFromBgrWide(const std::uint8_t* in, int n, TColor* out) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2,
                                           1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    int x = 0;
    for (; x + 10 <= n; x += 8) { // the second half reads 16 bytes for its 12: two pixels follow
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x + 12));
        const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_shuffle_epi8(both, order));
    }
    PixelsFromBgr(in, x, n, out);
}
#endif

void PixelsFromBgr(const std::uint8_t* in, int n, TColor* out) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (wide) {
        PixelsFromBgrWide(in, n, out);
        return;
    }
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
