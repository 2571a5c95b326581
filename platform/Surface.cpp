#include "platform/Surface.h"

#include "platform/DesktopIdentity.h"
#include "platform/Display.h"
#include "platform/Error.h"
#include "platform/Handles.h"
#include "platform/Stretch.h"
#include "platform/Text.h"
#include "platform/WindowMapping.h"

#include <FL/Fl_PNG_Image.H>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <cstdlib>

#include <algorithm>
#include <array>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mz {

// ---- display --------------------------------------------------------------------------

struct TSurfaceControl::TDisplay {
    TSdlWindow Window;
    bool FullScreen = false;
    bool FullScreenRefused = false; // said once; the program then stays in its window
    bool CoveredByHand = false;     // full screen made by sizing the window (no manager)
    int WindowedWidth = SurfaceWidth, WindowedHeight = SurfaceHeight;
    TSdlSurface Frame; // the surface in the screen's format, before scaling; freed first
    // Set while the window shows the whole picture scaled from Frame, its borders filled, and
    // Frame holds the surface as shown: a frame that changed in a few places is then scaled
    // and sent only there. The window's pixels it was made on, to know them again.
    std::optional<TStretch> Scaled;
    const SDL_Surface* ScaledOn = nullptr;
    int ScaledWidth = 0, ScaledHeight = 0, ScaledReduceTo = 0;
    Uint32 ScaledFormat = 0;
    bool ShowsScaled(const SDL_Surface* screen, int reduceTo) const {
        return Scaled && Frame && ScaledOn == screen && ScaledWidth == screen->w &&
               ScaledHeight == screen->h && ScaledFormat == screen->format->format &&
               ScaledReduceTo == reduceTo;
    }
};

namespace {
void FreeScreenCursors();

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

// The program's icon on its window, from the picture FLTK also uses.
void SetWindowIcon(SDL_Window* window) {
    const Fl_PNG_Image png(IconPath().c_str());
    if (png.w() <= 0 || png.d() < 3 || png.count() < 1) return;
    const int w = png.w(), h = png.h(), d = png.d();
    const int pitch = png.ld() ? png.ld() : w * d;
    const TSdlSurface owned(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!owned) return;
    SDL_Surface* icon = owned.get();
    const auto* src = reinterpret_cast<const unsigned char*>(png.data()[0]);
    for (int y = 0; y < h; ++y) {
        auto* dst =
            static_cast<unsigned char*>(icon->pixels) + static_cast<size_t>(y) * icon->pitch;
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = src + static_cast<size_t>(y) * pitch + x * d;
            dst[x * 4 + 0] = p[0], dst[x * 4 + 1] = p[1], dst[x * 4 + 2] = p[2];
            dst[x * 4 + 3] = d == 4 ? p[3] : 0xFF;
        }
    }
    SDL_SetWindowIcon(window, icon);
}

// The window's first size: the surface's own, unless the display is smaller.
void FirstSize(int& w, int& h) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    FirstWindowSize(usable.w, usable.h, w, h);
}

// Where the window really is on the X display: SDL reports the size it asked for, which a
// window manager may not have granted (or, without one, nobody). Elsewhere SDL's word stands.
SDL_Rect RealGeometry(SDL_Window* window) {
    SDL_Rect r{};
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.w, &r.h);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return r;
    Display* display = info.info.x11.display;
    XWindowAttributes a;
    ::Window child = 0;
    if (!XGetWindowAttributes(display, info.info.x11.window, &a) ||
        !XTranslateCoordinates(display, info.info.x11.window, a.root, 0, 0, &r.x, &r.y, &child))
        return r;
    r.w = a.width, r.h = a.height;
    return r;
}

// Whether a window manager runs, which is who answers a full-screen request on X.
bool HasWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

SDL_Rect DisplayBounds(SDL_Window* window) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0)
        bounds = {};
    return bounds;
}

