// mz_startup_probe: how long the program takes from nothing to its first shown frame, and how
// much memory it holds then. Creates the main form headless (SDL's off-screen driver) over a
// private program folder linked to the build's resource tree, runs FormCreate, FormActivate and
// one full redraw with a flip, then prints the elapsed milliseconds and VmRSS.
//
//   build/bench/mz_startup_probe
#include "platform/Heap.h"
#include "ui/Scenes.h"

#include "BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace mz;

namespace {

std::string ResidentMemory() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return line.substr(6);
    return " unknown";
}

} // namespace

int main() {
    KeepLargeBlocksForReuse(); // as the program does
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A private folder, so the build's own settings and slots are neither read nor changed.
    const bench::TTempFolder folder;
    const std::string& appDir = folder.Path;
    bench::MakeProgramFolder(appDir);

    int status = 0;
    {
        const auto t0 = std::chrono::steady_clock::now();
        TfrmScenes form(appDir, {});
        form.FormCreate();
        form.FormActivate();
        form.RedrawScreen(true);
        const auto t1 = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        std::printf("start-up to first frame: %.1f ms\nresident memory:%s\n", ms,
                    ResidentMemory().c_str());
        if (form.Mode() != smCompose) {
            std::fprintf(stderr, "the form did not reach the composition screen\n");
            status = 1;
        }
        form.FormDestroy();
    }
    return status;
}
