// mazurelle-art: builds the resource tree from the SVG sources of assets/, checks every
// picture, and draws contact sheets to look at the artwork.
//
//   mazurelle-art build ASSETS RES      render, check and write the whole resource tree
//   mazurelle-art check ASSETS          only the checks (missing sources are reported too)
//   mazurelle-art sheet ASSETS OUT.png [FIRST [LAST]]   contact sheet of scenes FIRST..LAST
//   mazurelle-art layout RES OUTDIR     layout sheets of the six screens from a built tree
//   mazurelle-art check-layout RES      every hit area of the screens on its button
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PictureLibrary.h"
#include "tools/art/Checks.h"
#include "tools/art/Layout.h"
#include "tools/art/Provisional.h"
#include "tools/art/Render.h"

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

constexpr int Scenes = 11;
int ObjectsOf(int scene) {
    return scene == 11 ? 36 : 12;
}

struct TInterfaceSize {
    const char* Name;
    int Width, Height;
};
// Library order and the sizes of the stand-ins used until a picture is drawn.
const TInterfaceSize InterfaceNames[] = {
    {"interf", 801, 600},         {"logo-kt", 149, 259},
    {"Quitter", 144, 54},         {"sauve", 120, 56},
    {"charge", 120, 56},          {"imprime", 104, 58},
    {"coloriage", 149, 57},       {"Scene", 104, 50},
    {"couleur_nb", 80, 76},       {"annule", 64, 76},
    {"annule_a", 64, 76},         {"poubelle_verte", 76, 76},
    {"poubelle_verte_a", 76, 76}, {"fleche_gauche", 28, 40},
    {"fleche_droite", 28, 40},    {"palette_coloriage", 356, 88},
    {"printbox", 500, 360},       {"loadsave", 640, 480},
    {"bouton_annule", 101, 41},   {"about", 321, 241},
    {"T_Quitter", 100, 24},       {"T_Effacer", 100, 24},
    {"T_Scene", 100, 24},         {"T_Coloriage", 100, 24},
    {"T_Annuler", 100, 24},       {"T_Imprimer", 100, 24},
    {"T_noir", 100, 24},          {"T_couleur", 100, 24},
    {"T_sauver", 100, 24},        {"T_charger", 100, 24},
    {"T_APropos", 100, 24},
};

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
    int Provisional = 0;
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

// The colour look of a scene or object: its SVG when drawn, else a stand-in.
Bitmap ColourLook(const std::string& assets, int scene, int object, TReport& report, bool quiet) {
    const std::string svg = assets + "/scenes/sc" + Num(scene) + "/" +
                            (object == 0 ? std::string("scene") : "obj" + Num(object)) + ".svg";
    if (!FileExists(svg)) {
        ++report.Provisional;
        if (!quiet) std::fprintf(stderr, "%s: not drawn yet, using a stand-in\n", svg.c_str());
        return object == 0 ? ProvisionalScene(scene) : ProvisionalObject(scene, object);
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
        return object == 0 ? ProvisionalScene(scene) : ProvisionalObject(scene, object);
    }
}

struct TManifestLine {
    std::string Name, File;
    bool Transparent = false;
    TColor Key = 0;
    bool Crisp = true;
};

TColor ParseHex(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') throw std::runtime_error("colour must be #rrggbb: " + s);
    const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
    return static_cast<TColor>((v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16);
}

std::vector<TManifestLine> ReadManifest(const std::string& path) {
    std::vector<TManifestLine> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        TManifestLine m;
        std::string transparent, key, render;
        if (!(ss >> m.Name) || m.Name[0] == '#') continue;
        if (!(ss >> m.File >> transparent >> key >> render))
            throw std::runtime_error(path + ": incomplete line: " + line);
        m.Transparent = transparent == "1";
        m.Key = ParseHex(key);
        m.Crisp = render == "crisp";
        lines.push_back(m);
    }
    return lines;
}

