// Building a print page as the print button does: the drawing composed (twice for the page of
// both looks), copied into the 801x600 or 801x960 page bitmap, saved to and loaded from the
// scratch temp.bmp, then handed to the printer, here a stand-in that keeps nothing, so no job
// reaches CUPS. Reference: one composition of the same drawing (RenderDrawing), measured in
// the same loop; the "ratio" counter is the print's time over the reference's.
#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/Printer.h"
#include "ui/Scenes.h"

#include "BenchSupport.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace mz;

namespace {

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

// The benchmark's program with the stand-in printer installed (its temp.bmp lands in the
// program's own folder).
struct TPrintProgram : bench::TBenchProgram {
    TNullPrinter* Paper = nullptr;
    TPrintProgram() {
        auto paper = std::make_unique<TNullPrinter>();
        Paper = paper.get();
        SetPrinter(std::move(paper));
    }
    ~TPrintProgram() { SetPrinter(nullptr); }
};

// The current drawing: 20 objects of scene 1 in colour over its colour background (laid anew
// before each run, whatever the run before left).
void LayOutDrawing(TfrmScenes& form, const std::string& appDir) {
    form.ReplaceDrawing(bench::SceneOneDrawing(appDir, 20, 0));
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
    LayOutDrawing(*p.Form, p.AppDir);
    TDrawing reference = bench::SceneOneDrawing(p.AppDir, 20, 0); // the same drawing, apart
    const TPictureItem& box = p.Form->ToolLibrary().Find(PrintBoxPictureName);
    const TPlacedPicture placed = PrintBoxPicture(box.Width(), box.Height());
    const TRect hit = Offset(PrintOptions[option - 1].Hit, placed.X, placed.Y);
    const int x = (hit.Left + hit.Right) / 2, y = (hit.Top + hit.Bottom) / 2;
    bench::TimeAgainst(
        state, [&] { p.Form->PrintDrawing(); },
        [&] { p.Form->RenderDrawing(reference, false, rsColoured); },
        [&] {
            // The print screen from the composition screen, the option chosen by the pointer.
            p.Form->EnterScreen(smPrint, smCompose);
            p.Form->MainDrawMouseMove(x, y);
            p.Form->MainDrawMouseDown(TMouseButton::mbLeft, x, y);
        });
    const int pageHeight = option == 3 ? 960 : 600;
    if (p.Paper->Rect.Bottom % pageHeight != 0 || p.Paper->Rect.Bottom == 0)
        state.SkipWithError("the page was not handed to the printer");
}
BENCHMARK(BM_PrintPage)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);
