#include "document/Regions.h"

#include "DocumentFixtures.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <pthread.h>
#include <random>
#include <utility>
#include <vector>

using namespace mz;
using namespace mz::test;

namespace {

const std::vector<std::pair<char, TColor>> Legend = {{'K', kKey}, {'.', clWhite}, {'#', clBlack},
                                                     {'r', kRed}, {'g', kGreen},  {'b', kBlue}};

Bitmap Pic(const std::vector<std::string>& rows) {
    return BitmapFromRows(rows, Legend);
}

std::vector<std::string> Rows(const Bitmap& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            char ch = '?';
            for (auto [c, colour] : Legend)
                if (colour == b.Pixel(x, y)) ch = c;
            row += ch;
        }
        rows.push_back(row);
    }
    return rows;
}

TPlacedObject ObjectWith(const Bitmap& picture, int left, int top) {
    TPlacedObject o;
    o.Picture = picture;
    o.Width = picture.Width();
    o.Height = picture.Height();
    o.Left = left;
    o.Top = top;
    return o;
}

} // namespace

TEST(Regions, ObjLeftAndObjTopReadThePlacedObject) {
    TDrawing d = NewBlankDrawing();
    d.Objects->push_back(ObjectWith(Bitmap(2, 2), -4, 9));
    d.Objects->push_back(ObjectWith(Bitmap(2, 2), 7, -3));
    EXPECT_EQ(ObjLeft(d, 1), 7);
    EXPECT_EQ(ObjTop(d, 1), -3);
    EXPECT_EQ(ObjLeft(d, 0), -4);
    EXPECT_EQ(ObjTop(d, 0), 9);
}

