// What the composition, colouring and about screens keep between two redraws so that a redraw
// pays only for what changed: the interface pictures of the screen composed once, and the
// stamp of the last frame, which lets a drag recompose only where the dragged object was and
// is now.
#pragma once

#include "document/Drawing.h"
#include "platform/Bitmap.h"
#include "ui/ScreenMode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace mz {

// Draws `src` with its top-left corner at (x, y) onto `dst`, only inside `clip`, honouring
// src's transparency exactly as Bitmap::Draw does.
void DrawClipped(Bitmap& dst, int x, int y, const Bitmap& src, const TRect& clip);

// Everything the interface pictures of a screen show, as one value: the screens draw their
// interface from it alone, so a layer kept for one view is right for every equal view.
struct TInterfaceView {
    TScreenMode Screen = smNone;
    // The selectors, on the composition, about and gallery screens only.
    bool ColourLook = false;
    int SceneIndex = 0, ObjectIndex = 0;
    bool UndoAvailable = false;
    bool TrashArmed = false;
    int MarkedSwatch = -1; // the chosen colour's, with the visible aids
    bool operator==(const TInterfaceView&) const = default;
};

// What an interface layer was made from: when any of it changes, the layer is made again.
struct TLayerKey {
    TInterfaceView View;
    std::array<std::uint64_t, 5> Libraries{}; // generations of the five picture libraries
    bool operator==(const TLayerKey&) const = default;
};

// The interface pictures of one screen over nothing: where no picture lies, the drawing (or
// the white start) shows through.
class TInterfaceLayer {
  public:
    // `pixels`: the pictures drawn over a surface filled with SeeThrough.
    static constexpr TColor SeeThrough = 0xFF000000; // never a colour: those are 24-bit
    void Take(const Bitmap& pixels, const TLayerKey& key);
    bool Holds(const TLayerKey& key) const { return FKey && *FKey == key; }
    void Forget() { FKey.reset(); }

    // The screen as the white start and the pictures leave it.
    const Bitmap& OverWhite() const { return FOverWhite; }
    // Copies the layer's pictures onto `dst` inside `r`, leaving the see-through pixels alone.
    void PaintOver(Bitmap& dst, const TRect& r) const;

  private:
    std::optional<TLayerKey> FKey;
    Bitmap FOverWhite;
    // Per row, the runs [from, to) of picture pixels.
    std::vector<std::vector<std::pair<int, int>>> FRuns;
};

// Where an object of the drawing was in the last frame and which pixels it showed.
struct TObjectStamp {
    int Left = 0, Top = 0;
    const TColor* Pixels = nullptr;
    int Width = 0, Height = 0;
    bool operator==(const TObjectStamp&) const = default;
};
TObjectStamp StampOf(const TPlacedObject& object);
TRect RectOf(const TObjectStamp& stamp);

// The last frame the redraw showed, as far as a drag needs it.
struct TFrameStamp {
    TScreenMode Screen = smNone;
    int Selected = -1;
    std::uint64_t SurfaceChanges = 0;
    const TColor* Canvas = nullptr;
    std::vector<TObjectStamp> Objects;
};

// What the redraw keeps; owned by the main form, reset with it.
struct TRedrawCache {
    TInterfaceLayer Layer;
    std::optional<TFrameStamp> LastFrame;
    // Set by the drag of a placed object just before its redraw: only that object moved.
    bool OnlySelectedMoved = false;

    void Reset() {
        Layer.Forget();
        LastFrame.reset();
        OnlySelectedMoved = false;
    }
};

// Composes the drawing area of `screen` inside `clip`: the layer's white start and pictures
// outside the drawing area, the canvas inside it, every object over both, and then, when
// `interfaceOnTop`, the layer's pictures over all of it. The canvas must be an opaque 640x480
// bitmap. Sets each object picture's transparency as the compositor does.
void ComposeScreenRegion(Bitmap& screen, const TInterfaceLayer& layer, TDrawing& drawing,
                         const TRect& clip, bool interfaceOnTop);

} // namespace mz
