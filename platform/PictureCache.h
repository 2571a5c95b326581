// Decoded pictures shared between every use of the same file. A drawing may place the same
// object many times, and every object is built from its picture files again at each read,
// undo and fill: decoding each file once keeps a drawing of many objects quick to read and
// small in memory. The pictures handed out share the decoded pixels (see Bitmap): an object
// that is never filled costs no pixels of its own. An entry is checked against the file (see
// FileIdentity.h) at each use, so a file replaced on disk is read again. The cache is bounded
// in entries and in decoded bytes, and simply emptied when a new picture would pass either
// bound; a picture larger than the byte bound by itself is handed out but not kept.
#pragma once

#include "platform/Bitmap.h"
#include "platform/FileIdentity.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace mz {

// A scene holds at most 36 objects in two looks, plus its two backgrounds.
constexpr std::size_t PictureCacheEntries = 80;
// Far above a scene's pictures (a few MiB), far below what pictures near the reader's size
// limit would take if every one were kept (64 MiB each).
constexpr std::size_t PictureCacheBytes = std::size_t{64} << 20;

// What readings made one right after the other (the gallery's slots) look up once between
// them: where each picture asked for by name is, and each file's identity, taken at their
// first use. The same object pictures come back in every slot and many times in one; a file
// replaced while the batch runs is seen by the next batch.
class TPictureLookups {
  public:
    // ResolvePath(appDir, relative), looked up once.
    const std::string& Resolved(const std::string& appDir, const std::string& relative);
    // FileIdentityOf(path), looked up once.
    const TFileIdentity& Identity(const std::string& path);

  private:
    std::unordered_map<std::string, std::string> FPaths;
    std::unordered_map<std::string, TFileIdentity> FIdentities;
};

// The files a reading took its pictures from, each noted once, as it was when handed out:
// what has been made from the pictures can then be kept until one of them changes. A reading
// of a batch also carries the batch's lookups.
class TPictureReadLog {
  public:
    explicit TPictureReadLog(TPictureLookups* lookups = nullptr) : FLookups(lookups) {}
    const std::vector<TFileSeen>& Files() const { return FFiles; }
    void Note(const std::string& path, const TFileIdentity& identity);
    TPictureLookups* Lookups() const { return FLookups; }

  private:
    std::vector<TFileSeen> FFiles;
    TPictureLookups* FLookups;
};

// The picture of the BMP file at `path`, decoded once while the file stays the same, noted in
// `log` when one is given. Fails as Bitmap::LoadFromFile does. The picture shares the cached
// pixels: it stays valid whatever the cache does next.
Bitmap CachedPicture(const std::string& path, TPictureReadLog* log = nullptr);

// The same for a picture read once and composed at once (a slot's canvas, for its thumbnail):
// the cache's picture when it holds the file as it is now, shared, else the file decoded into
// the pixels `into` owns already (see Bitmap::CopyPixelsFrom) and not kept, where it would
// only push out the pictures that are read again and again. Fails as CachedPicture does.
void ReadPictureOnce(Bitmap& into, const std::string& path, TPictureReadLog* log = nullptr);

// Loads `picture` from the file as Bitmap::LoadFromFile does (size and pixels replaced, its
// transparency and brush kept), sharing the decoded pixels when the file is known.
void LoadPictureCached(Bitmap& picture, const std::string& path, TPictureReadLog* log = nullptr);

// Takes `written`, whose pixels have just been written to the BMP file at `path`, as that
// file's decoded picture, so that reading it back decodes nothing: a slot saved is read again
// by the gallery's next opening. The file as it is now is what is kept.
void KeepWrittenPicture(const std::string& path, const Bitmap& written);

// Forgets every decoded picture (a reload of the pictures, or tests).
void ClearPictureCache();

// The decoded bytes the cache keeps now.
std::size_t PictureCacheSize();

} // namespace mz
