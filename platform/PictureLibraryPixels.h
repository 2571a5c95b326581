// A picture library's pictures decoded once, by the artwork builder, into the very layout a
// bitmap holds (Colour values, row after row), in a file beside the library:
// "<library>.pixels". An installed program maps that file read-only instead of decoding the
// library, so the copies one machine runs (a classroom server runs one per pupil) all share one
// set of pictures in memory, and no copy spends its start-up decoding them.
//
// The library stays the source of truth and stays as it is (other programs read it): the
// pixel file names the library it was made from (its size and CRC-32), and is used only while
// the library is that very one, every one of its bounds checked, and only from the
// installation's tree (MappedFile.h). Anything else decodes the library as before.
//
// Format (all integers little-endian, version 1):
//   "\x89DXP\r\n\x1a\n"  u32 version  u32 count  u64 librarySize  u32 libraryCrc  u32 0
//   count x { u32 nameLength, name bytes, u8 transparent, u32 transparentColour,
//             u32 width, u32 height, u64 offset }
//   then each picture's pixels at its offset (a multiple of 64): width x height u32 values.
#pragma once

#include "platform/PictureItem.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mz {

// The pixel file's name for a library.
std::string LibraryPixelsPath(const std::string& libraryPath);

// The pixel file of `items`, decoded from the library whose bytes are `library`.
std::vector<std::uint8_t> EncodeLibraryPixels(const std::vector<TPictureItem>& items,
                                              std::span<const std::uint8_t> library);

// The library's items, their pictures showing the mapped pixel file's pixels, when its pixel
// file may be mapped and was made from the library as it is now; nullopt otherwise.
std::optional<std::vector<TPictureItem>> MapLibraryPixels(const std::string& libraryPath);

} // namespace mz
