#include "document/Drawing.h"

namespace mz {

const std::array<int, SceneCount> ObjectsPerScene = {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 36};

// Every blank drawing starts from these white pixels, shared until it is painted: a drawing
// about to be read from a file, or an empty one, costs no canvas of its own.
const Bitmap& BlankCanvas() {
    static const Bitmap blank(DrawingWidth, DrawingHeight);
    return blank;
}

TDrawing NewBlankDrawing() {
    TDrawing d;
    d.SceneIndex = -1;
    d.PictureStyle = -1;
    d.Objects.emplace();
    d.Canvas.emplace(BlankCanvas());
    return d;
}

void InitDrawing(TDrawing& drawing) {
    drawing = NewBlankDrawing();
}

bool IsDrawingSize(const Bitmap& b) {
    return b.Width() == DrawingWidth && b.Height() == DrawingHeight;
}

// A snapshot is taken at every change the child makes, and a drawing read keeps the canvas
// picture its file gave: in the usual case (both exactly 640x480) the pixels are shared, and
// copied only when one side is painted.
void CopyDrawingArea(Bitmap& dest, const Bitmap& src) {
    const TRect area{0, 0, DrawingWidth, DrawingHeight};
    if (IsDrawingSize(dest) && IsDrawingSize(src))
        dest.AssignPixels(src);
    else
        dest.CopyRect(area, src, area);
}

void FreeFillList(std::vector<TFillMark>* fills) {
    if (fills) fills->clear();
}

void FreeDrawing(TDrawing& drawing) {
    if (drawing.Objects) {
        for (TPlacedObject& object : *drawing.Objects)
            FreeFillList(&object.Fills);
        drawing.Objects.reset();
    }
    drawing.Canvas.reset();
}

bool HasRoomForObject(const TDrawing& drawing) {
    return !drawing.Objects || drawing.Objects->size() < static_cast<size_t>(MaxObjectsPerDrawing);
}

bool HasRoomForFillMark(const TDrawing& drawing, size_t objectIndex) {
    if (!drawing.Objects || objectIndex >= drawing.Objects->size()) return false;
    size_t marks = 0;
    for (const TPlacedObject& o : *drawing.Objects)
        marks += o.Fills.size();
    return (*drawing.Objects)[objectIndex].Fills.size() <
               static_cast<size_t>(MaxFillMarksPerObject) &&
           marks < static_cast<size_t>(MaxFillMarksPerDrawing);
}

} // namespace mz
