// A window larger than the surface shows it scaled. A frame that changed in a few rectangles is
// scaled and sent only there: what the window shows must stay, pixel for pixel, what scaling
// the whole frame shows. Two surfaces get the same drawing, frame after frame; one shows its
// changes only, the other the whole frame, and their windows are compared after each.
#include "platform/Surface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace mz;

namespace {

SDL_Surface* Screen(TSurfaceControl& s) {
    return SDL_GetWindowSurface(static_cast<SDL_Window*>(s.WindowHandle()));
}

// The first window pixel where the two differ, or "" when none does.
std::string FirstDifference(TSurfaceControl& a, TSurfaceControl& b) {
    SDL_Surface* x = Screen(a);
    SDL_Surface* y = Screen(b);
    if (!x || !y || x->w != y->w || x->h != y->h) return "no window, or windows of other sizes";
    for (int row = 0; row < x->h; ++row) {
        const auto* p = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(x->pixels) +
                                                        static_cast<size_t>(row) * x->pitch);
        const auto* q = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(y->pixels) +
                                                        static_cast<size_t>(row) * y->pitch);
        for (int col = 0; col < x->w; ++col)
            if (p[col] != q[col])
                return "window pixel (" + std::to_string(col) + ", " + std::to_string(row) +
                       "): " + std::to_string(p[col]) + " instead of " + std::to_string(q[col]);
    }
    return "";
}

class ScaledFlip : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    void SetUp() override {
        for (TSurfaceControl* s : {&Partial, &Whole}) {
            s->Initialize();
            SDL_SetWindowSize(static_cast<SDL_Window*>(s->WindowHandle()), GetParam().first,
                              GetParam().second);
        }
        ASSERT_NE(Screen(Partial), nullptr);
        ASSERT_EQ(Screen(Partial)->w, GetParam().first);
    }
    // The same drawing on both back buffers.
    void FillBoth(const TRect& r, TColor c) {
        Partial.Surface().FillRect(r, c);
        Whole.Surface().FillRect(r, c);
    }
    void NoiseBoth(const TRect& r) {
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, SurfaceHeight); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, SurfaceWidth); ++x) {
                const TColor c = Random() & 0xFFFFFF;
                Partial.Surface().SetPixel(x, y, c);
                Whole.Surface().SetPixel(x, y, c);
            }
    }
    void ShowAndCompare(const std::vector<TRect>& changed, const std::string& when) {
        Partial.FlipRects(changed);
        Whole.Flip();
        const std::string difference = FirstDifference(Partial, Whole);
        EXPECT_EQ(difference, "") << when;
    }

    TSurfaceControl Partial, Whole;
    std::mt19937 Random{36};
};

} // namespace

TEST_P(ScaledFlip, ADragAndScatteredChangesShowWhatTheWholeFrameShows) {
    NoiseBoth({0, 0, SurfaceWidth, SurfaceHeight});
    ShowAndCompare({{0, 0, SurfaceWidth, SurfaceHeight}}, "the first frame");
    // An object dragged across the picture and past its edges: each frame changes where it
    // was and where it is now, one rectangle around both.
    int left = -40, top = -30;
    for (int step = 0; step < 60; ++step) {
        const int nextLeft = left + 17, nextTop = top + 13;
        const TRect before{left, top, left + 90, top + 70},
            after{nextLeft, nextTop, nextLeft + 90, nextTop + 70};
        FillBoth(before, 0x336699);
        NoiseBoth(after);
        ShowAndCompare(
            {{std::min(before.Left, after.Left), std::min(before.Top, after.Top),
              std::max(before.Right, after.Right), std::max(before.Bottom, after.Bottom)}},
            "drag step " + std::to_string(step));
        left = nextLeft, top = nextTop;
    }
    // Several rectangles at once, some a pixel wide, some on the last column and row.
    for (int frame = 0; frame < 12; ++frame) {
        std::vector<TRect> changed;
        for (int k = 0; k < 4; ++k) {
            const int x = static_cast<int>(Random() % SurfaceWidth);
            const int y = static_cast<int>(Random() % SurfaceHeight);
            const int w = 1 + static_cast<int>(Random() % (k == 0 ? 2 : 120));
            const int h = 1 + static_cast<int>(Random() % (k == 1 ? 2 : 90));
            changed.push_back({x, y, x + w, y + h});
            NoiseBoth(changed.back());
        }
        changed.push_back({SurfaceWidth - 1, SurfaceHeight - 1, SurfaceWidth, SurfaceHeight});
        NoiseBoth(changed.back());
        ShowAndCompare(changed, "scattered frame " + std::to_string(frame));
    }
}

// A frame that may have changed anywhere (a fill, the buttons it enables) is given whole: the
// window makes again only what differs from the frame it shows, and shows what a whole flip
// shows. A window pixel far from every change, spoilt on purpose, stays spoilt; an expose
// makes every pixel again.
TEST_P(ScaledFlip, AFrameGivenWholeIsMadeAgainOnlyWhereItDiffers) {
    const TRect whole{0, 0, SurfaceWidth, SurfaceHeight};
    NoiseBoth(whole);
    ShowAndCompare({whole}, "the first frame");
    Uint32& spoilt = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(Screen(Partial)->pixels) +
                                                static_cast<size_t>(Screen(Partial)->h / 2) *
                                                    Screen(Partial)->pitch +
                                                Screen(Partial)->w / 2 * 4);
    const Uint32 shown = spoilt;
    // Shows `frame` given whole, then whether the spoilt pixel was left alone.
    auto showSpoilt = [&](const std::string& when) {
        spoilt = ~shown;
        Partial.FlipRects({whole});
        Whole.Flip();
        const bool leftAlone = spoilt == ~shown;
        spoilt = shown;
        EXPECT_EQ(FirstDifference(Partial, Whole), "") << when;
        return leftAlone;
    };
    const std::vector<std::vector<TRect>> frames = {
        {{40, 30, 190, 160}},                       // a region filled
        {{40, 30, 190, 160}, {600, 520, 640, 560}}, // and a button far from it
        {{0, 0, 1, 1}, {SurfaceWidth - 1, SurfaceHeight - 1, SurfaceWidth, SurfaceHeight}},
        {{700, 10, 701, 590}, {0, 598, 300, 600}}, // a column, and the last two rows
        {{12, 200, 13, 201}, {12, 209, 13, 210}},  // rows further apart than a band's gap
    };
    for (size_t k = 0; k < frames.size(); ++k) {
        for (const TRect& r : frames[k])
            NoiseBoth(r);
        const std::string when = "frame " + std::to_string(k);
        EXPECT_TRUE(showSpoilt(when)) << when << " was made again away from its changes";
    }
    EXPECT_TRUE(showSpoilt("a frame with no change"));
    Partial.ShowWholeNext();
    EXPECT_FALSE(showSpoilt("an exposed window"));
}

// A full screen of each common size, an interpolated window, and the sizes a whole factor
// shows (all 801 columns tripled; 800 doubled).
INSTANTIATE_TEST_SUITE_P(WindowSizes, ScaledFlip,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{3840, 2160},
                                           std::pair{2560, 1440}, std::pair{1000, 1000},
                                           std::pair{2403, 1800}, std::pair{1600, 1200}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });
