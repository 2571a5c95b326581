// Fuzzes the drawing reader with arbitrary file contents. Every input must either read into a
// sound drawing that writes back and reads again unchanged, or fail with EPlatformError
// leaving a sound partial drawing; anything else (a crash, a hang, a runaway allocation,
// undefined behaviour, another exception) is a fault.
//
//   mz_fuzz_read_drawing WORK_CORPUS fuzz/corpus/read_drawing -max_total_time=300
//
// Give a scratch corpus folder first: libFuzzer adds the inputs it finds to the first folder.
#include "document/DocumentFixtures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The asset tree the object and scene pictures come from, made once per run in a temporary
// folder and removed when the run ends.
struct TFuzzTree {
    std::string Root, AppDir, Work;
    TFuzzTree() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mz-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        Root = tmpl;
        AppDir = Root + "/app";
        Work = Root + "/work";
        std::filesystem::create_directories(Work);
        mz::test::BuildFixtureAssets(AppDir);
    }
    ~TFuzzTree() {
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
    }
};

const TFuzzTree& Tree() {
    static const TFuzzTree tree;
    return tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TFuzzTree& tree = Tree();
    const std::string problem = mz::test::CheckReadDrawing(
        tree.AppDir, tree.Work, std::string(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "ReadDrawing: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