TEST(Regions, ObjectAtFindsTheTopmostNonBackgroundPixel) {
    TDrawing d = NewBlankDrawing();
    // Lower object 0 at (0, 0): white, background (its pixel (0, 0)) the key colour.
    d.Objects->push_back(
        ObjectWith(Pic({"K.....", "......", "......", "......", "......", "......"}), 0, 0));
    // Upper object 1 at (2, 2): a red square in a key-colour ring.
    d.Objects->push_back(ObjectWith(Pic({"KKKK", "KrrK", "KrrK", "KKKK"}), 2, 2));
    const struct {
        int X, Y, Want;
        const char* Why;
    } cases[] = {
        {3, 3, 1, "upper object's red pixel"},
        {2, 2, 0, "upper background is see-through to the lower object"},
        {5, 3, 0, "upper background ring, right column"},
        {1, 1, 0, "only the lower object there"},
        {0, 0, -1, "the top-left pixel is always background"},
        {6, 3, -1, "X = Left + Width of both is outside the pictures"},
        {3, 6, -1, "Y = Top + Height of both is outside the pictures"},
        {-1, 3, -1, "left of everything"},
        {100, 100, -1, "far away"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjectAt(d, c.X, c.Y), c.Want) << c.Why;

    // A region filled with the background colour turns see-through too.
    TPlacedObject& upper = d.Objects->at(1);
    upper.Picture.BrushColor = kKey;
    upper.Picture.FloodFill(1, 1, kRed);
    EXPECT_EQ(ObjectAt(d, 3, 3), 0);

    EXPECT_EQ(ObjectAt(TDrawing{}, 0, 0), -1) << "a drawing with no object list";
}

TEST(Regions, FindFillMarkTestsOnlyTheFirstMarksRegionBoundedByBlack) {
    // Region A: white and red touching without a black line. Region B: green, walled off.
    // Region C: runs to the right edge of the picture.
    const std::vector<std::string> picture = {
        "KKKKKKKKKK", //
        "K#######KK", //
        "K#..#gg#KK", //
        "K#rr#gg#KK", //
        "K########.", //
        "KKKKKKK#..", //
    };
    const struct {
        const char* Why;
        std::vector<std::pair<int, int>> Marks; // seeds, first to last
        int ClickX, ClickY;                     // local point
        int Want;
    } cases[] = {
        {"no marks", {}, 2, 2, -1},
        {"same region, same colour", {{2, 2}}, 3, 2, 0},
        {"same region across a colour change", {{2, 2}}, 3, 3, 0},
        {"region B separated by a black line", {{2, 2}}, 5, 2, -1},
        {"only the first mark counts", {{5, 2}, {2, 2}}, 2, 3, -1},
        {"click on a black wall", {{2, 2}}, 1, 1, -1},
        {"first mark seeded on black", {{4, 2}}, 2, 2, -1},
        {"region running to the edge", {{9, 4}}, 8, 5, 0},
        {"background clicks never hit", {{0, 0}}, 0, 3, -1},
    };
    for (const auto& c : cases) {
        TDrawing d = NewBlankDrawing();
        d.Objects->push_back(ObjectWith(Pic(picture), 10, 20));
        for (auto [x, y] : c.Marks)
            d.Objects->back().Fills.push_back({0, 0, 0, x, y, 0, 0});
        EXPECT_EQ(FindFillMark(d, 10 + c.ClickX, 20 + c.ClickY), c.Want) << c.Why;
        EXPECT_EQ(Rows(d.Objects->back().Picture), picture) << c.Why << ": picture touched";
    }
    EXPECT_EQ(FindFillMark(NewBlankDrawing(), 12, 22), -1) << "no object at all";
}

TEST(Regions, RegionConnectsAgreesWithAPixelByPixelSearch) {
    // Noise of black walls over white, green and red: many small regions that wind and meet
    // again. Every pair of start and target is answered as a plain search over open pixels
    // would, also when the object claims a smaller size than its picture (the search then
    // stays inside the claimed size).
    std::mt19937 random(7);
    const TColor colours[4] = {clBlack, clWhite, kGreen, kRed};
    for (int round = 0; round < 6; ++round) {
        const int w = 20 + round * 7, h = 15 + round * 5;
        Bitmap picture(w, h);
        for (TColor& c : picture.Pixels())
            c = colours[random() % (round % 2 ? 3 : 4)];
        TDrawing d = NewBlankDrawing();
        d.Objects->push_back(ObjectWith(picture, 0, 0));
        TPlacedObject& o = d.Objects->back();
        if (round == 5) o.Width -= 6; // inconsistent: narrower than its picture
        // Open pixels reachable from (x, y) within the claimed size, searched one by one.
        auto reachable = [&](int x, int y) {
            std::vector<char> seen(static_cast<size_t>(w) * h, 0);
            auto open = [&](int px, int py) {
                return px >= 0 && py >= 0 && px < o.Width && py < o.Height &&
                       picture.Pixel(px, py) != clBlack && !seen[py * w + px];
            };
            if (!open(x, y)) return seen;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[y * w + x] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                for (const auto& [nx, ny] : {std::pair{cx - 1, cy}, std::pair{cx + 1, cy},
                                             std::pair{cx, cy - 1}, std::pair{cx, cy + 1}})
                    if (open(nx, ny)) {
                        seen[ny * w + nx] = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
            return seen;
        };
        for (int pair = 0; pair < 60; ++pair) {
            const int x = static_cast<int>(random() % w), y = static_cast<int>(random() % h);
            const std::vector<char> want = reachable(x, y);
            for (int t = 0; t < 8; ++t) {
                const int tx = static_cast<int>(random() % (w + 2)) - 1;
                const int ty = static_cast<int>(random() % (h + 2)) - 1;
                const bool expected = tx >= 0 && ty >= 0 && tx < w && ty < h && want[ty * w + tx];
                Bitmap scratch = picture;
                EXPECT_EQ(RegionConnects(d, scratch, tx, ty, 0, x, y), expected)
                    << "round " << round << ": from (" << x << ", " << y << ") to (" << tx << ", "
                    << ty << ")";
            }
        }
    }
}

TEST(Regions, FindFillMarkSearchesA300By300RegionWithoutRecursion) {
    // A 300x300 white region inside a key-colour ring, and a walled-off white pixel.
    Bitmap p(302, 302);
    p.Fill(kKey);
    p.FillRect({1, 1, 301, 301}, clWhite);
    p.FillRect({290, 290, 293, 293}, clBlack);
    p.SetPixel(291, 291, clWhite);
    TDrawing d = NewBlankDrawing();
    d.Objects->push_back(ObjectWith(p, 0, 0));
    TPlacedObject& o = d.Objects->back();

    // On a thread with a small stack, so that a search bounded by the call stack would crash
    // here rather than pass by luck on a big main stack.
    auto onSmallStack = [](const std::function<void()>& run) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 256 * 1024);
        pthread_t thread;
        auto body = [](void* f) -> void* {
            (*static_cast<const std::function<void()>*>(f))();
            return nullptr;
        };
        ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&run)),
                  0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attr);
    };
    int farCorner = 99, unreachable = 99;
    onSmallStack([&] {
        o.Fills = {{0, 0, 0, 300, 300, 0, 0}}; // the far corner: found after a long walk
        farCorner = FindFillMark(d, 1, 1);
        o.Fills = {{0, 0, 0, 291, 291, 0, 0}}; // unreachable: every open pixel is visited
        unreachable = FindFillMark(d, 1, 1);
    });
    EXPECT_EQ(farCorner, 0);
    EXPECT_EQ(unreachable, -1);
}

