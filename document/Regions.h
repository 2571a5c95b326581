// The geometry of placed objects: which object lies under a point, whether a click falls in
// the region of an object's first fill mark, and how an object's picture is rebuilt from its
// picture file and its fill marks.
//
// An object's look is never patched in place: every change to its fills reloads the picture
// file and replays all of its marks in order, so a mark acts as a recorded flood fill.
#pragma once

#include "document/Drawing.h"
#include "platform/PictureCache.h" // TPictureReadLog

#include <cstdint>
#include <functional>
#include <string>

namespace mz {

// The two looks of every picture: colour ("_clr") and line art ("_bin").
enum class TPictureStyle : std::int32_t { psColour = 1, psLineArt = 2 };
using enum TPictureStyle;

// A look as drawing files store it.
constexpr std::int32_t StoredStyle(TPictureStyle style) {
    return static_cast<std::int32_t>(style);
}
// The look of a stored value: 2 is line art, any other value (files may hold anything) colour.
constexpr TPictureStyle StyleFromFile(std::int32_t stored) {
    return stored == StoredStyle(psLineArt) ? psLineArt : psColour;
}

// Picture files of the asset tree, resolved without regard to letter case under appDir, through
// a batch's lookups when given.
std::string ObjectPicturePath(const std::string& appDir, int sceneIndex, int objectIndex,
                              TPictureStyle style, TPictureLookups* lookups = nullptr);
std::string ScenePicturePath(const std::string& appDir, int sceneIndex, TPictureStyle style,
                             TPictureLookups* lookups = nullptr);

// Left and Top of the object at `index` of drawing.Objects.
int ObjLeft(const TDrawing& drawing, int index);
int ObjTop(const TDrawing& drawing, int index);

// Index of the topmost object whose picture shows a non-background pixel at (X, Y), or -1.
// The background colour of an object is the colour of its pixel (0, 0); the box test is
// inclusive on both edges but a point on the right or bottom edge lies outside the picture
// and is never a hit.
int ObjectAt(const TDrawing& drawing, int X, int Y);

// 0 when (X, Y) lies on an object whose first fill mark is seeded in the region of the point,
// else -1. Regions are bounded by black pixels only, never by colour changes.
int FindFillMark(const TDrawing& drawing, int X, int Y);

// Whether the local point (x, y) reaches (targetX, targetY) through non-black pixels of
// RegionScratch, a copy of the object's picture, within the bounds of the object at
// objectIndex. Visited pixels are painted black in the copy, so the object's own picture is
// never touched. Iterative: a region may hold tens of thousands of pixels.
bool RegionConnects(const TDrawing& drawing, Bitmap& RegionScratch, int targetX, int targetY,
                    int objectIndex, int x, int y);

// Rebuilds object.Picture: reloads its picture file in `style`, mirrors it when Mirrored = 1 and
// replays every fill mark in order with the surface-mode flood fill. Width, Height and Outline are
// left alone. Throws EPlatformError when the picture file cannot be read (Picture then keeps its
// former pixels).
void RepaintObject(const std::string& appDir, TPlacedObject& object, TPictureStyle style,
                   TPictureReadLog* log = nullptr);
// The same from the object's picture file already decoded (its pixels are shared, not copied,
// until a mark paints).
void RepaintObjectFrom(TPlacedObject& object, const Bitmap& picture);
// Whether the object's picture differs from its file's: it is mirrored or has marks.
bool NeedsRepaint(const TPlacedObject& object);
// The object's picture rebuilt as RepaintObjectFrom rebuilds it, into `into` (its own pixels
// reused, see Bitmap::CopyPixelsFrom) rather than into the object.
void RepaintInto(Bitmap& into, const TPlacedObject& object, const Bitmap& picture);

// A fill of `colour` released at (x, y), where the child sees `shown` (never black): the canvas
// flood-filled where no object shows, else the object's fill mark of that region recoloured or
// a new mark added, and the object repainted. A new mark where the drawing has no room left
// for one is refused (EPlatformError) before anything changes, so the drawing always stays one
// the program can read back; `beforeChange` runs just before the drawing changes (the undo
// snapshot).
void FillAt(const std::string& appDir, TDrawing& drawing, int x, int y, std::int32_t colour,
            TColor shown, const std::function<void()>& beforeChange);

// Mirrors object.Picture left to right (only the picture; the outline stays as it is).
void MirrorObject(TPlacedObject& object);

} // namespace mz
