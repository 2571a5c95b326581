// Picture libraries: ordered collections of named pictures read from one library file.
//
// Container format (all integers little-endian, version 2):
//   "\x89DXG\r\n\x1a\n"  u32 version  u32 count
//   count x { u32 nameLength, name bytes (UTF-8),
//             u8 transparent, u32 transparentColour (0x00BBGGRR),
//             u32 bmpLength, a complete Windows BMP file }
// Every length is checked against what the file holds before anything is allocated.
#pragma once

#include "platform/Bitmap.h"
#include "platform/PictureItem.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mz {

std::vector<std::uint8_t> EncodeLibrary(const std::vector<TPictureItem>& items);
// Throws EPlatformError naming `path` when the bytes are not a whole, valid library, or when
// its pictures hold more than `maxPixels` decoded pixels in all.
std::vector<TPictureItem> DecodeLibrary(std::span<const std::uint8_t> bytes,
                                        const std::string& path,
                                        std::uint64_t maxPixels = MaxLibraryPixels);

class TPictureLibrary {
  public:
    // Replaces the whole contents with the file's; on any failure the former contents stay.
    // A library of the installation's own tree (`installed`) is shown from its pixel file,
    // mapped, when it has a valid one (PictureLibraryPixels.h), and decoded otherwise.
    void LoadFromFile(const std::string& path, bool installed = false);
    void SaveToFile(const std::string& path) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    const TPictureItem& Item(int index) const;
    // Looked up without regard to case; a missing name fails with "Image '<name>' not found".
    const TPictureItem& Find(const std::string& name) const;
    const std::vector<TPictureItem>& Items() const { return FItems; }

    // The same for changing the items (the transparency the program gives them after a load,
    // or a test's own pictures): the library then counts as changed.
    TPictureItem& EditItem(int index);
    TPictureItem& Edit(const std::string& name);
    std::vector<TPictureItem>& EditItems() {
        Touch();
        return FItems;
    }

    // Changes when the contents change (a load, or an edit above) and never on a mere look-up,
    // so that what is composed from the pictures is kept until then. Unique across libraries.
    std::uint64_t Generation() const { return FGeneration; }

  private:
    static std::uint64_t NextGeneration();
    void Touch() { FGeneration = NextGeneration(); }
    std::vector<TPictureItem> FItems;
    std::string FPath; // the file last loaded, named when an index is out of range
    std::uint64_t FGeneration = NextGeneration();
};

} // namespace mz
