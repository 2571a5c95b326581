// The rules every picture of the resource tree must meet; the builder refuses a tree that
// breaks them, so a child never meets a fill that leaks.
#pragma once

#include "platform/Bitmap.h"

#include <string>
#include <vector>

namespace mz::art {

enum class TPictureKind { Scene, Object };

// Problems of one picture in its colour look, as readable sentences (empty when it is sound).
std::vector<std::string> CheckPicture(const Bitmap& colour, TPictureKind kind);

// Each 4-connected non-black region must show one single colour in the colour look: two
// colours touching with no black line between them would be one region on the colouring page.
std::vector<std::string> CheckRegions(const Bitmap& colour, int maxReports = 5);

} // namespace mz::art
