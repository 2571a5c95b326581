// The surface control: the 801x600 back buffer everything is drawn on, its canvas state, the
// clip list, text, and the flip to the display (a borderless window that may be resized, or
// the whole screen at its own resolution), the surface scaled to fit either.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/PictureLibrary.h"
#include "platform/SurfaceSize.h"
#include "platform/Viewport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mz {

enum class TBrushStyle { Solid, Clear };

struct TSize {
    int cx = 0, cy = 0;
};

class TSurfaceControl {
  public:
    TSurfaceControl();
    ~TSurfaceControl();
    TSurfaceControl(const TSurfaceControl&) = delete;
    TSurfaceControl& operator=(const TSurfaceControl&) = delete;

    // ---- display -----------------------------------------------------------------------
    bool FullScreenOption = false; // the full-screen option, read at Initialize
    int Depth = 32;                // display depth used in full screen (8, 16 or 32)
    std::string Caption = "MAZUrelle v1.0";
    // Shows the window, or covers the whole screen with it when the full-screen option is set
    // (the display keeps its resolution). When full screen cannot be had the window stays a
    // window and the error box says so, once in a run; the surface is initialised either way.
    void Initialize();
    // Lets go of the surface; the window stays as it is until the next Initialize.
    void Finalize();
    bool Initialized() const { return FInitialized; }
    bool FullScreen() const;
    // Shows the back buffer, scaled to the window's present size.
    void Flip();
    // Where the surface is shown in the window, for mapping the pointer back to it.
    TViewport Viewport() const;
    // Brings the window to the front (a second start asked for it).
    void BringToFront();
    // The same once the window's pixels were made anew (a new size): the border around a
    // scaled picture is filled again too, which Flip otherwise leaves as it was.
    void Reshow();
    // Shows only the given rectangles of the back buffer, for a frame known to differ from the
    // one shown last only there: scaled, the screen pixels made from them, and only those, are
    // made again and sent. Shows the whole frame (Flip) when the window has not shown a whole
    // one at its present size yet. Given the whole surface, a scaled window makes again and
    // sends only the rows and columns that differ from the frame it shows.
    void FlipRects(const std::vector<TRect>& rects);
    // The window's pixels were lost (it was exposed): the next flip makes and sends them all.
    void ShowWholeNext() { FShowWholeNext = true; }
    // Native window handle for parenting boxes, or null.
    void* WindowHandle() const;

    // ---- back buffer and canvas state -------------------------------------------------
    Bitmap& Surface() {
        ++FChanges; // whoever takes the pixels may draw on them
        return FSurface;
    }
    const Bitmap& Surface() const { return FSurface; }

    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor c) { // also makes the brush solid
        FBrushColor = c & 0xFFFFFF;
        FBrushStyle = TBrushStyle::Solid;
    }
    TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle s) { FBrushStyle = s; }
    TColor PenColor = clBlack;
    int PenWidth = 1;
    TFont Font;
    // The canvas is handed back after each drawing step; the state above persists.
    void ReleaseCanvas() {}

    // Clip list: confines Fill and block transfers of library pictures.
    void SetClipRects(const std::vector<TRect>& rects);
    void ClearClip();
    const std::vector<TRect>& ClipRects() const { return FClip; }

    void Fill(TColor c);                        // the whole surface, within the clip list
    void Draw(int x, int y, const Bitmap& bmp); // canvas draw, honouring bmp's transparency
    void DrawItem(const TPictureItem& item, int x, int y); // block transfer, clipped
    void StretchDrawItem(const TPictureItem& item, const TRect& dest);
    void CopyRect(const TRect& dest, const Bitmap& src, const TRect& source);
    void FrameRect(const TRect& r); // one pixel wide, in the brush colour
    // Outline in the pen colour and width, inside filled with the brush unless it is clear.
    void Rectangle(const TRect& r);
    void TextOut(int x, int y, const std::string& utf8);
    TSize TextExtent(const std::string& utf8);
    TColor Pixel(int x, int y) const { return FSurface.PixelOr(x, y, clBlack); }
    // Grows with every drawing on the back buffer: a redraw that kept the stamp of its last
    // frame knows whether anything else was drawn since.
    std::uint64_t Changes() const { return FChanges; }

  private:
    void BlitClipped(int x, int y, const Bitmap& bmp);
    int ReducedDepth() const; // the depth the screen shows, when less than its own
    Bitmap FSurface{SurfaceWidth, SurfaceHeight};
    TColor FBrushColor = clWhite;
    TBrushStyle FBrushStyle = TBrushStyle::Solid;
    std::vector<TRect> FClip;
    std::uint64_t FChanges = 0;
    bool FInitialized = false;
    bool FShowWholeNext = false;
    struct TDisplay;
    std::unique_ptr<TDisplay> FDisplay;
};

// The screen cursor.
enum class TCursor { crDefault, crHandPoint, crHourGlass };
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

} // namespace mz
