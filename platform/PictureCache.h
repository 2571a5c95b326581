// Decoded pictures shared between every use of the same file. A drawing may place the same
// object many times, and every object is built from its picture files again at each read,
// undo and fill: decoding each file once keeps a drawing of many objects quick to read and
// small in memory. The pictures handed out share the decoded pixels (see Bitmap): an object
// that is never filled costs no pixels of its own. An entry is checked against the file (see
// FileIdentity.h) at each use, so a file replaced on disk is read again; the cache is small and
// simply emptied when full.
#pragma once

#include "platform/Bitmap.h"
#include "platform/FileIdentity.h"

#include <string>
#include <vector>

namespace mz {

// The picture of the BMP file at `path`, decoded once while the file stays the same. Fails as
// Bitmap::LoadFromFile does. The reference stays valid until the next call.
const Bitmap& CachedPicture(const std::string& path);

// Loads `picture` from the file as Bitmap::LoadFromFile does (size and pixels replaced, its
// transparency and brush kept), sharing the decoded pixels when the file is known.
void LoadPictureCached(Bitmap& picture, const std::string& path);

// Forgets every decoded picture (a reload of the pictures, or tests).
void ClearPictureCache();

// While it lives, notes every picture file handed out by the cache, once each, as it was when
// it was handed out: what has been made from the pictures can then be kept until one of them
// changes. Logs nest; only the innermost one notes.
class TPictureReadLog {
  public:
    TPictureReadLog();
    ~TPictureReadLog();
    TPictureReadLog(const TPictureReadLog&) = delete;
    TPictureReadLog& operator=(const TPictureReadLog&) = delete;

    const std::vector<TFileSeen>& Files() const { return FFiles; }
    void Note(const std::string& path, const TFileIdentity& identity);

  private:
    TPictureReadLog* FOuter;
    std::vector<TFileSeen> FFiles;
};

} // namespace mz
