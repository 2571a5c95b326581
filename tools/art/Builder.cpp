// mazurelle-art: builds the resource tree from the SVG sources of assets/, checks every
// picture, and draws contact sheets to look at the artwork.
//
//   mazurelle-art build ASSETS RES      render, check and write the whole resource tree
//   mazurelle-art check ASSETS          only the checks (a missing source is a problem too)
//   mazurelle-art sheet ASSETS OUT.png [FIRST [LAST]]   contact sheet of scenes FIRST..LAST
//   mazurelle-art layout RES OUTDIR     layout sheets of the six screens from a built tree
//   mazurelle-art check-layout RES      every hit area of the screens on its button
#include "document/Drawing.h"
#include "platform/Error.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "platform/PictureLibrary.h"
#include "platform/PictureLibraryPixels.h"
#include "platform/WholeFile.h"
#include "tools/art/Checks.h"
#include "tools/art/Layout.h"
#include "tools/art/Render.h"
#include "tools/art/Screenshots.h"
#include "ui/InterfaceManifest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace mz;
using namespace mz::art;

namespace {

// Scenes are numbered from 1 here, as in the resource tree.
int ObjectsOf(int scene) {
    return ObjectsInScene(scene - 1);
}

std::string Num(int n) {
    return std::to_string(n);
}

std::string StyleGuide(const std::string& assets) {
    std::ifstream in(assets + "/STYLE.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TReport {
    explicit TReport(const std::string& assets) : Pages(StyleGuide(assets)) {}
    int Problems = 0;
    TPageJudge Pages; // the colouring-page rules with the style guide's listed exceptions
    void Problem(const std::string& where, const std::string& what) {
        std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
        ++Problems;
    }
    // Once every picture is checked: the rules over the whole set, and its figures.
    void FinishPages() {
        for (const std::string& p : Pages.Finish())
            Problem("assets/STYLE.md", p);
        std::printf("colouring pages: %s\n", Pages.Figures().c_str());
    }
};

// The colouring-page faults of one picture beyond those the style guide lists: each one fails
// the build, as a child would meet it on every printed page.
void ReportPage(const std::string& where, const std::string& picture, const Bitmap& colour,
                TPictureKind kind, TReport& report) {
    for (const std::string& p : report.Pages.Judge(picture, colour, kind))
        report.Problem(where, p);
}

// What stands for a picture that could not be made, so that the rest is still built and
// checked; the build fails all the same.
Bitmap Missing(int object) {
    Bitmap b = object == 0 ? Bitmap(DrawingWidth, DrawingHeight) : Bitmap(64, 64);
    b.Fill(object == 0 ? clWhite : KeyColour);
    return b;
}

// The colour look of a scene or object, rendered from its SVG.
Bitmap ColourLook(const std::string& assets, int scene, int object, TReport& report) {
    const std::string svg = assets + "/scenes/sc" + Num(scene) + "/" +
                            (object == 0 ? std::string("scene") : "obj" + Num(object)) + ".svg";
    if (!FileExists(svg)) {
        report.Problem(svg, "not drawn");
        return Missing(object);
    }
    try {
        int partial = 0;
        Bitmap b = Flatten(RenderSvg(svg, true), object == 0 ? clWhite : KeyColour, &partial);
        const TPictureKind kind = object == 0 ? TPictureKind::Scene : TPictureKind::Object;
        for (const auto& p : CheckPicture(b, kind))
            report.Problem(svg, p);
        ReportPage(svg, "sc" + Num(scene) + "/" + (object == 0 ? "scene" : "obj" + Num(object)), b,
                   kind, report);
        if (partial) report.Problem(svg, Num(partial) + " partly transparent pixels (opacity?)");
        return b;
    } catch (const std::exception& e) {
        report.Problem(svg, e.what());
        return Missing(object);
    }
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<TPictureItem> InterfaceItems(const std::string& assets, TReport& report) {
    const std::string dir = assets + "/interface";
    const std::string manifest = dir + "/tools.manifest";
    std::vector<TPictureItem> items;
    for (const TInterfaceEntry& m : ParseInterfaceManifest(ReadText(manifest), manifest)) {
        TPictureItem item;
        item.Name = m.Name;
        try {
            int partial = 0;
            item.Picture = Flatten(RenderSvg(dir + "/" + m.File, m.Crisp), m.Key, &partial);
            if (partial) report.Problem(dir + "/" + m.File, Num(partial) + " pixels not opaque");
        } catch (const std::exception& e) {
            report.Problem(dir + "/" + m.File, e.what());
            continue;
        }
        item.SetTransparentColor(m.Key);
        item.SetTransparent(m.Transparent);
        items.push_back(std::move(item));
    }
    return items;
}

// The library, and beside it its pictures decoded from it exactly as the program decodes it, in
// the layout an installed program maps (PictureLibraryPixels.h).
void SaveLibrary(const std::vector<TPictureItem>& items, const std::string& path) {
    TPictureLibrary lib;
    lib.EditItems() = items;
    lib.SaveToFile(path);
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    WriteFileReplacing(LibraryPixelsPath(path),
                       EncodeLibraryPixels(DecodeLibrary(bytes, path), bytes), true);
}

// The splash title, the configuration banner and the icon: built from their sources, or left
// out when not drawn yet (the forms then show a plain background).
void BuildFormPictures(const std::string& assets, const std::string& res, TReport& report) {
    fs::create_directories(res + "/ui");
    const struct {
        const char* Source;
        const char* Out;
    } pictures[] = {{"splash.svg", "splash.bmp"}, {"banner.svg", "banner.bmp"}};
    for (const auto& p : pictures) {
        const std::string svg = assets + "/interface/" + p.Source;
        if (!FileExists(svg)) continue;
        try {
            Flatten(RenderSvg(svg, false), clWhite).SaveToFile(res + "/ui/" + p.Out);
        } catch (const std::exception& e) {
            report.Problem(svg, e.what());
        }
    }
    // Small sizes have their own drawing when there is one (icon-16.svg): the big icon
    // shrunk to a few pixels is a smudge.
    const std::string icon = assets + "/interface/icon.svg";
    if (FileExists(icon))
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const std::string own = assets + "/interface/icon-" + Num(size) + ".svg";
            const std::string source = FileExists(own) ? own : icon;
            try {
                WritePng(Flatten(RenderSvg(source, false, size, size), clWhite),
                         res + "/ui/icon-" + Num(size) + ".png");
            } catch (const std::exception& e) {
                report.Problem(source, e.what());
                break;
            }
        }
}

// The part of an object its thumbnail shows. A tall, thin object (a street lamp, a flower)
// would shrink to a sliver in the selector's wide cell, so its thumbnail is the top of it,
// where such things show what they are, at a larger scale.
TRect ThumbnailView(const Bitmap& object) {
    constexpr double TallestShown = 1.8, CropTallness = 1.35;
    int left = object.Width(), top = object.Height(), right = 0, bottom = 0;
    for (int y = 0; y < object.Height(); ++y)
        for (int x = 0; x < object.Width(); ++x)
            if (object.Pixel(x, y) != KeyColour) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    const TRect whole{0, 0, object.Width(), object.Height()};
    if (right <= left || bottom - top <= (right - left) * TallestShown) return whole;
    const int margin = 2, shown = static_cast<int>((right - left) * CropTallness);
    return {0, std::max(0, top - margin), object.Width(), std::min(object.Height(), top + shown)};
}

Bitmap Cropped(const Bitmap& b, const TRect& r) {
    Bitmap out(r.Width(), r.Height());
    out.CopyRect({0, 0, r.Width(), r.Height()}, b, r);
    return out;
}

int Build(const std::string& assets, const std::string& res) {
    TReport report(assets);
    fs::create_directories(res + "/Scenes");
    SaveLibrary(InterfaceItems(assets, report), res + "/tools.dxg");
    std::vector<TPictureItem> sceneCol, sceneBin;
    for (int n = 1; n <= SceneCount; ++n) {
        const std::string dir = res + "/sc" + Num(n);
        fs::create_directories(dir);
        const Bitmap scene = ColourLook(assets, n, 0, report);
        const Bitmap sceneLine = LineArtOf(scene);
        scene.SaveToFile(dir + "/S_clr.bmp");
        sceneLine.SaveToFile(dir + "/S_bin.bmp");
        for (auto* lib : {&sceneCol, &sceneBin}) {
            TPictureItem item;
            item.Name = (lib == &sceneCol ? "S_clr" : "S_bin") + Num(n);
            item.Picture =
                Thumbnail(lib == &sceneCol ? scene : sceneLine, 100, 75, false, 0, CellColour, 0);
            lib->push_back(std::move(item));
        }
        std::vector<TPictureItem> objCol, objBin;
        for (int m = 1; m <= ObjectsOf(n); ++m) {
            const Bitmap object = ColourLook(assets, n, m, report);
            const Bitmap objectLine = LineArtOf(object);
            object.SaveToFile(dir + "/P" + Num(m) + "_clr.bmp");
            objectLine.SaveToFile(dir + "/P" + Num(m) + "_bin.bmp");
            const TRect view = ThumbnailView(object);
            for (auto* lib : {&objCol, &objBin}) {
                TPictureItem item;
                item.Name = (lib == &objCol ? "P_clr" : "P_bin") + Num(m);
                item.Picture = Thumbnail(Cropped(lib == &objCol ? object : objectLine, view), 97,
                                         72, true, KeyColour, CellColour, 2);
                item.SetTransparentColor(KeyColour);
                item.SetTransparent(true);
                lib->push_back(std::move(item));
            }
        }
        SaveLibrary(objBin, dir + "/thObjbin.dxg");
        SaveLibrary(objCol, dir + "/thObjCol.dxg");
    }
    SaveLibrary(sceneBin, res + "/Scenes/thScnbin.dxg");
    SaveLibrary(sceneCol, res + "/Scenes/thScnCol.dxg");
    report.FinishPages();
    for (int k = 1; k <= SlotCount; ++k)
        fs::create_directories(res + "/dessins/drw" + Num(k));
    BuildFormPictures(assets, res, report);
    std::printf("resource tree written to %s (%d problems)\n", res.c_str(), report.Problems);
    return report.Problems ? 1 : 0;
}

int Check(const std::string& assets) {
    TReport report(assets);
    InterfaceItems(assets, report);
    for (int n = 1; n <= SceneCount; ++n)
        for (int m = 0; m <= ObjectsOf(n); ++m)
            ColourLook(assets, n, m, report);
    report.FinishPages();
    std::printf("%d problems\n", report.Problems);
    return report.Problems ? 1 : 0;
}

// Key colour shown as a light checker-free grey on sheets, so the pictures read clearly.
Bitmap ForSheet(const Bitmap& b) {
    Bitmap out = b;
    for (TColor& p : out.Pixels())
        if (p == KeyColour) p = 0xE8E8E8;
    return out;
}

// Everything at real size, as a child sees it: each scene in both looks side by side, then its
// objects, each in both looks, in rows.
int Sheet(const std::string& assets, const std::string& out, int first, int last) {
    TReport report(assets);
    constexpr int Gap = 12, Width = 2 * 640 + 3 * Gap;
    struct TPlaced {
        Bitmap Picture;
        int X, Y;
    };
    std::vector<TPlaced> placed;
    int y = Gap;
    for (int n = first; n <= last; ++n) {
        const Bitmap scene = ColourLook(assets, n, 0, report);
        placed.push_back({scene, Gap, y});
        placed.push_back({LineArtOf(scene), 640 + 2 * Gap, y});
        y += scene.Height() + Gap;
        int x = Gap, rowHeight = 0;
        for (int m = 1; m <= ObjectsOf(n); ++m) {
            const Bitmap object = ColourLook(assets, n, m, report);
            const int pairWidth = 2 * object.Width() + Gap / 2;
            if (x > Gap && x + pairWidth > Width - Gap) {
                x = Gap;
                y += rowHeight + Gap;
                rowHeight = 0;
            }
            placed.push_back({object, x, y});
            placed.push_back({LineArtOf(object), x + object.Width() + Gap / 2, y});
            x += pairWidth + Gap;
            rowHeight = std::max(rowHeight, object.Height());
        }
        y += rowHeight + 3 * Gap;
    }
    Bitmap sheet(Width, y);
    sheet.Fill(0x505050);
    for (const TPlaced& p : placed)
        sheet.CopyRect({p.X, p.Y, p.X + p.Picture.Width(), p.Y + p.Picture.Height()},
                       ForSheet(p.Picture), {0, 0, p.Picture.Width(), p.Picture.Height()});
    if (!WritePng(sheet, out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: scenes %d to %d, %d problems\n", out.c_str(), first, last, report.Problems);
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: mazurelle-art build ASSETS RES\n"
                         "       mazurelle-art check ASSETS\n"
                         "       mazurelle-art sheet ASSETS OUT.png [FIRST [LAST]]\n"
                         "       mazurelle-art layout RES OUTDIR\n"
                         "       mazurelle-art check-layout RES\n"
                         "       mazurelle-art screenshots RES OUTDIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
        if (args.size() == 2 && args[0] == "check") return Check(args[1]);
        if (args.size() == 3 && args[0] == "layout") return LayoutSheetsCommand(args[1], args[2]);
        if (args.size() == 2 && args[0] == "check-layout") return CheckLayoutCommand(args[1]);
        if (args.size() == 3 && args[0] == "screenshots")
            return ScreenshotsCommand(args[1], args[2]);
        if (args.size() >= 3 && args.size() <= 5 && args[0] == "sheet") {
            const int first = args.size() > 3 ? std::stoi(args[3]) : 1;
            const int last =
                args.size() > 4 ? std::stoi(args[4]) : (args.size() > 3 ? first : SceneCount);
            return Sheet(args[1], args[2], first, last);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mazurelle-art: %s\n", e.what());
        return 1;
    }
    return Usage();
}
