#include "platform/PictureCache.h"

#include "platform/Paths.h"

#include <algorithm>
#include <map>

namespace mz {

namespace {

struct TEntry {
    TFileIdentity Identity;
    Bitmap Picture;
};

struct TCache {
    std::map<std::string, TEntry> Entries;
    std::size_t Bytes = 0;
};

TCache& Cache() {
    static TCache cache;
    return cache;
}

std::size_t DecodedBytes(const Bitmap& b) {
    return static_cast<std::size_t>(b.Width()) * static_cast<std::size_t>(b.Height()) *
           sizeof(TColor);
}

// Keeps the decoded picture of the file as it is now (`id`), unless it is larger than the whole
// bound; the cache is emptied first when it would pass a bound.
void Keep(const std::string& path, const TFileIdentity& id, const Bitmap& picture) {
    TCache& cache = Cache();
    const std::size_t bytes = DecodedBytes(picture);
    if (bytes > PictureCacheBytes) return;
    // A stale entry of this file goes first, so that it is not counted twice.
    if (const auto old = cache.Entries.find(path); old != cache.Entries.end()) {
        cache.Bytes -= DecodedBytes(old->second.Picture);
        cache.Entries.erase(old);
    }
    if (cache.Entries.size() >= PictureCacheEntries || cache.Bytes + bytes > PictureCacheBytes)
        ClearPictureCache();
    cache.Entries[path] = {id, picture};
    cache.Bytes += bytes;
}

// The file's identity now, through the batch's lookups when the reading has some.
TFileIdentity IdentityNow(const std::string& path, TPictureReadLog* log) {
    return log && log->Lookups() ? log->Lookups()->Identity(path) : FileIdentityOf(path);
}

// The picture kept for the file as it is now (`id`), if any.
const Bitmap* KeptPicture(const std::string& path, const TFileIdentity& id) {
    if (!id.Exists) return nullptr;
    const TCache& cache = Cache();
    const auto it = cache.Entries.find(path);
    return it != cache.Entries.end() && it->second.Identity == id ? &it->second.Picture : nullptr;
}

} // namespace

Bitmap CachedPicture(const std::string& path, TPictureReadLog* log) {
    const TFileIdentity id = IdentityNow(path, log);
    if (const Bitmap* kept = KeptPicture(path, id)) {
        if (log) log->Note(path, id);
        return *kept;
    }
    Bitmap picture;
    picture.LoadFromFile(path); // fails with the program's message when it must
    if (log) log->Note(path, id);
    Keep(path, id, picture);
    return picture;
}

void ReadPictureOnce(Bitmap& into, const std::string& path, TPictureReadLog* log) {
    const TFileIdentity id = IdentityNow(path, log);
    if (const Bitmap* kept = KeptPicture(path, id))
        into.AssignPixels(*kept);
    else
        into.LoadFromFile(path); // fails with the program's message when it must
    if (log) log->Note(path, id);
}

void KeepWrittenPicture(const std::string& path, const Bitmap& written) {
    // A colour beyond 24 bits is not what the file holds: reading it back must decode.
    const TPixelView pixels = written.Pixels();
    if (std::any_of(pixels.begin(), pixels.end(), [](TColor c) { return c > 0xFFFFFF; })) return;
    const TFileIdentity id = FileIdentityOf(path);
    if (!id.Exists) return;
    Bitmap picture; // as a reading hands it out: the pixels alone, shared
    picture.AssignPixels(written);
    Keep(path, id, picture);
}

void LoadPictureCached(Bitmap& picture, const std::string& path, TPictureReadLog* log) {
    picture.AssignPixels(CachedPicture(path, log));
}

void ClearPictureCache() {
    Cache().Entries.clear();
    Cache().Bytes = 0;
}

std::size_t PictureCacheSize() {
    return Cache().Bytes;
}

const std::string& TPictureLookups::Resolved(const std::string& appDir,
                                             const std::string& relative) {
    std::string key = appDir;
    key += '\0';
    key += relative;
    const auto it = FPaths.find(key);
    if (it != FPaths.end()) return it->second;
    return FPaths.emplace(std::move(key), ResolvePath(appDir, relative)).first->second;
}

const TFileIdentity& TPictureLookups::Identity(const std::string& path) {
    const auto it = FIdentities.find(path);
    if (it != FIdentities.end()) return it->second;
    return FIdentities.emplace(path, FileIdentityOf(path)).first->second;
}

void TPictureReadLog::Note(const std::string& path, const TFileIdentity& identity) {
    const auto same = [&](const TFileSeen& f) { return f.Path == path; };
    // The first identity noted for a path stays.
    if (std::none_of(FFiles.begin(), FFiles.end(), same)) FFiles.push_back({path, identity});
}

} // namespace mz
