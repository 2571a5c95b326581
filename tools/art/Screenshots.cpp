#include "tools/art/Screenshots.h"

#include "tools/art/Render.h"
#include "tools/art/ScreenDriver.h"
#include "ui/ScreenGeometry.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace mz::art {

namespace {
// A click at one point of the drawing, as a child taps it.
TRect Point(int x, int y) {
    return {x - 1, y - 1, x + 2, y + 2};
}

// What a child colours first: the sky, the ground and the three sample objects, each with a
// swatch of the palette (its index there).
constexpr struct {
    int X, Y, Swatch;
} Fills[] = {{320, 20, 4}, {320, 470, 0}, {140, 330, 6}, {330, 360, 1}, {520, 300, 2}};
} // namespace

int ScreenshotsCommand(const std::string& res, const std::string& outDir) {
    try {
        TScreenDriver driver(res);
        // Four drawings in the gallery, the last one (the farm) left on the screen.
        for (auto [scene, slot] : {std::pair{2, 1}, std::pair{3, 2}, std::pair{5, 3}}) {
            driver.ComposeSample(scene);
            driver.Save(slot);
            driver.Clear();
        }
        driver.ComposeSample(1);
        driver.Save(4);
        std::filesystem::create_directories(outDir);
        auto write = [&](const TShot& shot, const char* name) {
            const std::string path = outDir + "/" + name;
            if (!WritePng(shot.Surface, path)) throw std::runtime_error("cannot write " + path);
            std::printf("%s\n", path.c_str());
        };
        write(driver.Visit(TScreen::Composition), "composition.png");
        write(driver.Visit(TScreen::Colouring,
                           [&] {
                               for (const auto& f : Fills) {
                                   driver.Click(PaletteSwatches[f.Swatch].Area);
                                   driver.Click(Point(f.X, f.Y));
                               }
                           }),
              "colouring.png");
        write(driver.Visit(TScreen::Load, [&] { driver.Move(GallerySlots[3].Area); }),
              "gallery.png");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mazurelle-art screenshots: %s\n", e.what());
        return 1;
    }
}

} // namespace mz::art
