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

void TfrmScenes::RenderDrawing(TDrawing& drawing, bool flip, TRenderStyle style) {
    // A composition that failed half-way left its clip list behind: start clean.
    ClearClip();
    SetClipRects({{0, 0, DrawingWidth, DrawingHeight}});
    MainDraw.Fill(clWhite);
    if (style == rsLineArt) {
        if (drawing.SceneIndex != -1) {
            // Decoded once for every preview and print of the same scene.
            const Bitmap& scene =
                CachedPicture(ScenePicturePath(FAppDir, drawing.SceneIndex, psLineArt));
            MainDraw.CopyRect({0, 0, DrawingWidth, DrawingHeight}, scene,
                              {0, 0, DrawingWidth, DrawingHeight});
            MainDraw.ReleaseCanvas();
        }
    } else {
        MainDraw.Draw(0, 0, *drawing.Canvas);
        MainDraw.ReleaseCanvas();
    }
    for (TPlacedObject& object : *drawing.Objects) {
        object.Picture.TransparentMode = TTransparentMode::Auto;
        object.Picture.Transparent = true;
        MainDraw.Draw(object.Left, object.Top,
                      style == rsLineArt ? object.Outline : object.Picture);
        MainDraw.ReleaseCanvas();
    }
    if (flip) MainDraw.Flip();
    ClearClip();
}

} // namespace mz
