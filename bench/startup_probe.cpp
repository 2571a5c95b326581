// mz_startup_probe: how long the program takes from nothing to its first shown frame, and how
// much memory it holds then. Creates the main form headless (SDL's off-screen driver) over a
// private program folder linked to the build's resource tree, runs FormCreate, FormActivate and
// one full redraw with a flip, then prints the elapsed milliseconds and VmRSS.
//
//   build/bench/mz_startup_probe
#include "ui/Scenes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace mz;
namespace fs = std::filesystem;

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
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A private folder, so the build's own settings and slots are neither read nor changed.
    std::string tmpl = (fs::temp_directory_path() / "mz-probe-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const std::string appDir = tmpl;
    fs::create_directories(appDir + "/res/dessins");
    for (const auto& entry : fs::directory_iterator(fs::path(MZ_BENCH_APP_DIR) / "res"))
        if (entry.path().filename() != "dessins")
            fs::create_symlink(entry.path(), appDir + "/res/" + entry.path().filename().string());
    for (int n = 1; n <= 5; ++n)
        fs::create_directories(appDir + "/res/dessins/drw" + std::to_string(n));
    std::ofstream(appDir + "/mazurelle.ini", std::ios::binary)
        << "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n";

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
        if (form.FMode != smCompose) {
            std::fprintf(stderr, "the form did not reach the composition screen\n");
            status = 1;
        }
        form.FormDestroy();
    }
    std::error_code ec;
    fs::remove_all(appDir, ec);
    return status;
}
