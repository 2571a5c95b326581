// A colour as the program compares it: 0x00BBGGRR, the way pixels are stored in memory.
#pragma once

#include <cstdint>

namespace mz {

using TColor = std::uint32_t; // 0x00BBGGRR; the top byte is always 0

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

} // namespace mz
