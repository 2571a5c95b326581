#include "document/Regions.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PictureCache.h"
#include "platform/SpanFill.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace mz {

namespace {

// Scene and object numbers come from drawing files and may be anything a 32-bit value holds;
// the 1-based file number is formed in 64 bits so that it never overflows (such a file simply
// does not exist).
std::string FileNumber(int index) {
    return std::to_string(static_cast<std::int64_t>(index) + 1);
}

const char* StyleSuffix(TPictureStyle style) {
    return style == psLineArt ? "_bin.bmp" : "_clr.bmp";
}

std::string Resolved(const std::string& appDir, const std::string& relative,
                     TPictureLookups* lookups) {
    return lookups ? lookups->Resolved(appDir, relative) : ResolvePath(appDir, relative);
}

const TPlacedObject& ObjectOf(const TDrawing& drawing, int index) {
    return drawing.Objects.value().at(static_cast<size_t>(index));
}

} // namespace

std::string ObjectPicturePath(const std::string& appDir, int sceneIndex, int objectIndex,
                              TPictureStyle style, TPictureLookups* lookups) {
    return Resolved(appDir,
                    "\\res\\sc" + FileNumber(sceneIndex) + "\\P" + FileNumber(objectIndex) +
                        StyleSuffix(style),
                    lookups);
}

std::string ScenePicturePath(const std::string& appDir, int sceneIndex, TPictureStyle style,
                             TPictureLookups* lookups) {
    return Resolved(appDir, "\\res\\sc" + FileNumber(sceneIndex) + "\\S" + StyleSuffix(style),
                    lookups);
}

int ObjLeft(const TDrawing& drawing, int index) {
    return ObjectOf(drawing, index).Left;
}
int ObjTop(const TDrawing& drawing, int index) {
    return ObjectOf(drawing, index).Top;
}

int ObjectAt(const TDrawing& drawing, int X, int Y) {
    if (!drawing.Objects) return -1;
    const std::vector<TPlacedObject>& objects = *drawing.Objects;
    for (int i = static_cast<int>(objects.size()) - 1; i >= 0; --i) {
        const TPlacedObject& o = objects[static_cast<size_t>(i)];
        // Positions read from a file can lie anywhere in 32 bits: compare in 64.
        const std::int64_t lx = static_cast<std::int64_t>(X) - o.Left;
        const std::int64_t ly = static_cast<std::int64_t>(Y) - o.Top;
        if (lx < 0 || lx > o.Width || ly < 0 || ly > o.Height) continue;
        // The box is inclusive, the picture is not: its right and bottom edges never hit.
        if (lx >= o.Width || ly >= o.Height) continue;
        const Bitmap& p = o.Picture;
        if (p.Empty() || !p.InBounds(static_cast<int>(lx), static_cast<int>(ly))) continue;
        if (p.Pixel(static_cast<int>(lx), static_cast<int>(ly)) != p.Pixel(0, 0)) return i;
    }
    return -1;
}

bool RegionConnects(const TDrawing& drawing, Bitmap& RegionScratch, int targetX, int targetY,
                    int objectIndex, int x, int y) {
    const TPlacedObject& o = ObjectOf(drawing, objectIndex);
    // The search never leaves the picture; the scratch copy is the picture, so its size only
    // differs from Width/Height if the object was left inconsistent, and then the smaller wins.
    const int w = std::min(o.Width, RegionScratch.Width());
    const int h = std::min(o.Height, RegionScratch.Height());
    // Visited pixels turn black, the colour of the walls, so none is visited twice. The
    // search ends as soon as the target's pixel is reached; a black target never is.
    return SpanFill(RegionScratch.Pixels().data(), RegionScratch.Width(), w, h, x, y, TNotBlack{},
                    clBlack, [&](int row, int left, int right) {
                        return row == targetY && left <= targetX && targetX < right;
                    });
}

