// The save and load gallery: building the thumbnails of five full slots, and the redraw of a
// pointer move over the gallery once they are built. Both are timed against the composition of
// one drawing (RenderDrawing) measured in the same loop: the "ratio" counter is the gallery's
// time over that reference's.
#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "ui/Scenes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace mz;
namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from, TClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A drawing on scene 1 with 20 objects of its set spread over the area, each with one fill:
// what a child's finished picture holds.
TDrawing BusyDrawing(const std::string& appDir, int variant) {
    TDrawing d = NewBlankDrawing();
    d.SceneIndex = 0;
    d.PictureStyle = psColour;
    d.Canvas->LoadFromFile(ScenePicturePath(appDir, 0, psColour));
    for (int k = 0; k < 20; ++k) {
        TPlacedObject o;
        o.ObjectIndex = (k + variant) % ObjectsPerScene[0];
        o.SceneIndex = 0;
        o.PictureStyle = psColour;
        o.Left = (k % 5) * 120 + variant * 3;
        o.Top = (k / 5) * 110;
        o.Picture.LoadFromFile(ObjectPicturePath(appDir, 0, o.ObjectIndex, psColour));
        o.Outline.LoadFromFile(ObjectPicturePath(appDir, 0, o.ObjectIndex, psLineArt));
        o.Outline.Transparent = true;
        o.Width = o.Picture.Width();
        o.Height = o.Picture.Height();
        o.Fills.push_back({0x0000FF, 0xFFFFFF, k, o.Width / 2, o.Height / 2, 0, 0});
        RepaintObject(appDir, o, psColour);
        d.Objects->push_back(std::move(o));
    }
    return d;
}

// A private program folder over the build's resource tree, with five slots of its own (the
// build's slots stay untouched), and the main form started on SDL's off-screen driver.
// Removed when the program ends.
struct TBenchProgram {
    std::string AppDir;
    std::unique_ptr<TfrmScenes> Form;

    TBenchProgram() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        const fs::path built = fs::path(MZ_BENCH_APP_DIR) / "res";
        std::string tmpl = (fs::temp_directory_path() / "mz-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        AppDir = tmpl;
        fs::create_directories(AppDir + "/res/dessins");
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().filename() != "dessins")
                fs::create_symlink(entry.path(),
                                   AppDir + "/res/" + entry.path().filename().string());
        for (int n = 1; n <= 5; ++n)
            fs::create_directories(AppDir + "/res/dessins/drw" + std::to_string(n));
        std::ofstream(AppDir + "/mazurelle.ini", std::ios::binary)
            << "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n";

        Form = std::make_unique<TfrmScenes>(AppDir, std::vector<std::string>{});
        Form->FormCreate();
        Form->FormActivate();
        for (int n = 1; n <= 5; ++n)
            WriteDrawing(BusyDrawing(AppDir, n), Form->SlotPath(n), 1);
        Form->FReturnMode = smCompose;
        Form->FMode = smSave;
        GalleryHover = -1;
    }
    ~TBenchProgram() {
        Form->FormDestroy();
        Form.reset();
        std::error_code ec;
        fs::remove_all(AppDir, ec);
    }
};

TBenchProgram& Program() {
    static TBenchProgram program;
    return program;
}

} // namespace

// The first showing of the save screen: five slots of 20 objects read, composed and shrunk
// into both thumbnails. Reference: one RenderDrawing of such a drawing.
static void BM_GalleryBuildFiveSlots(benchmark::State& state) {
    TBenchProgram& p = Program();
    TDrawing reference = BusyDrawing(p.AppDir, 0);
    double subject = 0, referenceTime = 0;
    for (auto _ : state) {
        GalleryReady = false;
        const auto t0 = TClock::now();
        p.Form->DrawGalleryScreen();
        const auto t1 = TClock::now();
        p.Form->RenderDrawing(reference, false, rsColoured);
        const auto t2 = TClock::now();
        subject += Seconds(t0, t1);
        referenceTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    for (int n = 0; n < 5; ++n)
        if (!GalleryThumbs[n] || !GalleryBigThumbs[n]) state.SkipWithError("a slot was not built");
    state.counters["ratio"] = subject / referenceTime;
}
BENCHMARK(BM_GalleryBuildFiveSlots)->UseManualTime()->Unit(benchmark::kMillisecond);

// A pointer move over the built gallery, slot 4 enlarged: nothing is composed again.
// Reference: one RenderDrawing of a 20-object drawing.
static void BM_GalleryMoveOverBuiltSlots(benchmark::State& state) {
    TBenchProgram& p = Program();
    TDrawing reference = BusyDrawing(p.AppDir, 0);
    GalleryReady = false;
    p.Form->DrawGalleryScreen();
    double subject = 0, referenceTime = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        p.Form->GalleryMouseMove(535, 270);
        const auto t1 = TClock::now();
        p.Form->RenderDrawing(reference, false, rsColoured);
        const auto t2 = TClock::now();
        subject += Seconds(t0, t1);
        referenceTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    if (GalleryHover != 4 || !GalleryReady) state.SkipWithError("the move did not hover slot 4");
    state.counters["ratio"] = subject / referenceTime;
}
BENCHMARK(BM_GalleryMoveOverBuiltSlots)->UseManualTime()->Unit(benchmark::kMillisecond);
