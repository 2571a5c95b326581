#include "platform/Surface.h"

#include "platform/Error.h"
#include "platform/Text.h"

#include <SDL.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mz {

// ---- display --------------------------------------------------------------------------

struct TSurfaceControl::TDisplay {
    SDL_Window* Window = nullptr;
    bool FullScreen = false;
    ~TDisplay() {
        if (Window) SDL_DestroyWindow(Window);
    }
};

bool StartVideo(std::string& why) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Every frame is drawn in memory: the window's own shared-memory image is the fastest way
    // to show it. Left to itself SDL would show it through OpenGL, which means destroying the
    // window at the first flip to make it again with a GL visual (a visible flicker, and a
    // window id that changes under the desktop's feet) and loading a GL driver for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why = SDL_GetError();
    return false;
}

namespace {
void EnsureVideo() {
    std::string why;
    if (!StartVideo(why)) Fail("Impossible d'ouvrir l'affichage : " + why);
}

// What the screen shows at 16 and 8 bits per pixel: the frame is reduced to RGB565, or to a
// fixed palette of 6x6x6 levels, so a low-depth configuration looks like one.
TColor ReduceToDepth(TColor c, int depth) {
    const unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (depth == 16) {
        const unsigned r5 = r >> 3, g6 = g >> 2, b5 = b >> 3;
        return (b5 << 3 | b5 >> 2) << 16 | (g6 << 2 | g6 >> 4) << 8 | (r5 << 3 | r5 >> 2);
    }
    auto level = [](unsigned v) { return (v * 5 + 127) / 255 * 51; };
    return level(b) << 16 | level(g) << 8 | level(r);
}
} // namespace

TSurfaceControl::TSurfaceControl() : FDisplay(std::make_unique<TDisplay>()) {}
TSurfaceControl::~TSurfaceControl() = default;

void* TSurfaceControl::WindowHandle() const {
    return FDisplay->Window;
}

