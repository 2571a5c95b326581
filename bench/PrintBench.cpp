// Building a print page as the print button does: the drawing composed (twice for the page of
// both looks), copied into the 801x600 or 801x960 page bitmap, saved to and loaded from the
// scratch temp.bmp, then handed to the printer, here a stand-in that keeps nothing, so no job
// reaches CUPS. Reference: one composition of the same drawing (RenderDrawing), measured in
// the same loop; the "ratio" counter is the print's time over the reference's.
#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/Printer.h"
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

// Takes the page and drops it; an A4 sheet at 300 dpi, as a real printer would report.
class TNullPrinter : public TPrinter {
  public:
    TRect Rect{};
    void SelectDefault() override {}
    void BeginDoc(TPrinterOrientation orientation) override { FOrientation = orientation; }
    int PageWidth() const override { return Landscape() ? 3508 : 2480; }
    int PageHeight() const override { return Landscape() ? 2480 : 3508; }
    void StretchDraw(const TRect& dest, const Bitmap&) override { Rect = dest; }
    void EndDoc() override {}

  private:
    bool Landscape() const { return FOrientation == TPrinterOrientation::poLandscape; }
    TPrinterOrientation FOrientation{};
};

// A private program folder over the build's resource tree (its temp.bmp lands there), the
// main form started on SDL's off-screen driver, and the stand-in printer installed. Removed
// when the program ends.
struct TPrintProgram {
    std::string AppDir;
    std::unique_ptr<TfrmScenes> Form;
    TNullPrinter* Paper = nullptr;

    TPrintProgram() {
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
        auto paper = std::make_unique<TNullPrinter>();
        Paper = paper.get();
        SetPrinter(std::move(paper));
    }
    ~TPrintProgram() {
        SetPrinter(nullptr);
        Form->FormDestroy();
        Form.reset();
        std::error_code ec;
        fs::remove_all(AppDir, ec);
    }
};

// The current drawing: 20 objects of scene 1 in colour over its colour background (the other
// benchmarks share this global, so it is laid anew before each run).
void LayOutDrawing(const std::string& appDir) {
    FreeDrawing(Drawing);
    InitDrawing(Drawing);
    Drawing.SceneIndex = 0;
    Drawing.PictureStyle = psColour;
    Drawing.Canvas->LoadFromFile(ScenePicturePath(appDir, 0, psColour));
    for (int k = 0; k < 20; ++k) {
        TPlacedObject o;
        o.ObjectIndex = k % ObjectsPerScene[0];
        o.SceneIndex = 0;
        o.PictureStyle = psColour;
        o.Left = (k % 5) * 120;
        o.Top = (k / 5) * 110;
        o.Picture.LoadFromFile(ObjectPicturePath(appDir, 0, o.ObjectIndex, psColour));
        o.Outline.LoadFromFile(ObjectPicturePath(appDir, 0, o.ObjectIndex, psLineArt));
        o.Outline.Transparent = true;
        o.Width = o.Picture.Width();
        o.Height = o.Picture.Height();
        Drawing.Objects->push_back(std::move(o));
    }
}

TPrintProgram& Program() {
    static TPrintProgram program;
    return program;
}

} // namespace

// Arg: the print option, 1 the coloured drawing on a landscape page, 3 both looks one above
// the other on a portrait page.
static void BM_PrintPage(benchmark::State& state) {
    TPrintProgram& p = Program();
    const int option = static_cast<int>(state.range(0));
    LayOutDrawing(p.AppDir);
    double subject = 0, reference = 0;
    for (auto _ : state) {
        p.Form->FReturnMode = smCompose;
        PrintChoice = option;
        const auto t0 = TClock::now();
        p.Form->PrintDrawing();
        const auto t1 = TClock::now();
        p.Form->RenderDrawing(Drawing, false, rsColoured);
        const auto t2 = TClock::now();
        subject += Seconds(t0, t1);
        reference += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const int pageHeight = option == 3 ? 960 : 600;
    if (p.Paper->Rect.Bottom % pageHeight != 0 || p.Paper->Rect.Bottom == 0)
        state.SkipWithError("the page was not handed to the printer");
    state.counters["ratio"] = subject / reference;
}
BENCHMARK(BM_PrintPage)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);
