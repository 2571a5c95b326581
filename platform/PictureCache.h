// Decoded pictures shared between every use of the same file. A drawing may place the same
// object many times, and every object is built from its picture files again at each read,
// undo and fill: decoding each file once keeps a drawing of many objects quick to read and
// small in memory. An entry is checked against the file (device, inode, size, change time) at
// each use, so a file replaced on disk is read again; the cache is small and simply emptied
// when full.
#pragma once

#include "platform/Bitmap.h"

#include <string>

namespace mz {

// The picture of the BMP file at `path`, decoded once while the file stays the same. Fails as
// Bitmap::LoadFromFile does. The reference stays valid until the next call.
const Bitmap& CachedPicture(const std::string& path);

// Loads `picture` from the file as Bitmap::LoadFromFile does (size and pixels replaced, its
// transparency and brush kept), from the decoded copy when the file is known.
void LoadPictureCached(Bitmap& picture, const std::string& path);

// Forgets every decoded picture (a reload of the pictures, or tests).
void ClearPictureCache();

} // namespace mz
