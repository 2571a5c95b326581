// What the benchmarks share: the clock, drawings made of the built resource tree, and a main
// form started headless in a program folder of its own.
#pragma once

#include "document/Drawing.h"
#include "document/Regions.h"
#include "ui/Scenes.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace mz::bench {

using TClock = std::chrono::steady_clock;

inline double Seconds(TClock::time_point from, TClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Scene 1 in colour with `count` of its objects spread over the drawing area (`variant` shifts
// them a little), each with `marks` fill marks seeded across its picture with the colour shown
// there as target, and rebuilt from its marks: a child's finished picture.
inline TDrawing SceneOneDrawing(const std::string& appDir, int count, int marks, int variant = 0) {
    TDrawing d = NewBlankDrawing();
    d.SceneIndex = 0;
    d.PictureStyle = psColour;
    d.Canvas->LoadFromFile(ScenePicturePath(appDir, 0, psColour));
    for (int k = 0; k < count; ++k) {
        TPlacedObject o;
        o.ObjectIndex = (k + variant) % ObjectsPerScene[0];
        o.SceneIndex = 0;
        o.PictureStyle = psColour;
        o.Left = (k * 97 + variant * 3) % 560;
        o.Top = (k * 61) % 400;
        o.Picture.LoadFromFile(ObjectPicturePath(appDir, 0, o.ObjectIndex, psColour));
        o.Outline.LoadFromFile(ObjectPicturePath(appDir, 0, o.ObjectIndex, psLineArt));
        o.Outline.Transparent = true;
        o.Width = o.Picture.Width();
        o.Height = o.Picture.Height();
        for (int q = 0; q < marks; ++q) {
            const int x = o.Width * (1 + 2 * (q % 2)) / 4, y = o.Height * (1 + 2 * (q / 2 % 2)) / 4;
            o.Fills.push_back({0x0000FF + q * 0x1100, static_cast<std::int32_t>(o.Picture.Pixel(x, y)),
                               k, x, y, o.Left + x, o.Top + y});
        }
        RepaintObject(appDir, o, psColour);
        d.Objects->push_back(std::move(o));
    }
    return d;
}

// A private program folder over the build's resource tree with five empty slots of its own
// (the build's slots stay untouched), and the main form started on SDL's off-screen driver.
// Removed when it dies.
struct TBenchProgram {
    std::string AppDir;
    std::unique_ptr<TfrmScenes> Form;

    TBenchProgram() {
        namespace fs = std::filesystem;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        const fs::path built = fs::path(MZ_BENCH_APP_DIR) / "res";
        std::string tmpl = (fs::temp_directory_path() / "mz-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        AppDir = tmpl;
        fs::create_directories(AppDir + "/res/dessins");
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().filename() != "dessins")
                fs::create_symlink(entry.path(), AppDir + "/res/" + entry.path().filename().string());
        for (int n = 1; n <= 5; ++n)
            fs::create_directories(AppDir + "/res/dessins/drw" + std::to_string(n));
        std::ofstream(AppDir + "/mazurelle.ini", std::ios::binary)
            << "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n";
        Form = std::make_unique<TfrmScenes>(AppDir, std::vector<std::string>{});
        Form->FormCreate();
        Form->FormActivate();
    }
    ~TBenchProgram() {
        Form->FormDestroy();
        Form.reset();
        std::error_code ec;
        std::filesystem::remove_all(AppDir, ec);
    }
    TBenchProgram(const TBenchProgram&) = delete;
    TBenchProgram& operator=(const TBenchProgram&) = delete;
};

} // namespace mz::bench
