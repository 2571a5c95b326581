// A library's pixel file: what an installed program shows from it is exactly what decoding the
// library shows, and anything that does not match the library as it is now is decoded instead.
#include "platform/PictureLibraryPixels.h"
#include "platform/FileTransaction.h"
#include "platform/PictureLibrary.h"
#include "platform/WholeFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace mz;
namespace fs = std::filesystem;

namespace {

// Names, transparency, sizes and every pixel the same.
void ExpectSameItems(const TPictureLibrary& a, const TPictureLibrary& b, const std::string& what) {
    ASSERT_EQ(a.Count(), b.Count()) << what;
    for (int i = 0; i < a.Count(); ++i) {
        const TPictureItem &x = a.Item(i), &y = b.Item(i);
        EXPECT_EQ(x.Name, y.Name) << what;
        EXPECT_EQ(x.Transparent(), y.Transparent()) << what << " " << x.Name;
        EXPECT_EQ(x.TransparentColor(), y.TransparentColor()) << what << " " << x.Name;
        EXPECT_TRUE(x.Picture.SamePixels(y.Picture)) << what << " " << x.Name;
    }
}

bool AllBorrowed(const TPictureLibrary& lib) {
    return lib.Count() > 0 &&
           std::all_of(lib.Items().begin(), lib.Items().end(),
                       [](const TPictureItem& i) { return i.Picture.Borrowed(); });
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    WriteFileReplacing(path, bytes, true);
}

// The bytes with a little-endian number of `length` bytes written at `at`.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, size_t at, std::uint64_t value,
                                  int length) {
    for (int i = 0; i < length; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}
// Where the first picture's offset lies in a pixel file whose first name is two bytes long:
// after the fixed header (32 bytes), its name's length and name, transparency, colour, width
// and height.
constexpr size_t FirstOffset = 32 + 4 + 2 + 1 + 4 + 4 + 4;

} // namespace

// The pixel files the artwork builder wrote beside the program's own libraries.
TEST(PictureLibraryPixels, AnInstalledProgramShowsExactlyWhatDecodingTheLibrariesShows) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the administrator's files are mapped";
    int libraries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(MZ_TEST_RES_DIR)) {
        if (entry.path().extension() != ".dxg") continue;
        ++libraries;
        const std::string path = entry.path().string();
        TPictureLibrary decoded, mapped;
        decoded.LoadFromFile(path);
        mapped.LoadFromFile(path, true);
        EXPECT_TRUE(AllBorrowed(mapped)) << path << " was decoded";
        EXPECT_FALSE(AllBorrowed(decoded)) << path;
        ExpectSameItems(decoded, mapped, path);
    }
    EXPECT_GT(libraries, 0);
}

// Every way the pixel file can fail to match the library: the library is decoded, as it is now.
TEST(PictureLibraryPixels, AnythingButTheLibrarysOwnPixelFileIsDecodedInstead) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the administrator's files are mapped";
    test::TTempDir dir;
    const std::string library = dir / "objects.dxg", pixels = LibraryPixelsPath(library);
    std::vector<TPictureItem> items(3);
    const int sizes[3][2] = {{5, 3}, {1, 1}, {17, 9}};
    for (int i = 0; i < 3; ++i) {
        items[i].Name = "P" + std::to_string(i);
        items[i].Picture = Bitmap(sizes[i][0], sizes[i][1]);
        for (int y = 0; y < sizes[i][1]; ++y)
            for (int x = 0; x < sizes[i][0]; ++x)
                items[i].Picture.SetPixel(x, y, static_cast<TColor>(0x10203 * (x + 7 * y + i)));
        items[i].SetTransparentColor(0x00FF00 + i);
        items[i].SetTransparent(i != 1);
    }
    const std::vector<std::uint8_t> original = EncodeLibrary(items);
    const std::vector<std::uint8_t> made =
        EncodeLibraryPixels(DecodeLibrary(original, library), original);
    // The library with one pixel of its last picture changed: as long, another CRC.
    std::vector<std::uint8_t> repainted = original;
    repainted[repainted.size() - 5] ^= 0x40;
    struct TCase {
        const char* What;
        std::function<void()> Change;
        bool Mapped;
    };
    const std::vector<TCase> cases = {
        {"its own pixel file", [] {}, true},
        {"the library repainted since", [&] { WriteBytes(library, repainted); }, false},
        {"the library grown since",
         [&] {
             WriteBytes(library, EncodeLibrary({items[0], items[1], items[2], items[0]}));
         },
         false},
        {"no pixel file", [&] { fs::remove(pixels); }, false},
        {"a pixel file cut short",
         [&] { WriteBytes(pixels, std::vector<std::uint8_t>(made.begin(), made.end() - 4)); },
         false},
        {"another format", [&] { WriteBytes(pixels, Patched(made, 3, 'Y', 1)); }, false},
        {"a picture's pixels past the end",
         [&] { WriteBytes(pixels, Patched(made, FirstOffset, made.size(), 8)); }, false},
        {"a picture's pixels out of line",
         [&] { WriteBytes(pixels, Patched(made, FirstOffset, 68, 8)); }, false},
        {"a picture wider than any",
         [&] { WriteBytes(pixels, Patched(made, FirstOffset - 8, 5000, 4)); }, false},
        {"a pixel file anybody may write", [&] { ::chmod(pixels.c_str(), 0666); }, false},
    };
    for (const TCase& c : cases) {
        WriteBytes(library, original);
        WriteBytes(pixels, made);
        c.Change();
        TPictureLibrary decoded, shown;
        decoded.LoadFromFile(library);
        shown.LoadFromFile(library, true);
        EXPECT_EQ(AllBorrowed(shown), c.Mapped) << c.What;
        ExpectSameItems(decoded, shown, c.What);
    }
    // Nor is a library mapped that is not the installation's.
    WriteBytes(library, original);
    WriteBytes(pixels, made);
    TPictureLibrary portable;
    portable.LoadFromFile(library);
    EXPECT_FALSE(AllBorrowed(portable));
}