void TSurfaceControl::Initialize() {
    if (FInitialized) return;
    EnsureVideo();
    TDisplay& d = *FDisplay;
    if (!d.Window) {
        d.Window = SDL_CreateWindow(Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    SurfaceWidth, SurfaceHeight,
                                    SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (!d.Window) Fail(std::string("Impossible de créer la fenêtre : ") + SDL_GetError());
    }
    if (FullScreenOption) {
        SDL_DisplayMode mode{};
        mode.w = 800;
        mode.h = 600;
        SDL_DisplayMode closest{};
        const int display = std::max(0, SDL_GetWindowDisplayIndex(d.Window));
        const bool found = SDL_GetClosestDisplayMode(display, &mode, &closest) != nullptr;
        if (found) SDL_SetWindowDisplayMode(d.Window, &closest);
        SDL_ShowWindow(d.Window);
        const bool set = found && SDL_SetWindowFullscreen(d.Window, SDL_WINDOW_FULLSCREEN) == 0;
        // SDL may report success with another mode: only the real window size tells.
        SDL_Surface* screen = set ? SDL_GetWindowSurface(d.Window) : nullptr;
        if (!screen || screen->w != 800 || screen->h != 600) {
            SDL_SetWindowFullscreen(d.Window, 0);
            SDL_HideWindow(d.Window);
            Fail(MsgDisplayMode(800, 600, Depth));
        }
        d.FullScreen = true;
    } else {
        if (d.FullScreen) SDL_SetWindowFullscreen(d.Window, 0);
        d.FullScreen = false;
        SDL_SetWindowSize(d.Window, SurfaceWidth, SurfaceHeight);
        SDL_SetWindowPosition(d.Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_ShowWindow(d.Window);
    }
    SDL_RaiseWindow(d.Window);
    FInitialized = true;
}

void TSurfaceControl::Finalize() {
    // The window stays (it carries the program's events); only the display is let go.
    if (FInitialized && FDisplay->FullScreen) {
        SDL_SetWindowFullscreen(FDisplay->Window, 0);
        FDisplay->FullScreen = false;
    }
    FInitialized = false;
}

void TSurfaceControl::Flip() {
    if (!FInitialized || !FDisplay->Window) return;
    SDL_Surface* screen = SDL_GetWindowSurface(FDisplay->Window);
    if (!screen) return;
    const bool reduce = FDisplay->FullScreen && (Depth == 8 || Depth == 16);
    const bool xrgb = screen->format->format == SDL_PIXELFORMAT_RGB888 ||
                      screen->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_LockSurface(screen);
    const int w = std::min(screen->w, SurfaceWidth), h = std::min(screen->h, SurfaceHeight);
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen->pixels) +
                                                     static_cast<size_t>(y) * screen->pitch);
        const TColor* src = FSurface.Row(y);
        if (xrgb && !reduce) {
            // The usual desktop format: only red and blue change places.
            for (int x = 0; x < w; ++x) {
                const TColor c = src[x];
                dst[x] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
            }
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const TColor c = reduce ? ReduceToDepth(src[x], Depth) : src[x];
            dst[x] = SDL_MapRGB(screen->format, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    SDL_UnlockSurface(screen);
    SDL_UpdateWindowSurface(FDisplay->Window);
}

namespace {
// Colours (0x00BBGGRR) as the usual desktop format wants them (0xFFRRGGBB): red and blue
// change places, four pixels at a time.
void ToDesktopPixels(std::uint32_t* dst, const TColor* src, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i low = _mm_set1_epi32(0xFF), green = _mm_set1_epi32(0xFF00);
    for (; x + 4 <= n; x += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i red = _mm_slli_epi32(_mm_and_si128(c, low), 16);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(c, 16), low);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(dst + x),
            _mm_or_si128(_mm_or_si128(opaque, red), _mm_or_si128(_mm_and_si128(c, green), blue)));
    }
#endif
    for (; x < n; ++x) {
        const TColor c = src[x];
        dst[x] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
}
} // namespace

void TSurfaceControl::FlipRects(const std::vector<TRect>& rects) {
    if (!FInitialized || !FDisplay->Window) return;
    SDL_Surface* screen = SDL_GetWindowSurface(FDisplay->Window);
    if (!screen) return;
    const bool oneToOne = !FDisplay->FullScreen && screen->w == SurfaceWidth &&
                          screen->h == SurfaceHeight &&
                          (screen->format->format == SDL_PIXELFORMAT_RGB888 ||
                           screen->format->format == SDL_PIXELFORMAT_ARGB8888);
    if (!oneToOne) {
        Flip();
        return;
    }
    std::vector<SDL_Rect> shown;
    SDL_LockSurface(screen);
    for (const TRect& r : rects) {
        TRect v;
        if (!ClipBlit(r.Left, r.Top, r.Width(), r.Height(), {0, 0, SurfaceWidth, SurfaceHeight}, v))
            continue;
        for (int y = v.Top; y < v.Bottom; ++y) {
            auto* dst =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen->pixels) +
                                                 static_cast<size_t>(y) * screen->pitch);
            ToDesktopPixels(dst + v.Left, FSurface.Row(y) + v.Left, v.Width());
        }
        shown.push_back({v.Left, v.Top, v.Width(), v.Height()});
    }
    SDL_UnlockSurface(screen);
    if (!shown.empty())
        SDL_UpdateWindowSurfaceRects(FDisplay->Window, shown.data(),
                                     static_cast<int>(shown.size()));
}

// ---- drawing --------------------------------------------------------------------------

void TSurfaceControl::SetClipRects(const std::vector<TRect>& rects) {
    FClip = rects;
}
void TSurfaceControl::ClearClip() {
    FClip.clear();
}

void TSurfaceControl::Fill(TColor c) {
    ++FChanges;
    if (FClip.empty()) {
        FSurface.Fill(c);
        return;
    }
    for (const TRect& r : FClip)
        FSurface.FillRect(r, c);
}

void TSurfaceControl::Draw(int x, int y, const Bitmap& bmp) {
    ++FChanges;
    FSurface.Draw(x, y, bmp);
}