TEST(Regions, MirrorObjectSwapsColumnsAroundTheMiddle) {
    const struct {
        std::vector<std::string> In, Out;
    } cases[] = {
        {{"rgb.", "#..K"}, {".bgr", "K..#"}},     // width 4: 0<->3, 1<->2
        {{"rgb.#", "K.r.b"}, {"#.bgr", "b.r.K"}}, // width 5: the middle column stays
    };
    for (const auto& c : cases) {
        TPlacedObject o = ObjectWith(Pic(c.In), 0, 0);
        o.Outline = Pic(c.In);
        MirrorObject(o);
        EXPECT_EQ(Rows(o.Picture), c.Out);
        EXPECT_EQ(Rows(o.Outline), c.In) << "only the picture is mirrored";
    }
}

TEST(Regions, RepaintObjectReloadsMirrorsAndReplaysMarksInOrder) {
    TTempDir app;
    // Object 2 of scene 1: res/sc2/P3_*.bmp.
    SavePicture(app.Path(), "res/sc2/P3_clr.bmp", Pic({"KKKKKKK", "K..#ggK", "KKKKKKK"}));
    SavePicture(app.Path(), "res/sc2/P3_bin.bmp", Pic({"KKKKKKK", "K..#..K", "KKKKKKK"}));
    const struct {
        const char* Why;
        int Style, Mirrored;
        std::vector<TFillMark> Marks; // only Colour, TargetColour, LocalX, LocalY matter
        std::string Middle;           // expected middle row
    } cases[] = {
        {"colour look, no marks", 1, 0, {}, "K..#ggK"},
        {"line art, no marks", 2, 0, {}, "K..#..K"},
        {"any other style is the colour look", 0, 0, {}, "K..#ggK"},
        {"mirrored when Mirrored = 1", 1, 1, {}, "Kgg#..K"},
        {"only the value 1 mirrors", 1, 2, {}, "K..#ggK"},
        {"marks replayed in order",
         2,
         0,
         {{0x0000FF, 0xFFFFFF, 0, 1, 1}, {0xFF0000, 0x0000FF, 0, 2, 1}},
         "Kbb#..K"},
        {"a seed without its target colour changes nothing",
         2,
         0,
         {{0x0000FF, 0xFFFFFF, 0, 1, 1}, {0xFF0000, 0xFFFFFF, 0, 2, 1}},
         "Krr#..K"},
        {"mirrored before the marks", 1, 1, {{0x0000FF, 0x00FF00, 0, 1, 1}}, "Krr#..K"},
        {"black walls stop a fill", 2, 0, {{0x00FF00, 0xFFFFFF, 0, 4, 1}}, "K..#ggK"},
        {"a target beyond 24 bits matches nothing",
         2,
         0,
         {{0x0000FF, 0x01FFFFFF, 0, 1, 1}},
         "K..#..K"},
        {"a seed outside the picture changes nothing",
         2,
         0,
         {{0x0000FF, 0xFFFFFF, 0, 9, 1}},
         "K..#..K"},
    };
    for (const auto& c : cases) {
        TPlacedObject o;
        o.SceneIndex = 1;
        o.ObjectIndex = 2;
        o.Mirrored = c.Mirrored;
        o.Fills = c.Marks;
        o.Width = 99; // left alone, like the outline
        o.Outline = Pic({"b"});
        o.Picture = Pic({"rr", "rr"}); // whatever was there before is gone
        RepaintObject(app.Path(), o, StyleFromFile(c.Style));
        EXPECT_EQ(Rows(o.Picture), (std::vector<std::string>{"KKKKKKK", c.Middle, "KKKKKKK"}))
            << c.Why;
        EXPECT_EQ(o.Width, 99) << c.Why;
        EXPECT_EQ(Rows(o.Outline), std::vector<std::string>{"b"}) << c.Why;
    }
}

TEST(Regions, RepaintObjectWithoutItsPictureFileFailsAndKeepsThePicture) {
    TTempDir app;
    TPlacedObject o;
    o.SceneIndex = 4;
    o.ObjectIndex = 0;
    o.Picture = Pic({"rg"});
    try {
        RepaintObject(app.Path(), o, psLineArt);
        ADD_FAILURE() << "no error";
    } catch (const EPlatformError& e) {
        EXPECT_EQ(std::string(e.what()), MsgCannotOpen(app.Path() + "/res/sc5/P1_bin.bmp"));
    }
    EXPECT_EQ(Rows(o.Picture), std::vector<std::string>{"rg"});
}
