/*
 * Keeps loaded pictures in memory by path. A picture is loaded again when its file's identity has
 * changed. Hits and loads alike are noted, in the innermost live TPictureReadLog only.
 */
#include "platform/PictureCache.h"

#include <algorithm>
#include <map>

namespace mz {

namespace {

struct TEntry {
    TFileIdentity Identity;
    Bitmap Picture;
};

// A scene holds at most 36 objects in two looks, plus its two backgrounds.
constexpr size_t CacheCapacity = 80;

std::map<std::string, TEntry>& Cache() {
    static std::map<std::string, TEntry> cache;
    return cache;
}

TPictureReadLog*& CurrentLog() {
    static TPictureReadLog* log = nullptr;
    return log;
}

} // namespace

const Bitmap& CachedPicture(const std::string& path) {
    auto& cache = Cache();
    // Taken before loading: if the file changes in between, the entry holds the older identity and
    // the next call loads again.
    const TFileIdentity id = FileIdentityOf(path);
    if (id.Exists) {
        const auto it = cache.find(path);
        if (it != cache.end() && it->second.Identity == id) {
            if (CurrentLog()) CurrentLog()->Note(path, id);
            return it->second.Picture;
        }
    }
    Bitmap picture;
    picture.LoadFromFile(path); // fails with the program's message when it must
    // At 80 entries everything goes, which ends references returned earlier, so none may be kept
    // across another call.
    if (cache.size() >= CacheCapacity) cache.clear();
    TEntry& entry = cache[path];
    entry.Identity = id;
    entry.Picture = std::move(picture);
    if (CurrentLog()) CurrentLog()->Note(path, id);
    return entry.Picture;
}

void LoadPictureCached(Bitmap& picture, const std::string& path) {
    picture.AssignPixels(CachedPicture(path));
}

void ClearPictureCache() {
    Cache().clear();
}

TPictureReadLog::TPictureReadLog() : FOuter(CurrentLog()) {
    CurrentLog() = this;
}

TPictureReadLog::~TPictureReadLog() {
    // Logs must end in the reverse order of their making, or this brings back the wrong one.
    CurrentLog() = FOuter;
}

void TPictureReadLog::Note(const std::string& path, const TFileIdentity& identity) {
    const auto same = [&](const TFileSeen& f) { return f.Path == path; };
    // The first identity noted for a path stays.
    if (std::none_of(FFiles.begin(), FFiles.end(), same)) FFiles.push_back({path, identity});
}

} // namespace mz