// Whether the window now covers its display and shows an image of its own. The window
// manager answers a full-screen request in its own time: this waits for it, a second at most.
bool CoversDisplay(SDL_Window* window) {
    const SDL_Rect bounds = DisplayBounds(window);
    if (bounds.w <= 0 || bounds.h <= 0) return false;
    for (int i = 0; i < 100; ++i) {
        SDL_PumpEvents();
        const SDL_Rect r = RealGeometry(window);
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) && SDL_RectEquals(&r, &bounds)) {
            SDL_Surface* screen = SDL_GetWindowSurface(window);
            return screen && screen->w > 0 && screen->h > 0;
        }
        SDL_Delay(10);
    }
    return false;
}

// Without a window manager nobody answers a full-screen request: the borderless window is
// then simply made as large as the display, which is all full screen means there.
bool CoverDisplayByHand(SDL_Window* window) {
    const SDL_Rect bounds = DisplayBounds(window);
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_RaiseWindow(window);
    return CoversDisplay(window);
}

const std::uint32_t BorderColour = 0x000000; // neutral around a scaled picture

[[noreturn]] void FailToShow(std::string why) {
    if (why.empty()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        why = std::string("l'affichage (") + (driver ? driver : "?") + ") n'en donne pas le moyen";
    }
    Fail("Impossible d'afficher l'image dans la fenêtre : " + why + ".");
}
} // namespace

TSurfaceControl::TSurfaceControl() : FDisplay(std::make_unique<TDisplay>()) {}
// The cursors go before the window that shows them.
TSurfaceControl::~TSurfaceControl() {
    FreeScreenCursors();
}

void* TSurfaceControl::WindowHandle() const {
    return FDisplay->Window.get();
}

