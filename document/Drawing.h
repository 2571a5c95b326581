// The child's drawing as the program holds it: a scene background with the canvas fills
// painted into it, and the placed objects on top, each carrying the fills made on it.
//
// Canvas fills leave no record: they are painted straight into Canvas. Object fills are
// recorded as TFillMark and the object's Picture is always rebuilt from its picture file by
// replaying its marks in order; the marks are what a drawing file stores for objects.
#pragma once

#include "platform/Bitmap.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace mz {

struct TFillMark {
    std::int32_t Colour = 0;       // palette colour of the fill (0x00BBGGRR)
    std::int32_t TargetColour = 0; // colour the clicked point showed; replay replaces it
    std::int32_t ObjectIndex = 0;  // index of the object at the time of the click (kept only)
    std::int32_t LocalX = 0;       // seed point inside the object's picture
    std::int32_t LocalY = 0;
    std::int32_t ScreenX = 0; // clicked point in drawing coordinates (kept only)
    std::int32_t ScreenY = 0;
};

struct TPlacedObject {
    std::int32_t ObjectIndex = 0;  // 0-based within its scene's set; files numbered +1
    std::int32_t SceneIndex = 0;   // the scene whose set it comes from (its picture folder)
    std::int32_t PictureStyle = 0; // 1 colour, 2 line art
    std::int32_t Left = 0, Top = 0;
    std::int32_t Width = 0, Height = 0; // always the size of Picture
    std::int32_t GrabX = 0, GrabY = 0;  // pointer offset while picked up; never stored
    std::vector<TFillMark> Fills;
    // Both share the decoded pixels of their picture files (see PictureCache.h) until a mark
    // or the mirror paints the picture.
    Bitmap Picture; // picture file in the object's look, mirrored if asked, marks replayed
    Bitmap Outline; // line-art picture, transparency on
    std::int32_t Mirrored = 0; // 1: Picture is mirrored at every rebuild
};

constexpr int DrawingWidth = 640;
constexpr int DrawingHeight = 480;

struct TDrawing {
    std::int32_t SceneIndex = 0;   // -1: no scene set
    std::int32_t PictureStyle = 0; // look of the background: 1 colour, 2 line art; -1 none
    // Both absent until the drawing is first initialised, and after FreeDrawing.
    std::optional<std::vector<TPlacedObject>> Objects;
    std::optional<Bitmap> Canvas; // 640x480
};

// Number of objects of each scene, by 0-based scene index.
constexpr int SceneCount = 11;
extern const std::array<int, SceneCount> ObjectsPerScene;

// The objects of scene `sceneIndex` (0-based); throws std::out_of_range past the last scene.
inline int ObjectsInScene(int sceneIndex) {
    return ObjectsPerScene.at(static_cast<size_t>(sceneIndex));
}

// What a drawing may hold, far above anything the program writes (a scene holds a few
// dozen objects, an object a few dozen fills): a file beyond them is refused whole, naming it.
// 500 objects of the largest picture take about 200 MB; 10,000 fills replay in a few seconds.
constexpr int MaxObjectsPerDrawing = 500;
constexpr int MaxFillMarksPerObject = 1000;
constexpr int MaxFillMarksPerDrawing = 10000;
// What the screens may still add so that the drawing stays one the reader accepts: another
// object, another fill mark on the object at `objectIndex`.
bool HasRoomForObject(const TDrawing& drawing);
bool HasRoomForFillMark(const TDrawing& drawing, size_t objectIndex);

// The drawings kept for the child: save slots 1 to SlotCount, each its own folder
// (dessins/drw<n>).
constexpr int SlotCount = 5;

// Makes `drawing` a new empty drawing (no scene, no objects, white 640x480 canvas). The
// drawing must hold nothing.
void InitDrawing(TDrawing& drawing);
// Releases everything the drawing owns; a drawing never initialised is accepted.
void FreeDrawing(TDrawing& drawing);
// Releases every mark of the list; an absent list is left alone.
void FreeFillList(std::vector<TFillMark>* fills);
// A fresh drawing with InitDrawing's values.
TDrawing NewBlankDrawing();
// A white 640x480 canvas whose pixels every copy shares until it is painted.
const Bitmap& BlankCanvas();

// Whether the bitmap has the size of the drawing area, 640x480.
bool IsDrawingSize(const Bitmap& b);
// Copies the rectangle (0, 0)-(640, 480) of src onto the same rectangle of dest (sharing the
// pixels when both are exactly that size).
void CopyDrawingArea(Bitmap& dest, const Bitmap& src);

} // namespace mz
