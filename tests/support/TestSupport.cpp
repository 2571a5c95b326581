/*
 * Sets up the surroundings and fixtures for the tests. While globals are initialised, a lambda
 * points HOME and the XDG variables at one temporary folder and fills in SDL and MZ defaults, so
 * later readers see the test values. The folder and variable guards undo their change in their
 * destructors. The free functions build bitmaps from text, read and write raw bytes, and compute a
 * reference shrink.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace mz::test {

namespace {
// A home of the test run's own: nothing a test saves (settings, drawings, the pictures left for
// the parents) may land in the real user's folders, and no system-wide settings of this machine
// may change what a test sees.
// A child forked by a death test that ends with exit() must not take it away from its parent.
const TTempDir& TestHome() {
    static const pid_t owner = getpid();
    static TTempDir* home = new TTempDir;
    // home is a plain pointer, so the folder goes only through this destructor; in a forked child
    // getpid() differs from owner.
    static const struct TRemover {
        ~TRemover() {
            if (getpid() == owner) delete home;
        }
    } remover{};
    return *home;
}

// Headless by default: the off-screen video driver, and the folders of this build.
const bool EnvironmentReady = [] {
    setenv("HOME", TestHome().Path().c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (TestHome() / "xdg").c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_PICTURES_DIR"})
        unsetenv(name);
    // The final 0 keeps a value already set outside, so a run can choose another driver or folder.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("MZ_SOURCE_DIR", MZ_TEST_SOURCE_DIR, 0);
    setenv("MZ_BUILD_DIR", MZ_TEST_BUILD_DIR, 0);
    setenv("MZ_RES_DIR", MZ_TEST_RES_DIR, 0);
    return true;
}();
} // namespace

TTempDir::TTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mz-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    FPath = tmpl;
}

TTempDir::~TTempDir() {
    std::error_code ec;
    // A test may have taken rights off the folder; without them remove_all could not empty it.
    // Errors go to ec because a destructor must not throw.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
}

Bitmap BitmapFromRows(const std::vector<std::string>& rows,
                      const std::vector<std::pair<char, TColor>>& legend) {
    const int h = static_cast<int>(rows.size());
    // The first row sets the width: a shorter later row makes at() throw, and extra characters are
    // ignored.
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = rows[y].at(x);
            bool found = false;
            for (auto [ch, colour] : legend)
                if (ch == c) {
                    // The search goes on after a match, so the last duplicate in the legend wins.
                    b.SetPixel(x, y, colour);
                    found = true;
                }
            if (!found) throw std::runtime_error(std::string("no colour for '") + c + "'");
        }
    return b;
}

TScopedEnv::TScopedEnv(const char* name, const char* value) : FName(name) {
    // Copied, since a later setenv may invalidate getenv's pointer.
    if (const char* old = std::getenv(name)) FOld = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

TScopedEnv::~TScopedEnv() {
    if (FOld)
        setenv(FName.c_str(), FOld->c_str(), 1);
    else
        unsetenv(FName.c_str());
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

Bitmap ShrinkByHand(const Bitmap& src, const TRect& source, int w, int h) {
    Bitmap out(w, h);
    const auto from = [](int d, int len, int srcLen) {
        // Neighbouring spans share their bounds, leaving no gap or overlap: 5 pixels into 2 gives
        // bounds 0, 2, 5. The target must not exceed the source, or a span is empty and n is 0.
        return static_cast<int>(static_cast<long long>(d) * srcLen / len);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned long r = 0, g = 0, b = 0, n = 0;
            for (int sy = from(y, h, source.Height()); sy < from(y + 1, h, source.Height()); ++sy)
                for (int sx = from(x, w, source.Width()); sx < from(x + 1, w, source.Width());
                     ++sx) {
                    const TColor c = src.Pixel(source.Left + sx, source.Top + sy);
                    r += c & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += c >> 16;
                    ++n;
                }
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2.
            out.SetPixel(x, y,
                         ((b + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((r + n / 2) / n));
        }
    return out;
}

} // namespace mz::test
