// Helpers shared by the unit tests of every layer.
#pragma once

#include "platform/Bitmap.h"

#include <optional>
#include <string>
#include <vector>

namespace mz::test {

// A fresh empty folder under the system's temporary folder, removed when the object dies.
class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& rel) const { return FPath + "/" + rel; }

  private:
    std::string FPath;
};

// A bitmap drawn from rows of characters, one pixel each, colours looked up in `legend`
// (e.g. {'.', 0xFFFFFF}, {'#', 0}). Makes small fixtures readable in the test itself.
Bitmap BitmapFromRows(const std::vector<std::string>& rows,
                      const std::vector<std::pair<char, TColor>>& legend);

// The area-averaging shrink of `source` (inside src) into a new w x h bitmap, written the plain
// way, pixel by pixel over the source pixels each destination pixel covers, rounding each
// channel to nearest: what the program's own quicker shrink must give exactly.
Bitmap ShrinkByHand(const Bitmap& src, const TRect& source, int w, int h);

// Sets an environment variable (or unsets it, for nullptr) for the life of the object, then
// puts back what was there.
class TScopedEnv {
  public:
    TScopedEnv(const char* name, const char* value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

  private:
    std::string FName;
    std::optional<std::string> FOld;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace mz::test
