// The compositor: the only routine that draws a drawing, in its coloured look (canvas and
// each object's current picture) or its line-art look (the scene's outline picture and each
// object's outline, with no fill at all).
#include "ui/Scenes.h"

#include "document/Regions.h"
#include "platform/PictureCache.h"

namespace mz {

void TfrmScenes::SetClipRects(const std::vector<TRect>& rects) {
    MainDraw.SetClipRects(rects);
}
void TfrmScenes::ClearClip() {
    MainDraw.ClearClip();
}

namespace {

// Each object's coloured picture as the drawing holds it, repainted from its marks.
struct TRepaintedPicture {
    const Bitmap& operator()(TPlacedObject& object) const {
        object.Picture.TransparentMode = TTransparentMode::Auto;
        object.Picture.Transparent = true;
        return object.Picture;
    }
};

// Each object's coloured picture repainted now into one bitmap, from the picture its file holds
// (a drawing read AsFiled), or that picture itself when the object changes nothing in it.
struct TPictureRepaintedInto {
    Bitmap& Scratch;
    const Bitmap& operator()(TPlacedObject& object) const {
        Bitmap& shown = NeedsRepaint(object) ? Scratch : object.Picture;
        if (&shown == &Scratch) RepaintInto(Scratch, object, object.Picture);
        shown.TransparentMode = TTransparentMode::Auto;
        shown.Transparent = true;
        return shown;
    }
};

// What a drawing shows, drawn onto `target` (the back buffer within its clip list, or a picture
// of the drawing area's size): the background of the look, unless the target holds it already,
// then each object in order in its look (its coloured picture as `colouredOf` gives it), its
// see-through colour left out.
template <typename TTarget, typename TColouredOf = TRepaintedPicture>
void DrawDrawing(TTarget& target, const std::string& appDir, TDrawing& drawing, TRenderStyle style,
                 bool backgroundDrawn, TColouredOf colouredOf = {}) {
    constexpr TRect area{0, 0, DrawingWidth, DrawingHeight};
    if (!backgroundDrawn) {
        target.Fill(clWhite);
        if (style == rsLineArt) {
            // Decoded once for every preview and print of the same scene.
            if (drawing.SceneIndex != -1)
                target.CopyRect(
                    area, CachedPicture(ScenePicturePath(appDir, drawing.SceneIndex, psLineArt)),
                    area);
        } else {
            target.Draw(0, 0, *drawing.Canvas);
        }
    }
    for (TPlacedObject& object : *drawing.Objects)
        target.Draw(object.Left, object.Top,
                    style == rsLineArt ? object.Outline : colouredOf(object));
}

} // namespace

void TfrmScenes::RenderDrawing(TDrawing& drawing, bool flip, TRenderStyle style) {
    // A composition that failed half-way left its clip list behind: start clean.
    ClearClip();
    SetClipRects({{0, 0, DrawingWidth, DrawingHeight}});
    DrawDrawing(MainDraw, FAppDir, drawing, style, false);
    MainDraw.ReleaseCanvas();
    if (flip) MainDraw.Flip();
    ClearClip();
}

Bitmap TfrmScenes::ComposedDrawing(TDrawing& drawing, TRenderStyle style) {
    // A canvas that covers the drawing area is where the picture starts: its pixels are shared,
    // and copied once, by the first object drawn, instead of white painted and then covered.
    const bool canvasCovers =
        style == rsColoured && IsDrawingSize(*drawing.Canvas) && !drawing.Canvas->Transparent;
    Bitmap picture = canvasCovers ? *drawing.Canvas : Bitmap(DrawingWidth, DrawingHeight);
    DrawDrawing(picture, FAppDir, drawing, style, canvasCovers);
    return picture;
}

void TfrmScenes::ComposeColouredInto(Bitmap& picture, Bitmap& object, TDrawing& drawing) {
    const bool canvasCovers = IsDrawingSize(*drawing.Canvas) && !drawing.Canvas->Transparent;
    if (canvasCovers)
        picture.CopyPixelsFrom(*drawing.Canvas); // nothing to do when it is the canvas
    else
        picture.SetSize(DrawingWidth, DrawingHeight);
    DrawDrawing(picture, FAppDir, drawing, rsColoured, canvasCovers, TPictureRepaintedInto{object});
}

} // namespace mz
