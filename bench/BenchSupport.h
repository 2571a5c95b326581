// What the benchmarks share: temporary folders, drawings made of the built resource
// tree, a 50-cell object picture, and a main form started headless in a program folder of its
// own.
#pragma once

#include "document/Drawing.h"
#include "document/Regions.h"
#include "platform/Heap.h"
#include "ui/Scenes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace mz::bench {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object dies.
struct TTempFolder {
    std::string Path;
    TTempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mz-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        Path = tmpl;
    }
    ~TTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
};

// Makes `appDir` a program folder over the build's resource tree: links to its pictures, five
// empty slots of its own (the build's slots stay untouched) and windowed settings.
inline void MakeProgramFolder(const std::string& appDir) {
    namespace fs = std::filesystem;
    fs::create_directories(appDir + "/res/dessins");
    for (const auto& entry : fs::directory_iterator(fs::path(MZ_BENCH_APP_DIR) / "res"))
        if (entry.path().filename() != "dessins")
            fs::create_symlink(entry.path(), appDir + "/res/" + entry.path().filename().string());
    for (int n = 1; n <= 5; ++n)
        fs::create_directories(appDir + "/res/dessins/drw" + std::to_string(n));
    std::ofstream(appDir + "/mazurelle.ini", std::ios::binary)
        << "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n";
}

// A program folder whose scene-1 object 1 is a picture of 50 white cells (10 x 5, 20x20
// each, their centres at (13 + 22 col, 13 + 22 row), black walls).
struct TCellObjectFolder : TTempFolder {
    TCellObjectFolder() {
        Bitmap p(224, 114);
        p.Fill(0xFF00FF);
        p.FillRect({1, 1, 223, 113}, clBlack);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 10; ++col) {
                const int l = 3 + col * 22, t = 3 + row * 22;
                p.FillRect({l, t, l + 20, t + 20}, clWhite);
            }
        std::filesystem::create_directories(Path + "/res/sc1");
        p.SaveToFile(Path + "/res/sc1/P1_clr.bmp");
    }
};
// Made once per run, at its first use.
inline const std::string& CellObjectFolder() {
    static const TCellObjectFolder folder;
    return folder.Path;
}

// The first point from (x, y) on, row by row and round to the top, that a click can colour:
// neither the picture's see-through colour nor its black lines.
struct TPicturePoint {
    int x, y;
};
inline TPicturePoint PointOfPicture(const Bitmap& picture, int x, int y) {
    const TColor seeThrough = picture.Pixel(0, 0);
    const int w = picture.Width(), count = w * picture.Height();
    for (int k = 0; k < count; ++k) {
        const int at = (y * w + x + k) % count;
        const TColor c = picture.Pixel(at % w, at / w);
        if (c != seeThrough && c != clBlack) return {at % w, at / w};
    }
    std::abort(); // a picture with nothing to colour is not one of the scene's
}

// Scene 1 in colour with `count` of its objects spread over the drawing area (`variant` shifts
// them a little), each with `marks` fill marks seeded across its picture with the colour shown
// there as target, and rebuilt from its marks: a child's finished picture.
inline TDrawing SceneOneDrawing(const std::string& appDir, int count, int marks, int variant = 0) {
    TDrawing d = NewBlankDrawing();
    d.SceneIndex = 0;
    d.PictureStyle = StoredStyle(psColour);
    d.Canvas->LoadFromFile(ScenePicturePath(appDir, 0, psColour));
    for (int k = 0; k < count; ++k) {
        TPlacedObject o;
        o.ObjectIndex = (k + variant) % ObjectsPerScene[0];
        o.SceneIndex = 0;
        o.PictureStyle = StoredStyle(psColour);
        o.Left = (k * 97 + variant * 3) % 560;
        o.Top = (k * 61) % 400;
        o.Picture.LoadFromFile(ObjectPicturePath(appDir, 0, o.ObjectIndex, psColour));
        o.Outline.LoadFromFile(ObjectPicturePath(appDir, 0, o.ObjectIndex, psLineArt));
        o.Outline.Transparent = true;
        o.Width = o.Picture.Width();
        o.Height = o.Picture.Height();
        for (int q = 0; q < marks; ++q) {
            const TPicturePoint at = PointOfPicture(o.Picture, o.Width * (1 + 2 * (q % 2)) / 4,
                                                    o.Height * (1 + 2 * (q / 2 % 2)) / 4);
            const int x = at.x, y = at.y;
            o.Fills.push_back({0x0000FF + q * 0x1100,
                               static_cast<std::int32_t>(o.Picture.Pixel(x, y)), k, x, y,
                               o.Left + x, o.Top + y});
        }
        RepaintObject(appDir, o, psColour);
        d.Objects->push_back(std::move(o));
    }
    return d;
}

// The main form started on SDL's off-screen driver in a private program folder, its heap run
// by the program's rules.
struct TBenchProgram {
    TTempFolder Folder;
    const std::string& AppDir = Folder.Path;
    std::unique_ptr<TfrmScenes> Form;

    TBenchProgram() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        MakeProgramFolder(AppDir);
        KeepLargeBlocksForReuse();
        Form = std::make_unique<TfrmScenes>(AppDir, std::vector<std::string>{});
        Form->FormCreate();
        Form->FormActivate();
        SettleHeapAfterStartUp();
    }
    ~TBenchProgram() {
        Form->FormDestroy();
        Form.reset();
    }
    TBenchProgram(const TBenchProgram&) = delete;
    TBenchProgram& operator=(const TBenchProgram&) = delete;
};

// The composition screen with the bottom object of the drawing picked up, pressed at its first
// point no other object covers, as the move handler finds it in the middle of a drag (its
// GrabX, GrabY: where the pointer holds it). Nothing is carried and the tooltips are off, as
// the benchmarks' program starts, so each move draws.
inline const TPlacedObject& PickUpBottomObject(TfrmScenes& f) {
    f.EnterScreen(smCompose, f.ReturnMode());
    const TDrawing& drawing = f.Document().Drawing;
    const TPlacedObject& bottom = drawing.Objects->front();
    for (int y = bottom.Top; y < bottom.Top + bottom.Height; ++y)
        for (int x = bottom.Left; x < bottom.Left + bottom.Width; ++x)
            if (ObjectAt(drawing, x, y) == 0) {
                f.MainDrawMouseDown(TMouseButton::mbLeft, x, y);
                if (f.State().Hand.Selected() == 0) return bottom;
                std::abort(); // something was in hand: the press did not pick it up
            }
    std::abort(); // no point of the bottom object shows: the drawing is not the one meant
}

} // namespace mz::bench
