// The colouring screen: choosing a palette colour and filling regions.
#include "ui/Scenes.h"

namespace mz {

const std::array<TSwatch, 16> PaletteSwatches = {{
    {34, 73, 1, 0x00FF00},  {89, 117, 1, 0xFFFF00},  {125, 160, 1, 0xFF00FF},
    {169, 206, 1, 0xCCCCCC}, {212, 249, 1, 0x00FFFF}, {256, 293, 1, 0x0000FF},
    {301, 337, 1, 0xFF0000}, {344, 382, 1, 0xFFFFFF}, {34, 73, 2, 0x006600},
    {89, 117, 2, 0x660000},  {125, 160, 2, 0x660066}, {169, 206, 2, 0x666666},
    {212, 249, 2, 0x006666}, {256, 293, 2, 0x000066}, {301, 337, 2, 0x666600},
    {344, 382, 2, 0x99CCFF},
}};

void TfrmScenes::ColourMouseUp(TMouseButton button, int x, int y) {}

} // namespace mz
