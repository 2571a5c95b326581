// Loading the program's largest picture library, tools.dxg, as an installed program does:
// from its pixel file, mapped (its size and CRC-32 checked against the library, every picture
// shown where it lies). Reference: decoding the library itself, as a portable copy does,
// measured in the same loop; the "ratio" counter is the mapped load's time over the decoding's.
// Both read files the page cache holds, as on a classroom server where other copies run.
#include "platform/PictureLibrary.h"

#include "BenchSupport.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace mz;

static void BM_LoadToolLibrary_MappedVsDecoded(benchmark::State& state) {
    const std::string path = std::string(MZ_BENCH_APP_DIR) + "/res/tools.dxg";
    bool mapped = true;
    bench::TimeAgainst(
        state,
        [&] {
            TPictureLibrary lib;
            lib.LoadFromFile(path, true);
            mapped = mapped && lib.Count() > 0 && lib.Item(0).Picture.Borrowed();
        },
        [&] {
            TPictureLibrary lib;
            lib.LoadFromFile(path);
            benchmark::DoNotOptimize(lib.Item(0).Picture.Pixels().data());
        });
    if (!mapped)
        state.SkipWithError("the pixel file was not mapped (run as root, from a local disk)");
}
BENCHMARK(BM_LoadToolLibrary_MappedVsDecoded)->UseManualTime()->Unit(benchmark::kMillisecond);
