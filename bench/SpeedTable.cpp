// The benchmarks' entry: runs them as usual, then prints the table of the figures that matter,
// each the median of its ratios over the repetitions (--benchmark_repetitions=N), with its goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Collects every run's "ratio" counter by benchmark name while the console shows the runs.
class TRatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, std::vector<double>> Ratios;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto ratio = run.counters.find("ratio");
            if (ratio != run.counters.end())
                Ratios[run.run_name.str()].push_back(ratio->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median ratio of the benchmark whose name starts with `name`, or a negative value.
    double Median(const std::string& name) const {
        for (const auto& [runName, values] : Ratios)
            if (runName.rfind(name, 0) == 0 && runName.size() >= name.size() &&
                (runName.size() == name.size() || runName[name.size()] == '/'))
                return MedianOf(values);
        return -1;
    }

    static double MedianOf(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

void Row(const char* what, double figure, const char* goal) {
    if (figure < 0) return; // filtered out of this run
    std::printf("| %s | %.2fx | %s |\n", what, figure, goal);
}

void PrintTable(const TRatioReporter& r) {
    std::printf("\n| what | ratio (median) | goal |\n|---|---|---|\n");
    // The flood fill over every scene and look: the mean and the worst of the medians.
    double sum = 0, worst = -1;
    int count = 0;
    std::string worstName;
    for (const auto& [name, values] : r.Ratios) {
        if (name.rfind("BM_CanvasFloodFillLargestRegion/", 0) != 0) continue;
        const double m = TRatioReporter::MedianOf(values);
        sum += m;
        ++count;
        if (m > worst) {
            worst = m;
            worstName = name;
        }
    }
    if (count > 0) {
        std::printf("| canvas flood fill, largest region, vs OpenCV cv::floodFill (%d pictures) | "
                    "mean %.2fx, worst %.2fx (%s) | worst <= 1.0x |\n",
                    count, sum / count, worst, worstName.c_str());
    }
    Row("composition redraw with flip, 20 objects, vs one frame copy",
        r.Median("BM_ComposeRedraw/20"), "<= 8x");
    Row("composition redraw with flip, 100 objects, vs one frame copy",
        r.Median("BM_ComposeRedraw/100"), "<= 16x");
    Row("one frame while dragging an object over 20 others, vs one frame copy",
        r.Median("BM_ComposeRedrawDragging/20"), "<= 3x");
    Row("one drag frame scaled to 1920x1080, vs its changed rectangle scaled and sent",
        r.Median("BM_ScaledDragFrame/1920"), "-");
    Row("one drag frame scaled to 3840x2160, vs its changed rectangle scaled and sent",
        r.Median("BM_ScaledDragFrame/3840"), "<= 2x");
    Row("a colouring click at 3840x2160, vs the same click windowed plus its changed rectangle "
        "scaled",
        r.Median("BM_ColouringClick/3840"), "about 1x");
    Row("the five gallery thumbnails, slots unchanged since the last opening, vs one "
        "composition",
        r.Median("BM_GalleryBuildFiveSlots"), "<= 10x");
    Row("the same with all five slots saved again since, vs one composition",
        r.Median("BM_GalleryBuildFiveSlotsChanged"), "<= 10x");
    Row("the same at the first opening (no picture decoded yet), vs one composition",
        r.Median("BM_GalleryBuildFiveSlotsCold"), "<= 10x");
    // Not a ratio, and a matter of the whole process: measured from outside.
    std::printf(
        "| launch to the main window's first painted frame | bash bench/startup_external.sh "
        "build | <= 250 ms |\n");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(reporter);
    return 0;
}
