// Fuzzes the drawing reader with arbitrary file contents. Every input must either read into a
// sound drawing that writes back and reads again unchanged, or fail with EPlatformError
// leaving a sound partial drawing; anything else (a crash, a hang, a runaway allocation,
// undefined behaviour, another exception) is a fault.
//
//   mz_fuzz_read_drawing WORK_CORPUS fuzz/corpus/read_drawing -max_total_time=300
//
// Give a scratch corpus folder first: libFuzzer adds the inputs it finds to the first folder.
// The run's own files go to /dev/shm unless TMPDIR names another place.
#include "document/DocumentFixtures.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Where the run's files go: in memory when the system offers it. Every input is written,
// read, written back and renamed there; on a disk each of those waits for the file system's
// journal, which left the fuzzer idle three quarters of the time.
std::filesystem::path ScratchFolder() {
    if (!std::getenv("TMPDIR") && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// The asset tree the object and scene pictures come from, made once per run in a scratch
// folder and removed when the run ends.
struct TFuzzTree {
    std::string Root, AppDir, Work;
    TFuzzTree() {
        std::string tmpl = (ScratchFolder() / "mz-fuzz-XXXXXX").string();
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

// The checks, with the drawings they read into, kept for the whole run.
mz::test::TReadDrawingCheck& Checks() {
    static const TFuzzTree tree;
    static mz::test::TReadDrawingCheck checks(tree.AppDir, tree.Work);
    return checks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem =
        Checks().Check(std::string(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "ReadDrawing: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
