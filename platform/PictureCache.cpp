#include "platform/PictureCache.h"

#include <sys/stat.h>

#include <map>
#include <tuple>

namespace mz {

namespace {

// What tells one version of a file from another without reading it.
struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    long long ChangeSeconds = 0, ChangeNanoseconds = 0;
    bool operator==(const TFileIdentity&) const = default;
};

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

bool IdentityOf(const std::string& path, TFileIdentity& id) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id = {st.st_dev, st.st_ino, st.st_size, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    return true;
}

} // namespace

const Bitmap& CachedPicture(const std::string& path) {
    auto& cache = Cache();
    TFileIdentity id;
    const bool known = IdentityOf(path, id);
    if (known) {
        const auto it = cache.find(path);
        if (it != cache.end() && it->second.Identity == id) return it->second.Picture;
    }
    Bitmap picture;
    picture.LoadFromFile(path); // fails with the program's message when it must
    if (cache.size() >= CacheCapacity) cache.clear();
    TEntry& entry = cache[path];
    entry.Identity = known ? id : TFileIdentity{};
    entry.Picture = std::move(picture);
    return entry.Picture;
}

void LoadPictureCached(Bitmap& picture, const std::string& path) {
    Bitmap copy = CachedPicture(path);
    copy.Transparent = picture.Transparent;
    copy.TransparentMode = picture.TransparentMode;
    copy.TransparentColorValue = picture.TransparentColorValue;
    copy.BrushColor = picture.BrushColor;
    picture = std::move(copy);
}

void ClearPictureCache() {
    Cache().clear();
}

} // namespace mz
