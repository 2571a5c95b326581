// Fuzzes the picture-library reader with arbitrary bytes. Every input must either decode into
// pictures that encode and decode again unchanged, or fail with EPlatformError; anything else
// (a crash, a hang, a runaway allocation, undefined behaviour, another exception) is a fault.
//
//   mz_fuzz_picture_library WORK_CORPUS fuzz/corpus/picture_library -max_total_time=180
#include "platform/Error.h"
#include "platform/PictureLibrary.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::vector<mz::TPictureItem> items;
    try {
        items = mz::DecodeLibrary(bytes, "fuzz.dxg");
    } catch (const mz::EPlatformError&) {
        return 0;
    }
    const std::vector<mz::TPictureItem> again =
        mz::DecodeLibrary(mz::EncodeLibrary(items), "fuzz.dxg");
    bool same = again.size() == items.size();
    for (std::size_t i = 0; same && i < items.size(); ++i)
        same = again[i].Name == items[i].Name && again[i].Width() == items[i].Width() &&
               again[i].Height() == items[i].Height() &&
               again[i].Transparent() == items[i].Transparent() &&
               again[i].Picture.Pixels() == items[i].Picture.Pixels();
    if (!same) {
        std::fprintf(stderr, "library changed through encode and decode\n");
        std::abort();
    }
    return 0;
}
