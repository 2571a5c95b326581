// The shrink of a slot's composed picture into both gallery thumbnails (290x190 and 145x95
// from the same sums), timed against a plain copy of that 640x480 picture in the same loop:
// the "ratio" counter is the shrink's time over the copy's. Run with the processor's 256-bit
// instructions where it has them, and without, as on a processor that lacks them.
#include "platform/Bitmap.h"

#include "Timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

using namespace mz;

static void ShrinkIntoBothThumbnails(benchmark::State& state, bool wide) {
    UseWideLanesInShrink(wide);
    Bitmap picture(640, 480), copy(640, 480), full(290, 190), half(145, 95);
    std::uint32_t seed = 2027;
    for (TColor& c : picture.Pixels()) {
        seed = seed * 1664525u + 1013904223u;
        c = seed >> 8;
    }
    const Bitmap& source = picture;
    bench::TimeAgainst(
        state,
        [&] {
            ShrinkTwoSizes(source, {0, 0, 640, 480}, full, half);
        },
        [&] { std::copy(source.Pixels().begin(), source.Pixels().end(), copy.Pixels().begin()); });
    benchmark::DoNotOptimize(full.Pixel(0, 0));
    benchmark::DoNotOptimize(half.Pixel(0, 0));
    UseWideLanesInShrink(true);
}

static void BM_ShrinkIntoBothThumbnails(benchmark::State& state) {
    ShrinkIntoBothThumbnails(state, true);
}
BENCHMARK(BM_ShrinkIntoBothThumbnails)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_ShrinkIntoBothThumbnailsNarrow(benchmark::State& state) {
    ShrinkIntoBothThumbnails(state, false);
}
BENCHMARK(BM_ShrinkIntoBothThumbnailsNarrow)->UseManualTime()->Unit(benchmark::kMicrosecond);