std::vector<TPictureItem> InterfaceItems(const std::string& assets, TReport& report) {
    const std::string dir = assets + "/interface";
    std::vector<TManifestLine> manifest;
    if (FileExists(dir + "/tools.manifest")) manifest = ReadManifest(dir + "/tools.manifest");
    std::vector<TPictureItem> items;
    for (const TManifestLine& m : manifest) {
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
    // Every name the program looks up must be there; stand-ins fill what is not drawn yet,
    // placed before the manifest's items so the manifest's last item stays last.
    std::vector<TPictureItem> missing;
    for (const TInterfaceSize& n : InterfaceNames) {
        bool found = false;
        for (const auto& item : items)
            found = found || item.Name == n.Name;
        if (found) continue;
        ++report.Provisional;
        TPictureItem item;
        item.Name = n.Name;
        item.Picture = ProvisionalInterface(n.Name, n.Width, n.Height);
        const bool tooltip = std::string(n.Name).rfind("T_", 0) == 0;
        item.SetTransparentColor(tooltip ? 0x8fe8ff : KeyColour);
        item.SetTransparent(false);
        missing.push_back(std::move(item));
    }
    missing.insert(missing.end(), std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
    return missing;
}

void SaveLibrary(const std::vector<TPictureItem>& items, const std::string& path) {
    TPictureLibrary lib;
    lib.EditItems() = items;
    lib.SaveToFile(path);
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
    for (int n = 1; n <= Scenes; ++n) {
        const std::string dir = res + "/sc" + Num(n);
        fs::create_directories(dir);
        const Bitmap scene = ColourLook(assets, n, 0, report, true);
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
            const Bitmap object = ColourLook(assets, n, m, report, true);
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
    for (int k = 1; k <= 5; ++k)
        fs::create_directories(res + "/dessins/drw" + Num(k));
    BuildFormPictures(assets, res, report);
    std::printf("resource tree written to %s (%d stand-in pictures, %d problems)\n", res.c_str(),
                report.Provisional, report.Problems);
    return report.Problems ? 1 : 0;
}

int Check(const std::string& assets) {
    TReport report(assets);
    InterfaceItems(assets, report);
    for (int n = 1; n <= Scenes; ++n)
        for (int m = 0; m <= ObjectsOf(n); ++m)
            ColourLook(assets, n, m, report, false);
    report.FinishPages();
    std::printf("%d problems, %d pictures not drawn yet\n", report.Problems, report.Provisional);
    return report.Problems || report.Provisional ? 1 : 0;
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
        const Bitmap scene = ColourLook(assets, n, 0, report, true);
        placed.push_back({scene, Gap, y});
        placed.push_back({LineArtOf(scene), 640 + 2 * Gap, y});
        y += scene.Height() + Gap;
        int x = Gap, rowHeight = 0;
        for (int m = 1; m <= ObjectsOf(n); ++m) {
            const Bitmap object = ColourLook(assets, n, m, report, true);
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
    std::printf("%s: scenes %d to %d, %d problems, %d not drawn yet\n", out.c_str(), first, last,
                report.Problems, report.Provisional);
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: mazurelle-art build ASSETS RES\n"
                         "       mazurelle-art check ASSETS\n"
                         "       mazurelle-art sheet ASSETS OUT.png [FIRST [LAST]]\n"
                         "       mazurelle-art layout RES OUTDIR\n"
                         "       mazurelle-art check-layout RES\n");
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
        if (args.size() >= 3 && args.size() <= 5 && args[0] == "sheet") {
            const int first = args.size() > 3 ? std::stoi(args[3]) : 1;
            const int last =
                args.size() > 4 ? std::stoi(args[4]) : (args.size() > 3 ? first : Scenes);
            return Sheet(args[1], args[2], first, last);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mazurelle-art: %s\n", e.what());
        return 1;
    }
    return Usage();
}
