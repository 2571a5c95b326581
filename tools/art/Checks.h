// The rules every picture of the resource tree must meet; the builder refuses a tree that
// breaks them, so a child never meets a fill that leaks.
#pragma once

#include "platform/Bitmap.h"

#include <map>
#include <string>
#include <vector>

namespace mz::art {

enum class TPictureKind { Scene, Object };

// Problems of one picture in its colour look, as readable sentences (empty when it is sound).
std::vector<std::string> CheckPicture(const Bitmap& colour, TPictureKind kind);

// Each 4-connected non-black region must show one single colour in the colour look: two
// colours touching with no black line between them would be one region on the colouring page.
std::vector<std::string> CheckRegions(const Bitmap& colour, int maxReports = 5);

// What makes a colouring page hard for a small hand, whose click lands within about 8 px of its
// aim: a region too small or too thin to hit for sure, a black blot a child cannot colour, an
// object cut by its own edge, a pinhole the scene shows through, a lopsided frame.
enum class TPageFaultKind {
    Tiny,    // a region under TinyBelow: a white pinprick after a fill
    Small,   // a region from TinyBelow to under SmallBelow
    Narrow,  // a region of SmallBelow or more that holds no disc of Disc px across
    Blot,    // a black mass that holds such a disc
    Cut,     // an object's region of colour that runs to the picture's edge
    Margin,  // an object drawing something but key colour in its outer Margin px
    Pinhole, // a see-through hole inside an object
    Frame    // a scene's black frame wider on some sides than on others
};

struct TPageFault {
    TPageFaultKind Kind;
    int Size = 0; // pixels of the region, hole or blot; for a frame, the thickest side
    int X = 0;    // first pixel of the region in reading order (for a frame: 0)
    int Y = 0;
    TRect Box{}; // the region's bounding box; for a frame: left, top, right, bottom widths
};

// The thresholds of the colouring page, in pixels.
struct TPageRules {
    static constexpr int TinyBelow = 60;
    static constexpr int SmallBelow = 150;
    static constexpr int Disc = 12;          // a region to colour holds a disc this wide
    static constexpr int Margin = 2;         // key colour an object keeps on every side
    static constexpr int PinholeBelow = 100; // smaller see-through holes inside an object
};

// The faults of the line art of a picture (given in its colour look), in reading order of the
// regions; `regions`, when given, receives the number of regions a child colours.
std::vector<TPageFault> CheckPage(const Bitmap& colour, TPictureKind kind, int* regions = nullptr);

// A sentence that names the place of the fault and how to mend it.
std::string Describe(const TPageFault& fault);

// The word that names a kind in the style guide's lists ("tiny", "small", ...).
std::string KindWord(TPageFaultKind kind);

// The faults the style guide lets one picture keep, as counts per kind. A deliberate exception
// (a starfish's small eyes) stays; one waiting for a redraw is a picture drawn before the
// present floor, listed so the builder passes while the list shrinks.
struct TAllowance {
    bool Deliberate = false;
    std::map<TPageFaultKind, int> Count;
};

// The colouring-page rules over the whole set of pictures, with the exceptions listed in the
// style guide's sections "Deliberate exceptions" and "Waiting for a redraw", lines such as
// "- sc2/obj3 starfish [small 2, blot 1]: its eyes".
class TPageJudge {
  public:
    explicit TPageJudge(const std::string& styleGuide);

    // The problems of one picture ("sc2/obj3", "sc3/scene") beyond its listed allowance.
    std::vector<std::string> Judge(const std::string& picture, const Bitmap& colour,
                                   TPictureKind kind);

    // The problems of the whole set, once every picture was judged: the share of small regions
    // the deliberate exceptions keep, and listed pictures that were never judged.
    std::vector<std::string> Finish() const;

    // The set's figures, as a line to read.
    std::string Figures() const;

  private:
    std::map<std::string, TAllowance> Allowances;
    std::vector<std::string> ListProblems;
    std::map<std::string, bool> Judged;
    std::map<TPageFaultKind, int> Totals;
    int Regions = 0, DeliberateSmall = 0, Waiting = 0;
};

} // namespace mz::art
