// mazurelle-dxg: the picture-library tool.
//
//   mazurelle-dxg list LIBRARY                 one line per item: index, name, size, transparency
//   mazurelle-dxg extract LIBRARY NAME OUT.bmp the item's picture as a BMP file
//   mazurelle-dxg build MANIFEST LIBRARY       a library from a manifest whose lines read
//                                              "NAME FILE.bmp TRANSPARENT(0|1) #rrggbb"
//                                              (paths relative to the manifest's folder)
#include "platform/Error.h"
#include "platform/PictureLibrary.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace mz;

namespace {

int List(const std::string& path) {
    TPictureLibrary lib;
    lib.LoadFromFile(path);
    for (int i = 0; i < lib.Count(); ++i) {
        const TPictureItem& item = lib.Item(i);
        // The key is printed even for items that are not transparent, so read it together with the
        // transparent flag.
        const TColor c = item.Picture.TransparentColorValue;
        // A TColor keeps red in its low byte, so 0x0080FF prints as #ff8000.
        std::printf("%3d  %-20s %4dx%-4d transparent=%d key=#%02x%02x%02x\n", i, item.Name.c_str(),
                    item.Width(), item.Height(), item.Transparent() ? 1 : 0, c & 0xFF,
                    (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    return 0;
}

int Extract(const std::string& path, const std::string& name, const std::string& out) {
    TPictureLibrary lib;
    lib.LoadFromFile(path);
    lib.Find(name).Picture.SaveToFile(out);
    return 0;
}

// The library is written only after the last line, so a line that fails leaves an existing output
// file as it was.
int BuildFromManifest(const std::string& manifest, const std::string& out) {
    std::ifstream in(manifest);
    if (!in) Fail(MsgCannotOpen(manifest));
    const std::filesystem::path base = std::filesystem::path(manifest).parent_path();
    TPictureLibrary lib;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        std::string name, file, transparent, key;
        // Blank lines and lines starting with '#' are skipped, so no item name can begin with '#'.
        if (!(ss >> name) || name[0] == '#') continue;
        // All four fields are required and the key must be '#' plus six characters; anything after
        // the key is ignored.
        if (!(ss >> file >> transparent >> key) || key.size() != 7 || key[0] != '#')
            Fail(manifest + ": ligne incomplète : " + line);
        TPictureItem item;
        item.Name = name;
        item.Picture.LoadFromFile((base / file).string());
        const unsigned long v = std::stoul(key.substr(1), nullptr, 16);
        // Swaps red and blue: #ff8000 is read as 0xFF8000 and stored as 0x0080FF, the reverse of
        // what List prints.
        item.SetTransparentColor(
            static_cast<TColor>((v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16));
        // Only the exact text "1" means transparent; any other word gives an opaque item.
        item.SetTransparent(transparent == "1");
        // Manifest order becomes the item index in the library.
        lib.EditItems().push_back(std::move(item));
    }
    lib.SaveToFile(out);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    try {
        // A known command with the wrong number of arguments matches nothing and falls through to
        // the usage text and exit code 2; a failure while running gives 1.
        if (a.size() == 2 && a[0] == "list") return List(a[1]);
        if (a.size() == 4 && a[0] == "extract") return Extract(a[1], a[2], a[3]);
        if (a.size() == 3 && a[0] == "build") return BuildFromManifest(a[1], a[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mazurelle-dxg: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: mazurelle-dxg list LIBRARY | extract LIBRARY NAME OUT.bmp | "
                         "build MANIFEST LIBRARY\n");
    return 2;
}
