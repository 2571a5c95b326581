// The interface pictures of the built resource tree against the places where the program
// tests the pointer: `mazurelle-art check-layout` must accept the real pictures, and must name
// the fault when a picture drifts off its button or a palette colour goes wrong. The tool runs
// the program's own screens over the tree, so a changed interface library is put in a tree
// that is otherwise the built one.
#include "platform/PictureLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/wait.h>

using namespace mz;

namespace {

struct TRun {
    int Status = -1;
    std::string Output;
};

TRun CheckLayout(const std::string& res) {
    const std::string tool = std::string(std::getenv("MZ_BUILD_DIR")) + "/tools/mazurelle-art";
    if (!std::filesystem::exists(tool)) return {-1, tool + " is not built"};
    TRun run;
    FILE* pipe = popen(("'" + tool + "' check-layout '" + res + "' 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        run.Output.append(buf, n);
    const int status = pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string BuiltTools() {
    return std::string(std::getenv("MZ_RES_DIR")) + "/tools.dxg";
}

// A resource tree in `dir` that links to every entry of the built one but the interface
// library, which is `tools`.
void TreeWith(const TPictureLibrary& tools, const test::TTempDir& dir) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(std::getenv("MZ_RES_DIR")))
        if (entry.path().filename() != "tools.dxg")
            fs::create_symlink(entry.path(), fs::path(dir.Path()) / entry.path().filename());
    tools.SaveToFile(dir / "tools.dxg");
}

// Moves a picture's content by (dx, dy) inside its own frame; what is uncovered takes the
// colour of its corner, the see-through colour once prepared.
void Shift(TPictureItem& item, int dx, int dy) {
    Bitmap moved(item.Width(), item.Height());
    moved.Fill(item.Picture.Pixel(0, 0));
    for (int y = 0; y < item.Height(); ++y)
        for (int x = 0; x < item.Width(); ++x)
            if (moved.InBounds(x + dx, y + dy))
                moved.SetPixel(x + dx, y + dy, item.Picture.Pixel(x, y));
    moved.Transparent = item.Picture.Transparent;
    moved.SetTransparentColor(item.TransparentColor());
    item.Picture = moved;
}

// Widens a picture on the right with columns of its corner colour.
void Widen(TPictureItem& item, int extra, bool seeThrough = true) {
    const TColor corner = item.Picture.Pixel(0, 0);
    const int w = item.Width();
    item.Picture.SetWidth(w + extra);
    if (seeThrough) item.Picture.FillRect({w, 0, w + extra, item.Height()}, corner);
}

void Set(TPictureItem& item, int x, int y, TColor c) {
    item.Picture.SetPixel(x, y, c);
}

} // namespace

TEST(InterfaceLayout, TheBuiltPicturesPutEveryButtonOnItsHitArea) {
    const TRun run = CheckLayout(std::getenv("MZ_RES_DIR"));
    EXPECT_EQ(run.Status, 0) << run.Output;
}

TEST(InterfaceLayout, APictureOffItsButtonOrAWrongPaletteColourIsNamed) {
    TPictureLibrary built;
    built.LoadFromFile(BuiltTools());
    const TColor toolbarBlue = 0xFFDDA9; // #a9ddff, the bottom bar and toolbar background
    const struct {
        const char* Change;
        std::function<void(TPictureLibrary&)> Apply;
        const char* Named;
    } cases[] = {
        {"save button drawn 4 px to the right", [](auto& l) { Shift(l.Edit("sauve"), 4, 0); },
         "save button x 651-770, y 62-116"},
        {"cross drawn 3 px lower", [](auto& l) { Shift(l.Edit("bouton_annule"), 0, 3); },
         "cancel cross x 501-600, y 401-440"},
        {"print box 12 px wider, so centred 6 px further left",
         [](auto& l) { Widen(l.Edit("printbox"), 12); }, "print button x 150-246, y 366-403"},
        {"quit plate no longer painted left of the picture",
         [&](auto& l) {
             l.Edit("interf").Picture.FillRect({648, 8, 651, 54}, toolbarBlue);
         },
         "quit button x 648-791, y 8-53"},
        {"swatch 16 one shade off at (360, 560)",
         [](auto& l) { Set(l.Edit("palette_coloriage"), 330, 64, 0x98CCFF); }, "palette swatch 16"},
        {"a green pixel between swatches 1 and 2",
         [](auto& l) { Set(l.Edit("palette_coloriage"), 50, 24, 0x00FF00); },
         "pixels between the swatches are not black"},
        {"palette 540 px wide, its region reaching the trash",
         [](auto& l) { Widen(l.Edit("palette_coloriage"), 180, false); },
         "the trash cannot be used on the colouring screen"},
        {"interf covering the drawing's last pixel",
         [&](auto& l) { Set(l.Edit("interf"), 639, 479, toolbarBlue); },
         "\"interf\" hides the drawing"},
        {"interf see-through in the toolbar",
         [](auto& l) { Set(l.Edit("interf"), 700, 330, 0xFE00FE); }, "\"interf\" has holes"},
        {"scene cell not white inside", [](auto& l) { Set(l.Edit("interf"), 100, 540, 0xEEEEEE); },
         "scene selector cell"},
        {"style button spreading over the undo button",
         [](auto& l) { Widen(l.Edit("couleur_nb"), 60, false); },
         "\"annule\" covers \"couleur_nb\""},
        {"a tooltip stored without its transparency",
         [](auto& l) { l.Edit("T_Quitter").SetTransparent(false); },
         "\"T_Quitter\" keeps its stored"},
        {"the last item, never prepared, not a tooltip and stored opaque",
         [](auto& l) {
             auto& items = l.EditItems();
             auto about = std::find_if(items.begin(), items.end(),
                                       [](auto& i) { return i.Name == "about"; });
             TPictureItem moved = *about;
             items.erase(about);
             moved.SetTransparent(false);
             items.push_back(moved);
         },
         "\"about\" keeps its stored transparency"},
        {"a tooltip left out",
         [](auto& l) {
             std::erase_if(l.EditItems(), [](auto& i) { return i.Name == "T_charger"; });
         },
         "\"T_charger\" is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Change);
        test::TTempDir res;
        TPictureLibrary changed = built;
        c.Apply(changed);
        TreeWith(changed, res);
        const TRun run = CheckLayout(res.Path());
        EXPECT_EQ(run.Status, 1) << run.Output;
        EXPECT_NE(run.Output.find(c.Named), std::string::npos) << run.Output;
    }
}
