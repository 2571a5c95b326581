// The colouring-page checks of the artwork builder on tiny drawn fixtures: each fault is found,
// named at its place, and a sound picture passes.
#include "tools/art/Checks.h"
#include "tools/art/Render.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mz;
using namespace mz::art;

namespace {

// An object: key background, a black silhouette box with 3 px walls and white inside.
Bitmap Object(int w = 40, int h = 30) {
    Bitmap b(w, h);
    b.Fill(KeyColour);
    b.FillRect(Rect(2, 2, w - 2, h - 2), clBlack);
    b.FillRect(Rect(5, 5, w - 5, h - 5), clWhite);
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
    // The sound object's colourable inside is (5..34, 5..24), 600 px; its walls are 3 px.
    struct TCase {
        const char* Name;
        std::function<void(Bitmap&)> Spoil;
        std::vector<K> Expected;
        int X, Y, Size;
    };
    const TCase cases[] = {
        {"tiny: a pocket of 59 px where two lines nearly meet",
         [](Bitmap& b) {
             b.FillRect(Rect(5, 7, 35, 9), clBlack);
             b.FillRect(Rect(5, 6, 6, 7), clBlack); // 29 + 30 px above the line
         },
         {K::Tiny},
         5,
         5,
         59},
        {"small: a band 2 px thick and 60 px big",
         [](Bitmap& b) { b.FillRect(Rect(5, 7, 35, 9), clBlack); },
         {K::Small},
         5,
         5,
         60},
        {"narrow: a band 11 px wide is still one pixel short of the disc",
         [](Bitmap& b) { b.FillRect(Rect(16, 5, 17, 25), clBlack); },
         {K::Narrow},
         5,
         5,
         220},
        {"narrow: a ring 8 px wide round a black bar",
         [](Bitmap& b) { b.FillRect(Rect(13, 13, 27, 17), clBlack); },
         {K::Narrow},
         5,
         5,
         544},
        {"blot: a black mass 12 px square",
         [](Bitmap& b) { b.FillRect(Rect(10, 8, 22, 20), clBlack); },
         {K::Blot},
         16,
         14,
         1},
        {"cut: the colour runs out through the left wall",
         [](Bitmap& b) { b.FillRect(Rect(0, 10, 5, 14), clWhite); },
         {K::Cut, K::Margin},
         5,
         5,
         620},
        {"margin: the outline drawn 1 px from the right edge",
         [](Bitmap& b) { b.FillRect(Rect(38, 10, 39, 20), clBlack); },
         {K::Margin},
         38,
         10,
         0},
        {"pinhole: 4 see-through pixels in the bottom wall",
         [](Bitmap& b) { b.FillRect(Rect(20, 25, 22, 27), KeyColour); },
         {K::Pinhole},
         20,
         25,
         4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Bitmap b = Object();
        c.Spoil(b);
        int regions = 0;
        const auto faults = CheckPage(b, TPictureKind::Object, &regions);
        ASSERT_EQ(Kinds(faults), c.Expected);
        EXPECT_EQ(faults[0].Size, c.Size);
        const std::string place = "(" + std::to_string(c.X) + "," + std::to_string(c.Y) + ")";
        const std::string text = Describe(faults[0]);
        EXPECT_NE(text.find(c.Expected[0] == K::Blot ? "box (10,8)-(21,19)" : place),
                  std::string::npos)
            << text;
    }
}

TEST(ArtPageChecks, SoundPicturesAndLimitsPass) {
    int regions = 0;
    EXPECT_TRUE(CheckPage(Object(), TPictureKind::Object, &regions).empty());
    EXPECT_EQ(regions, 1);
    // Limits that pass: a band 12 px wide, a region of exactly 150 px holding the disc (13x12
    // less 6 px of its first column), a black mass 11 px square.
    Bitmap band = Object();
    band.FillRect(Rect(17, 5, 18, 25), clBlack);
    EXPECT_TRUE(CheckPage(band, TPictureKind::Object).empty());
    Bitmap least = Object();
    least.FillRect(Rect(18, 5, 19, 25), clBlack);
    least.FillRect(Rect(5, 17, 18, 25), clBlack);
    least.FillRect(Rect(5, 5, 6, 11), clBlack);
    EXPECT_TRUE(CheckPage(least, TPictureKind::Object).empty());
    least.FillRect(Rect(6, 5, 7, 6), clBlack);
    EXPECT_EQ(Kinds(CheckPage(least, TPictureKind::Object)), std::vector<K>{K::Small});
    Bitmap mass = Object(60, 50);
    mass.FillRect(Rect(10, 10, 21, 21), clBlack);
    EXPECT_TRUE(CheckPage(mass, TPictureKind::Object).empty());
    mass.FillRect(Rect(10, 10, 22, 22), clBlack);
    EXPECT_EQ(Kinds(CheckPage(mass, TPictureKind::Object)), std::vector<K>{K::Blot});
    // A see-through hole of 100 px is deliberate (a window, a ring's middle) and passes.
    Bitmap ring = Object();
    ring.FillRect(Rect(10, 8, 20, 18), KeyColour);
    EXPECT_TRUE(Kinds(CheckPage(ring, TPictureKind::Object)).empty());
    ring.FillRect(Rect(10, 17, 20, 18), clBlack);
    EXPECT_EQ(Kinds(CheckPage(ring, TPictureKind::Object)), std::vector<K>{K::Pinhole});
    // On a scene the key colour is paper like any other, never a see-through hole, and regions
    // run to the edge.
    Bitmap s = Scene(0, 0, 0, 0);
    s.FillRect(Rect(10, 10, 20, 20), clBlack);
    s.FillRect(Rect(12, 12, 14, 14), KeyColour);
    EXPECT_EQ(Kinds(CheckPage(s, TPictureKind::Scene)), std::vector<K>{K::Tiny});
}

// A style guide with one deliberate exception and one picture waiting for a redraw.
const char* const Guide = "# Title\n"
                          "- sc1/obj1 outside the lists [small 9]\n"
                          "### Deliberate exceptions\n"
                          "- sc1/obj1 starfish [small 1]: its eyes\n"
                          "### Waiting for a redraw\n"
                          "- sc1/obj2 [tiny 1, margin 1]\n";

// An object with one small region beside its big one.
Bitmap WithSmall() {
    Bitmap b = Object();
    b.FillRect(Rect(5, 7, 35, 9), clBlack);
    return b;
}

// An object with a tiny pocket and its outline in the margin.
Bitmap WithTinyAndMargin() {
    Bitmap b = WithSmall();
    b.FillRect(Rect(5, 6, 6, 7), clBlack);
    b.FillRect(Rect(38, 10, 39, 20), clBlack);
    return b;
}

TEST(ArtPageChecks, TheStyleGuideListsWhatAPictureMayKeep) {
    TPageJudge judge(Guide);
    EXPECT_TRUE(judge.Judge("sc1/obj1", WithSmall(), TPictureKind::Object).empty());
    EXPECT_TRUE(judge.Judge("sc1/obj2", WithTinyAndMargin(), TPictureKind::Object).empty());
    // The same faults unlisted fail, with the line to list them; a listed picture with more
    // faults fails too, and one with fewer asks for a lower count.
    auto problems = judge.Judge("sc2/obj1", WithTinyAndMargin(), TPictureKind::Object);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.back().find("- sc2/obj1 [tiny 1, margin 1]"), std::string::npos)
        << problems.back();
    EXPECT_FALSE(judge.Judge("sc1/obj1", WithTinyAndMargin(), TPictureKind::Object).empty());
    problems = judge.Judge("sc1/obj2", WithSmall(), TPictureKind::Object);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("lower the count"), std::string::npos) << problems[0];
    EXPECT_NE(judge.Figures().find("1 pictures waiting for a redraw"), std::string::npos)
        << judge.Figures();
}