void TSurfaceControl::BlitClipped(int x, int y, const Bitmap& bmp) {
    ++FChanges;
    if (FClip.empty()) {
        FSurface.Draw(x, y, bmp);
        return;
    }
    const bool keyed = bmp.Transparent;
    const TColor key = keyed ? bmp.TransparentColor() : 0;
    for (const TRect& clip : FClip) {
        TRect v;
        if (!ClipBlit(x, y, bmp.Width(), bmp.Height(), clip, v)) continue;
        for (int dy = std::max(v.Top, 0); dy < std::min(v.Bottom, FSurface.Height()); ++dy)
            for (int dx = std::max(v.Left, 0); dx < std::min(v.Right, FSurface.Width()); ++dx) {
                const TColor c = bmp.Pixel(dx - x, dy - y);
                if (!keyed || c != key) FSurface.SetPixel(dx, dy, c);
            }
    }
}

void TSurfaceControl::DrawItem(const TPictureItem& item, int x, int y) {
    BlitClipped(x, y, item.Picture);
}

void TSurfaceControl::StretchDrawItem(const TPictureItem& item, const TRect& dest) {
    ++FChanges;
    if (dest.Width() == item.Width() && dest.Height() == item.Height()) {
        BlitClipped(dest.Left, dest.Top, item.Picture);
        return;
    }
    Bitmap scaled(dest.Width(), dest.Height());
    scaled.CopyRect({0, 0, dest.Width(), dest.Height()}, item.Picture,
                    {0, 0, item.Width(), item.Height()});
    if (item.Transparent()) {
        // Scaling averages colours: redo it by nearest pixel so the key stays exact.
        scaled.Fill(item.TransparentColor());
        scaled.StretchDraw({0, 0, dest.Width(), dest.Height()}, item.Picture);
        scaled.SetTransparentColor(item.TransparentColor());
        scaled.Transparent = true;
    }
    BlitClipped(dest.Left, dest.Top, scaled);
}

void TSurfaceControl::CopyRect(const TRect& dest, const Bitmap& src, const TRect& source) {
    ++FChanges;
    FSurface.CopyRect(dest, src, source);
}

void TSurfaceControl::FrameRect(const TRect& r) {
    ++FChanges;
    FSurface.BrushColor = FBrushColor;
    FSurface.FrameRect(r);
}

void TSurfaceControl::Rectangle(const TRect& r) {
    ++FChanges;
    if (FBrushStyle == TBrushStyle::Solid)
        FSurface.FillRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, FBrushColor);
    const int w = std::max(PenWidth, 1);
    // The pen is centred on the outline, as the platform's rectangles are drawn.
    auto band = [w](int centre) { return std::pair{centre - w / 2, centre - w / 2 + w}; };
    const auto [l0, l1] = band(r.Left);
    const auto [r0, r1] = band(r.Right - 1);
    const auto [t0, t1] = band(r.Top);
    const auto [b0, b1] = band(r.Bottom - 1);
    FSurface.FillRect({l0, t0, r1, t1}, PenColor);
    FSurface.FillRect({l0, b0, r1, b1}, PenColor);
    FSurface.FillRect({l0, t0, l1, b1}, PenColor);
    FSurface.FillRect({r0, t0, r1, b1}, PenColor);
}

void TSurfaceControl::TextOut(int x, int y, const std::string& utf8) {
    ++FChanges;
    DrawText(FSurface, x, y, utf8, Font,
             FBrushStyle == TBrushStyle::Solid ? static_cast<int>(FBrushColor) : -1);
}

TSize TSurfaceControl::TextExtent(const std::string& utf8) {
    const auto [w, h] = MeasureText(utf8, Font);
    return {w, h};
}

// ---- cursor ---------------------------------------------------------------------------

namespace {
TCursor CurrentCursor = TCursor::crDefault;
}

void SetScreenCursor(TCursor cursor) {
    CurrentCursor = cursor;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    static SDL_Cursor* cursors[3] = {};
    const int i = static_cast<int>(cursor);
    if (!cursors[i]) {
        const SDL_SystemCursor id[3] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                        SDL_SYSTEM_CURSOR_WAIT};
        cursors[i] = SDL_CreateSystemCursor(id[i]);
    }
    if (cursors[i]) SDL_SetCursor(cursors[i]);
}

TCursor ScreenCursor() {
    return CurrentCursor;
}

} // namespace mz