int FindFillMark(const TDrawing& drawing, int X, int Y) {
    const int index = ObjectAt(drawing, X, Y);
    if (index == -1) return -1;
    const TPlacedObject& o = ObjectOf(drawing, index);
    if (o.Fills.empty()) return -1;

    // The scratch copy lives for this call only.
    Bitmap RegionScratch = o.Picture;
    // ObjectAt only answers points inside the picture, so the local point fits in an int.
    const TFillMark& first = o.Fills.front();
    const bool connected = RegionConnects(drawing, RegionScratch, first.LocalX, first.LocalY, index,
                                          X - o.Left, Y - o.Top);
    return connected ? 0 : -1;
}

void MirrorObject(TPlacedObject& object) {
    object.Picture.MirrorHorizontally();
}

void RepaintObject(const std::string& appDir, TPlacedObject& object, TPictureStyle style,
                   TPictureReadLog* log) {
    const std::string path = ObjectPicturePath(appDir, object.SceneIndex, object.ObjectIndex, style,
                                               log ? log->Lookups() : nullptr);
    RepaintObjectFrom(object, CachedPicture(path, log));
}

void FillAt(const std::string& appDir, TDrawing& drawing, int x, int y, std::int32_t colour,
            TColor shown, const std::function<void()>& beforeChange) {
    TFillMark mark;
    mark.ObjectIndex = ObjectAt(drawing, x, y);
    if (mark.ObjectIndex != -1) {
        mark.LocalX = x - ObjLeft(drawing, mark.ObjectIndex);
        mark.LocalY = y - ObjTop(drawing, mark.ObjectIndex);
    }
    mark.ScreenX = x;
    mark.ScreenY = y;
    mark.Colour = colour;
    mark.TargetColour = static_cast<std::int32_t>(shown);
    const int j = mark.ObjectIndex == -1 ? -1 : FindFillMark(drawing, x, y);
    if (mark.ObjectIndex != -1 && j == -1 &&
        !HasRoomForFillMark(drawing, static_cast<size_t>(mark.ObjectIndex)))
        Fail(MsgNoMoreFills(MaxFillMarksPerObject, MaxFillMarksPerDrawing));
    beforeChange();
    if (mark.ObjectIndex == -1) {
        // The canvas keeps no record of its fills: they live in its pixels.
        drawing.Canvas->BrushColor = static_cast<TColor>(colour);
        drawing.Canvas->FloodFill(x, y, shown);
        return;
    }
    TPlacedObject& object = (*drawing.Objects)[static_cast<size_t>(mark.ObjectIndex)];
    // The region of the first mark is recoloured in place, so clicking one region again and
    // again leaves one mark; any other region gets a mark of its own.
    if (j == -1)
        object.Fills.push_back(mark);
    else
        object.Fills[static_cast<size_t>(j)].Colour = colour;
    RepaintObject(appDir, object, StyleFromFile(object.PictureStyle));
}

namespace {
// What the object makes of its file's picture, already in `picture`: the mirror, then every
// mark in order.
void ReplayMarks(Bitmap& picture, const TPlacedObject& object) {
    if (object.Mirrored == 1) picture.MirrorHorizontally();
    for (const TFillMark& mark : object.Fills) {
        // Pictures hold 24-bit colours only: a target with any higher bit set (possible only
        // in a hand-edited file) matches no pixel, so its mark changes nothing.
        const auto target = static_cast<std::uint32_t>(mark.TargetColour);
        if (target > 0xFFFFFF) continue;
        picture.BrushColor = static_cast<TColor>(mark.Colour);
        picture.FloodFill(mark.LocalX, mark.LocalY, target);
    }
}
} // namespace

void RepaintObjectFrom(TPlacedObject& object, const Bitmap& picture) {
    object.Picture.AssignPixels(picture);
    ReplayMarks(object.Picture, object);
}

bool NeedsRepaint(const TPlacedObject& object) {
    return object.Mirrored == 1 || !object.Fills.empty();
}

void RepaintInto(Bitmap& into, const TPlacedObject& object, const Bitmap& picture) {
    into.CopyPixelsFrom(picture);
    ReplayMarks(into, object);
}

} // namespace mz