void TSurfaceControl::Initialize() {
    if (FInitialized) return;
    EnsureVideo();
    TDisplay& d = *FDisplay;
    if (!d.Window) {
        int w = SurfaceWidth, h = SurfaceHeight;
        FirstSize(w, h);
        d.Window.reset(
            SDL_CreateWindow(Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
        if (!d.Window) Fail(std::string("Impossible de créer la fenêtre : ") + SDL_GetError());
        SetWindowIcon(d.Window.get());
    }
    // The window keeps its state between a finalisation and the next initialisation: only a
    // change of mode touches it, so an activation after a box does not make the screen blink.
    const bool full = FullScreenOption && !d.FullScreenRefused;
    if (full && !d.FullScreen) {
        // The display keeps its own resolution: the surface is scaled onto it.
        ShowWindowSurely(d.Window.get());
        SDL_GetWindowSize(d.Window.get(), &d.WindowedWidth, &d.WindowedHeight);
        const bool set =
            HasWindowManager(d.Window.get()) &&
            SDL_SetWindowFullscreen(d.Window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        if (set && CoversDisplay(d.Window.get())) {
            d.FullScreen = true;
        } else if (CoverDisplayByHand(d.Window.get())) {
            d.FullScreen = d.CoveredByHand = true;
        } else {
            // Full screen cannot be had at all: the program goes on in its window and says so,
            // once; it never tries again in this run.
            SDL_SetWindowFullscreen(d.Window.get(), 0);
            ShowWindowSurely(d.Window.get());
            d.FullScreenRefused = true;
            FInitialized = true;
            ShowErrorBox(MsgDisplayMode(800, 600, Depth));
            return;
        }
    } else if (!full && d.FullScreen) {
        SDL_SetWindowFullscreen(d.Window.get(), 0);
        if (d.CoveredByHand) {
            SDL_SetWindowSize(d.Window.get(), d.WindowedWidth, d.WindowedHeight);
            SDL_SetWindowPosition(d.Window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        d.FullScreen = d.CoveredByHand = false;
    }
    if (!(SDL_GetWindowFlags(d.Window.get()) & SDL_WINDOW_SHOWN)) ShowWindowSurely(d.Window.get());
    SDL_RaiseWindow(d.Window.get());
    FInitialized = true;
}

void TSurfaceControl::Finalize() {
    FInitialized = false;
}

bool TSurfaceControl::FullScreen() const {
    return FDisplay->FullScreen;
}

void TSurfaceControl::BringToFront() {
    if (!FDisplay->Window) return;
    if (SDL_GetWindowFlags(FDisplay->Window.get()) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(FDisplay->Window.get());
    SDL_RaiseWindow(FDisplay->Window.get());
}

TViewport TSurfaceControl::Viewport() const {
    if (!FDisplay->Window) return FitSurface(SurfaceWidth, SurfaceHeight);
    int w = 0, h = 0;
    SDL_GetWindowSize(FDisplay->Window.get(), &w, &h);
    return FitSurface(w, h);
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

// One row of the surface in the screen's pixel format.
void ConvertRow(const TColor* src, std::uint32_t* dst, int width, const SDL_PixelFormat* format,
                int reduceTo) {
    const bool xrgb =
        format->format == SDL_PIXELFORMAT_RGB888 || format->format == SDL_PIXELFORMAT_ARGB8888;
    if (xrgb && !reduceTo) {
        ToDesktopPixels(dst, src, width); // the usual desktop format
        return;
    }
    for (int x = 0; x < width; ++x) {
        const TColor c = reduceTo ? ReduceToDepth(src[x], reduceTo) : src[x];
        dst[x] = SDL_MapRGB(format, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
}

void ConvertInto(const Bitmap& from, SDL_Surface* to, int width, int height, int reduceTo) {
    SDL_LockSurface(to);
    for (int y = 0; y < height; ++y)
        ConvertRow(from.Row(y),
                   reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) +
                                                    static_cast<size_t>(y) * to->pitch),
                   width, to->format, reduceTo);
    SDL_UnlockSurface(to);
}

// Brings `frame` (the surface as the window shows it, in the screen's format) up to
// `surface`, and gives the bands of rows where they differed, each as wide as its changed
// columns. Rows that are the same for less than a band's gap stay in the band: a few larger
// rectangles scale quicker than many thin ones.
std::vector<TRect> ChangedBands(const Bitmap& surface, SDL_Surface* frame, int reduceTo) {
    constexpr int Gap = 8;
    std::vector<TRect> bands;
    std::vector<std::uint32_t> row(static_cast<size_t>(surface.Width()));
    const int width = std::min(surface.Width(), frame->w);
    const int height = std::min(surface.Height(), frame->h);
    for (int y = 0; y < height; ++y) {
        ConvertRow(surface.Row(y), row.data(), width, frame->format, reduceTo);
        auto* shown = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(frame->pixels) +
                                                       static_cast<size_t>(y) * frame->pitch);
        int left = 0, right = width;
        while (left < right && row[left] == shown[left])
            ++left;
        if (left == right) continue;
        while (row[right - 1] == shown[right - 1])
            --right;
        std::copy(row.begin() + left, row.begin() + right, shown + left);
        if (!bands.empty() && y - bands.back().Bottom < Gap) {
            TRect& b = bands.back();
            b.Left = std::min(b.Left, left), b.Right = std::max(b.Right, right), b.Bottom = y + 1;
        } else {
            bands.push_back({left, y, right, y + 1});
        }
    }
    return bands;
}

// The screen around the picture.
void FillBorder(SDL_Surface* screen, const TViewport& v) {
    const Uint32 c = SDL_MapRGB(screen->format, BorderColour >> 16 & 0xFF, BorderColour >> 8 & 0xFF,
                                BorderColour & 0xFF);
    const SDL_Rect bands[4] = {
        {0, 0, screen->w, v.Top},
        {0, v.Top + v.Height, screen->w, screen->h - v.Top - v.Height},
        {0, v.Top, v.Left, v.Height},
        {v.Left + v.Width, v.Top, screen->w - v.Left - v.Width, v.Height},
    };
    for (const SDL_Rect& r : bands)
        if (r.w > 0 && r.h > 0) SDL_FillRect(screen, &r, c);
}
} // namespace

int TSurfaceControl::ReducedDepth() const {
    return FDisplay->FullScreen && (Depth == 8 || Depth == 16) ? Depth : 0;
}

void TSurfaceControl::Reshow() {
    FDisplay->Scaled.reset();
    Flip();
}

void TSurfaceControl::Flip() {
    if (!FInitialized || !FDisplay->Window) return;
    FShowWholeNext = false;
    TDisplay& d = *FDisplay;
    SDL_Surface* screen = SDL_GetWindowSurface(d.Window.get());
    // Without it the window would stay empty, the program running unseen behind it.
    if (!screen) FailToShow(SDL_GetError());
    if (screen->format->BytesPerPixel != 4)
        FailToShow(std::string("format d'écran non pris en charge, ") +
                   SDL_GetPixelFormatName(screen->format->format));
    const int reduceTo = ReducedDepth();
    const TViewport v = FitSurface(screen->w, screen->h);
    if (v.Empty()) return;
    if (v.Left == 0 && v.Top == 0 && v.Width == v.SourceWidth && v.Height == v.SourceHeight) {
        // The surface's own size: straight into the window.
        d.Scaled.reset();
        ConvertInto(FSurface, screen, v.SourceWidth, v.SourceHeight, reduceTo);
    } else {
        if (!d.Frame || d.Frame->format->format != screen->format->format) {
            d.Scaled.reset();
            d.Frame.reset(SDL_CreateRGBSurfaceWithFormat(0, SurfaceWidth, SurfaceHeight, 32,
                                                         screen->format->format));
            if (!d.Frame) FailToShow(SDL_GetError());
        }
        ConvertInto(FSurface, d.Frame.get(), SurfaceWidth, SurfaceHeight, reduceTo);
        // The border stays as it was filled until the window's pixels are made anew.
        if (!d.ShowsScaled(screen, reduceTo)) FillBorder(screen, v);
        d.Scaled.reset();
        SDL_Rect from{0, 0, v.SourceWidth, v.SourceHeight};
        SDL_Rect to{v.Left, v.Top, v.Width, v.Height};
        // A whole factor keeps every pixel crisp; any other is interpolated, so a one-pixel
        // line never comes out one pixel here and two there.
        const bool exact = v.Scaling == TScaling::ssNearest
                               ? SDL_SoftStretch(d.Frame.get(), &from, screen, &to) == 0
                               : SDL_SoftStretchLinear(d.Frame.get(), &from, screen, &to) == 0;
        if (!exact) {
            SDL_SoftStretch(d.Frame.get(), &from, screen, &to);
        } else {
            d.Scaled.emplace(v);
            d.ScaledOn = screen;
            d.ScaledWidth = screen->w, d.ScaledHeight = screen->h;
            d.ScaledFormat = screen->format->format;
            d.ScaledReduceTo = reduceTo;
        }
    }
    SDL_UpdateWindowSurface(d.Window.get());
}

void TSurfaceControl::FlipRects(const std::vector<TRect>& rects) {
    if (!FInitialized || !FDisplay->Window) return;
    TDisplay& d = *FDisplay;
    SDL_Surface* screen = SDL_GetWindowSurface(d.Window.get());
    if (!screen) FailToShow(SDL_GetError());
    const TRect whole{0, 0, SurfaceWidth, SurfaceHeight};
    std::vector<TRect> changed;
    for (const TRect& r : rects) {
        TRect v;
        if (ClipBlit(r.Left, r.Top, r.Width(), r.Height(), whole, v)) changed.push_back(v);
    }
    const bool oneToOne = !d.FullScreen && screen->w == SurfaceWidth &&
                          screen->h == SurfaceHeight &&
                          (screen->format->format == SDL_PIXELFORMAT_RGB888 ||
                           screen->format->format == SDL_PIXELFORMAT_ARGB8888);
    const bool everything = std::any_of(changed.begin(), changed.end(), [&](const TRect& r) {
        return r.Left == 0 && r.Top == 0 && r.Right == SurfaceWidth && r.Bottom == SurfaceHeight;
    });
    // An exposed window needs every pixel again, borders and all.
    if (FShowWholeNext || (!oneToOne && !d.ShowsScaled(screen, ReducedDepth()))) {
        Flip();
        return;
    }
    // A frame that may have changed anywhere (a fill, and the buttons it enables): scaled, only
    // the bands that differ from the frame shown are made again, which at 4K is most of the
    // cost of a whole frame.
    const bool sourceDone = !oneToOne && everything;
    if (sourceDone) changed = ChangedBands(FSurface, d.Frame.get(), d.ScaledReduceTo);
    std::vector<SDL_Rect> shown;
    if (oneToOne) {
        d.Scaled.reset(); // the scaled picture's source is no longer kept up
        SDL_LockSurface(screen);
        for (const TRect& v : changed) {
            for (int y = v.Top; y < v.Bottom; ++y) {
                auto* dst =
                    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen->pixels) +
                                                     static_cast<size_t>(y) * screen->pitch);
                ToDesktopPixels(dst + v.Left, FSurface.Row(y) + v.Left, v.Width());
            }
            shown.push_back({v.Left, v.Top, v.Width(), v.Height()});
        }
        SDL_UnlockSurface(screen);
    } else {
        // Every changed rectangle into the source first: the screen pixels at one's edge are
        // made from its neighbours too.
        SDL_Surface* frame = d.Frame.get();
        auto* source = static_cast<std::uint32_t*>(frame->pixels);
        const int sourcePitch = frame->pitch / 4;
        for (const TRect& v : sourceDone ? std::vector<TRect>{} : changed)
            for (int y = v.Top; y < v.Bottom; ++y)
                ConvertRow(FSurface.Row(y) + v.Left,
                           source + static_cast<std::ptrdiff_t>(y) * sourcePitch + v.Left,
                           v.Width(), frame->format, d.ScaledReduceTo);
        SDL_LockSurface(screen);
        for (const TRect& v : changed) {
            const TRect a = d.Scaled->Affected(v);
            if (a.Left >= a.Right || a.Top >= a.Bottom) continue;
            d.Scaled->Draw(source, sourcePitch, static_cast<std::uint32_t*>(screen->pixels),
                           screen->pitch / 4, a);
            shown.push_back({a.Left, a.Top, a.Width(), a.Height()});
        }
        SDL_UnlockSurface(screen);
    }
    if (!shown.empty())
        SDL_UpdateWindowSurfaceRects(d.Window.get(), shown.data(), static_cast<int>(shown.size()));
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

// The system cursors, each made at its first use and freed with the window.
std::array<SDL_Cursor*, 3>& Cursors() {
    static std::array<SDL_Cursor*, 3> cursors{};
    return cursors;
}

void FreeScreenCursors() {
    for (SDL_Cursor*& cursor : Cursors()) {
        if (cursor && SDL_WasInit(SDL_INIT_VIDEO)) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
}
} // namespace

void SetScreenCursor(TCursor cursor) {
    CurrentCursor = cursor;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    const auto i = static_cast<size_t>(cursor);
    SDL_Cursor*& made = Cursors()[i];
    if (!made) {
        const SDL_SystemCursor id[3] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                        SDL_SYSTEM_CURSOR_WAIT};
        made = SDL_CreateSystemCursor(id[i]);
    }
    if (made) SDL_SetCursor(made);
}

TCursor ScreenCursor() {
    return CurrentCursor;
}

} // namespace mz
