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

// What makes a colouring page hard for a small hand: a region too thin to hit, a speck that
// stays a white pinprick after a fill, a pinhole the scene shows through, a lopsided frame.
enum class TPageFaultKind { Sliver, Speck, Pinhole, Frame };

struct TPageFault {
    TPageFaultKind Kind;
    int Size = 0; // pixels of the region or hole; for a frame, the thickest side
    int X = 0;    // first pixel of the region in reading order (for a frame: 0)
    int Y = 0;
    TRect Box{}; // the region's bounding box; for a frame: left, top, right, bottom widths
};

// The thresholds of the colouring page, in pixels.
struct TPageRules {
    static constexpr int SpeckBelow = 12;    // smaller regions must be outline
    static constexpr int SolidFrom = 40;     // regions this big must hold a full square of ...
    static constexpr int SolidSquare = 6;    // ... this side, so a click lands in them
    static constexpr int PinholeBelow = 100; // smaller see-through holes inside an object
};

// The faults of the line art of a picture (given in its colour look), in reading order.
std::vector<TPageFault> CheckPage(const Bitmap& colour, TPictureKind kind);

// A sentence that names the place of the fault and how to mend it.
std::string Describe(const TPageFault& fault);

} // namespace mz::art
