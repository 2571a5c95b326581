#include "tools/art/Checks.h"

#include "tools/art/Render.h"

#include <cstdio>
#include <map>

namespace mz::art {

namespace {
std::string Hex(TColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}
} // namespace

std::vector<std::string> CheckRegions(const Bitmap& colour, int maxReports) {
    std::vector<std::string> problems;
    const int w = colour.Width(), h = colour.Height();
    std::vector<char> seen(static_cast<size_t>(w) * h, 0);
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const size_t i0 = static_cast<size_t>(y0) * w + x0;
            if (seen[i0] || colour.Pixel(x0, y0) == clBlack) continue;
            std::map<TColor, int> counts;
            std::map<TColor, std::pair<int, int>> where;
            int size = 0;
            stack.assign(1, {x0, y0});
            seen[i0] = 1;
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                const TColor c = colour.Pixel(x, y);
                if (counts[c]++ == 0) where[c] = {x, y};
                ++size;
                const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                    const size_t j = static_cast<size_t>(ny[k]) * w + nx[k];
                    if (seen[j] || colour.Pixel(nx[k], ny[k]) == clBlack) continue;
                    seen[j] = 1;
                    stack.emplace_back(nx[k], ny[k]);
                }
            }
            if (counts.size() <= 1) continue;
            std::string msg = "region at (" + std::to_string(x0) + "," + std::to_string(y0) +
                              ") of " + std::to_string(size) + " px mixes";
            for (auto [c, n] : counts)
                msg += " " + Hex(c) + (c == KeyColour ? "(key)" : "") + " x" + std::to_string(n) +
                       " first at (" + std::to_string(where[c].first) + "," +
                       std::to_string(where[c].second) + ")";
            msg += ": close it with a black line";
            problems.push_back(msg);
            if (static_cast<int>(problems.size()) >= maxReports) return problems;
        }
    return problems;
}

std::vector<std::string> CheckPicture(const Bitmap& colour, TPictureKind kind) {
    std::vector<std::string> problems;
    const int w = colour.Width(), h = colour.Height();
    if (kind == TPictureKind::Scene) {
        if (w != 640 || h != 480)
            problems.push_back("a scene must be 640x480, this one is " + std::to_string(w) + "x" +
                               std::to_string(h));
        for (TColor p : colour.Pixels())
            if (p == KeyColour) {
                problems.push_back("a scene must not use the key colour #fe00fe");
                break;
            }
    } else {
        if (w < 8 || h < 8 || w > 640 || h > 480)
            problems.push_back("object size " + std::to_string(w) + "x" + std::to_string(h) +
                               " is out of range");
        else if (colour.Pixel(0, 0) != KeyColour || colour.Pixel(w - 1, 0) != KeyColour ||
                 colour.Pixel(0, h - 1) != KeyColour || colour.Pixel(w - 1, h - 1) != KeyColour)
            problems.push_back("the four corners of an object must be the key colour #fe00fe");
    }
    for (std::string& p : CheckRegions(colour))
        problems.push_back(std::move(p));
    return problems;
}

} // namespace mz::art
