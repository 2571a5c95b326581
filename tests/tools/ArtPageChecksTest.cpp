// The colouring-page checks of the artwork builder on tiny drawn fixtures: each fault is found,
// named at its place, and a sound picture passes.
#include "tools/art/Checks.h"
#include "tools/art/Render.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mz;
using namespace mz::art;

namespace {

// A 40x30 object: key background, a black silhouette box with 3 px walls and white inside.
Bitmap Object() {
    Bitmap b(40, 30);
    b.Fill(KeyColour);
    b.FillRect(Rect(2, 2, 38, 28), clBlack);
    b.FillRect(Rect(5, 5, 35, 25), clWhite);
    return b;
}

// A 64x48 scene: white paper, with a black frame of the given widths.
Bitmap Scene(int left, int top, int right, int bottom) {
    Bitmap b(64, 48);
    b.Fill(0x5ad3ff);
    b.FillRect(Rect(0, 0, left, 48), clBlack);
    b.FillRect(Rect(0, 0, 64, top), clBlack);
    b.FillRect(Rect(64 - right, 0, 64, 48), clBlack);
    b.FillRect(Rect(0, 48 - bottom, 64, 48), clBlack);
    return b;
}

std::vector<TPageFaultKind> Kinds(const std::vector<TPageFault>& faults) {
    std::vector<TPageFaultKind> kinds;
    for (const TPageFault& f : faults)
        kinds.push_back(f.Kind);
    return kinds;
}

using K = TPageFaultKind;

TEST(ArtPageChecks, EachFaultIsFoundInItsPlace) {
    // The sound object's colourable inside is (5..34, 5..24); its walls are 3 px.
    struct TCase {
        const char* Name;
        std::function<void(Bitmap&)> Spoil;
        K Expected;
        int X, Y, Size;
    };
    const TCase cases[] = {
        {"speck: a pocket of 11 px where two lines nearly meet",
         [](Bitmap& b) {
             b.FillRect(Rect(5, 6, 35, 8), clBlack);
             b.FillRect(Rect(16, 5, 35, 6), clBlack);
         },
         K::Speck, 5, 5, 11},
        {"sliver: a band 2 px thick and 60 px big",
         [](Bitmap& b) { b.FillRect(Rect(5, 7, 35, 9), clBlack); }, K::Sliver, 5, 5, 60},
        {"sliver: a band 5 px thick is still one pixel short",
         [](Bitmap& b) { b.FillRect(Rect(5, 10, 35, 12), clBlack); }, K::Sliver, 5, 5, 150},
        {"pinhole: 4 see-through pixels in the bottom wall",
         [](Bitmap& b) {
             b.FillRect(Rect(20, 26, 22, 28), KeyColour);
             b.FillRect(Rect(19, 28, 23, 29), clBlack);
         },
         K::Pinhole, 20, 26, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Bitmap b = Object();
        c.Spoil(b);
        const auto faults = CheckPage(b, TPictureKind::Object);
        ASSERT_EQ(Kinds(faults), std::vector<K>{c.Expected});
        EXPECT_EQ(faults[0].Size, c.Size);
        const std::string place = "(" + std::to_string(c.X) + "," + std::to_string(c.Y) + ")";
        EXPECT_NE(Describe(faults[0]).find(place), std::string::npos) << Describe(faults[0]);
    }
}

TEST(ArtPageChecks, SoundPicturesAndLimitsPass) {
    EXPECT_TRUE(CheckPage(Object(), TPictureKind::Object).empty());
    // A pocket of exactly 12 px is no speck, and under 40 px it needs no square; bands 6 px
    // thick pass; only the 2 px band of 60 px fails.
    Bitmap b = Object();
    b.FillRect(Rect(5, 6, 35, 8), clBlack);
    b.FillRect(Rect(17, 5, 35, 6), clBlack);  // the 12 px pocket (5..16, 5)
    b.FillRect(Rect(5, 14, 35, 15), clBlack); // bands 8..13 and 15..20
    b.FillRect(Rect(5, 21, 35, 22), clBlack);
    b.FillRect(Rect(5, 24, 35, 25), clBlack); // the band 22..23
    auto faults = CheckPage(b, TPictureKind::Object);
    ASSERT_EQ(Kinds(faults), std::vector<K>{K::Sliver});
    EXPECT_EQ(faults[0].Y, 22);
    // A see-through hole of 100 px is deliberate (a window, a ring's middle) and passes.
    Bitmap ring = Object();
    ring.FillRect(Rect(10, 8, 20, 18), KeyColour);
    EXPECT_TRUE(Kinds(CheckPage(ring, TPictureKind::Object)).empty());
    ring.FillRect(Rect(10, 17, 20, 18), clBlack);
    EXPECT_EQ(Kinds(CheckPage(ring, TPictureKind::Object)), std::vector<K>{K::Pinhole});
    // On a scene the key colour is paper like any other, never a see-through hole.
    Bitmap s = Scene(0, 0, 0, 0);
    s.FillRect(Rect(10, 10, 20, 20), clBlack);
    s.FillRect(Rect(12, 12, 14, 14), KeyColour);
    EXPECT_EQ(Kinds(CheckPage(s, TPictureKind::Scene)), std::vector<K>{K::Speck});
}

TEST(ArtPageChecks, SceneFramesAreEqualOnAllSidesOrAbsent) {
    struct TCase {
        int Left, Top, Right, Bottom;
        bool Sound;
    };
    const TCase cases[] = {{0, 0, 0, 0, true},  {3, 3, 3, 3, true},  {1, 0, 2, 2, false},
                           {2, 2, 2, 0, false}, {3, 3, 2, 3, false}, {0, 0, 0, 1, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Left << c.Top << c.Right << c.Bottom);
        const auto faults = CheckPage(Scene(c.Left, c.Top, c.Right, c.Bottom), TPictureKind::Scene);
        if (c.Sound) {
            EXPECT_TRUE(faults.empty());
            continue;
        }
        ASSERT_EQ(Kinds(faults), std::vector<K>{K::Frame});
        EXPECT_EQ(faults[0].Box, Rect(c.Left, c.Top, c.Right, c.Bottom));
        EXPECT_NE(Describe(faults[0]).find(std::to_string(c.Left) + " px left"), std::string::npos);
    }
}

} // namespace