TEST(ArtPageChecks, TheListsThemselvesAreChecked) {
    // A deliberate exception keeps only small or narrow regions and eyes or noses; a picture
    // listed twice, a word the list does not know, or a picture never met are mistakes.
    TPageJudge judge("### Deliberate exceptions\n"
                     "- sc1/obj1 [tiny 1]\n"
                     "- sc1/obj1 [small 1]\n"
                     "- sc1/obj2 [big 2]\n");
    judge.Judge("sc1/obj1", WithSmall(), TPictureKind::Object);
    const auto problems = judge.Finish();
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("tiny 1"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("listed twice"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("big 2"), std::string::npos) << problems[2];
    EXPECT_NE(problems[3].find("sc1/obj2 is listed but no such picture"), std::string::npos)
        << problems[3];
}

TEST(ArtPageChecks, DeliberateSmallRegionsStayAtThreeInAHundred) {
    // One kept small region among 34 regions is 2.9%; among 33 it is 3.03%, one too many.
    for (const int sound : {32, 31}) {
        SCOPED_TRACE(sound);
        TPageJudge judge("### Deliberate exceptions\n- sc1/obj1 [small 1]\n");
        judge.Judge("sc1/obj1", WithSmall(), TPictureKind::Object);
        for (int i = 0; i < sound; ++i)
            judge.Judge("sc2/obj" + std::to_string(i + 1), Object(), TPictureKind::Object);
        EXPECT_EQ(judge.Finish().size(), sound == 32 ? 0u : 1u);
    }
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
