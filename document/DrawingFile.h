// The drawing file: a small text file of integers listing the scene, the placed objects and
// their fill marks, with the canvas kept apart (a companion BMP next to the text file for saved
// drawings; the undo snapshots keep theirs in memory). Object pictures are never stored:
// the reader rebuilds every object from its picture file and replays its fill marks.
//
// Layout, every value a 32-bit signed decimal, single spaces, CR LF after every line:
//   SceneIndex
//   PictureStyle
//   then per object:  ObjectIndex SceneIndex PictureStyle Left Top Mirror
//                     fill count
//                     Colour TargetColour ObjectIndex LocalX LocalY ScreenX ScreenY  (per mark)
// The objects run to the end of the file; there is no count and no end marker.
#pragma once

#include "document/Drawing.h"
#include "platform/PictureCache.h" // TPictureReadLog

#include <cstdint>
#include <string>
#include <vector>

namespace mz {

// The canvas bitmap kept with a drawing file: the path up to and including the dot of the
// first ".drw" (in any letter case) of the file's own name, followed by "bmp"; folder names
// are never changed. A name without ".drw" gets ".bmp" appended, so the bitmap still lands
// beside the text file.
std::string CompanionBitmapPath(const std::string& drawingPath);
// The same as it is on disk: its name matched in the folder without regard to case, so that a
// "DRW.BMP" copied from elsewhere is still found. This is the file the reader takes.
std::string CompanionBitmapFile(const std::string& drawingPath);

// The text of a drawing at those limits takes under 1 MB as the program writes it.
constexpr size_t MaxDrawingFileBytes = size_t{8} << 20;

// The text part of a drawing file, as a save slot stores it beside its canvas bitmap.
std::vector<std::uint8_t> DrawingFileBytes(const TDrawing& drawing);

// Writes the text part of the drawing as the file at `path`, replaced whole (written beside,
// then renamed). Throws EPlatformError when it cannot be written.
void WriteDrawingText(const TDrawing& drawing, const std::string& path);

// Reads the saved drawing at `path` into `drawing`, which must be a new, empty drawing: sets
// the two header fields, fills the canvas and appends the objects, each rebuilt from the
// picture files under appDir. The canvas comes from the companion bitmap when it exists, else
// from the scene picture of the drawing's look, else stays blank.
//
// Throws EPlatformError naming the file at fault. The text file missing leaves the drawing
// untouched; a later failure (an invalid number, a missing picture, a canvas bitmap that is
// not 640x480) leaves what was read before it: the header, the canvas and the objects
// appended so far, the object being read being dropped. The canvas always stays 640x480.
// Every picture file it reads is noted in `log` when one is given.
//
// `pictures` says what becomes of each object's pictures: Repainted, a drawing to show and
// edit; AsFiled, a drawing read only to compose its coloured look (the gallery's thumbnails):
// each object's picture is left as its file holds it, shared with the other readings, for the
// composition to repaint from the marks (RepaintInto), and no outline is read.
enum class TObjectPictures { Repainted, AsFiled };
void ReadDrawing(const std::string& appDir, TDrawing& drawing, const std::string& path,
                 TPictureReadLog* log = nullptr,
                 TObjectPictures pictures = TObjectPictures::Repainted);

// As ReadDrawing, with the canvas copied from `canvas` (kept in memory by the caller, as the
// undo snapshot does) instead of read from disk.
void ReadDrawingText(const std::string& appDir, TDrawing& drawing, const std::string& path,
                     const Bitmap& canvas);

// As ReadDrawingText, from the text part held in memory (as DrawingFileBytes gives it); `name`
// stands for the file in messages.
void ReadDrawingBytes(const std::string& appDir, TDrawing& drawing,
                      const std::vector<std::uint8_t>& bytes, const std::string& name,
                      const Bitmap& canvas);

} // namespace mz
