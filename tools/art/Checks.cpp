/*
 * Tests a picture's pixels for defects that would spoil colouring, and words the results.
 * CheckPicture tests size and key colour, then adds what the flood fill of CheckRegions finds, as
 * sentences. CheckPage runs on its own: it fills areas by pixel class instead of by colour,
 * measures them and returns structured faults, which Describe turns into sentences. The bitmap is
 * only read and nothing is kept between calls, so the checks can run in any order.
 */
#include "tools/art/Checks.h"

#include "tools/art/Render.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace mz::art {

namespace {
// The low byte of a TColor is red, so it is printed first: 0x0000FF becomes "#ff0000".
std::string Hex(TColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}
} // namespace

// Fills outwards from each unvisited non-black pixel and counts the colours met on the way. The
// key colour counts like any other here, so key touching paint is also a mix.
std::vector<std::string> CheckRegions(const Bitmap& colour, int maxReports) {
    std::vector<std::string> problems;
    const int w = colour.Width(), h = colour.Height();
    std::vector<char> seen(static_cast<size_t>(w) * h, 0);
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const size_t i0 = static_cast<size_t>(y0) * w + x0;
            // The scan runs in reading order, so (x0, y0) is the topmost pixel of its region, and
            // the leftmost in that row.
            if (seen[i0] || colour.Pixel(x0, y0) == clBlack) continue;
            std::map<TColor, int> counts;
            std::map<TColor, std::pair<int, int>> where;
            int size = 0;
            stack.assign(1, {x0, y0});
            // Pixels are marked when pushed, not when popped; otherwise two neighbours could push
            // the same one and size would count it twice.
            seen[i0] = 1;
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                const TColor c = colour.Pixel(x, y);
                // The place kept is the first one the fill reaches, which need not be the first in
                // reading order.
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
            // The limit is tested after adding, so even a maxReports of 0 lets one problem
            // through.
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
        // One sentence is enough however many key pixels there are, hence the break.
        for (TColor p : colour.Pixels())
            if (p == KeyColour) {
                problems.push_back("a scene must not use the key colour #fe00fe");
                break;
            }
    } else {
        // The size is tested first because the corner reads below need at least one row and
        // column. 8x8 and 640x480 both pass.
        if (w < 8 || h < 8 || w > 640 || h > 480)
            problems.push_back("object size " + std::to_string(w) + "x" + std::to_string(h) +
                               " is out of range");
        else if (colour.Pixel(0, 0) != KeyColour || colour.Pixel(w - 1, 0) != KeyColour ||
                 colour.Pixel(0, h - 1) != KeyColour || colour.Pixel(w - 1, h - 1) != KeyColour)
            problems.push_back("the four corners of an object must be the key colour #fe00fe");
    }
    // The default limit applies, so at most five region problems follow those found above.
    for (std::string& p : CheckRegions(colour))
        problems.push_back(std::move(p));
    return problems;
}

namespace {

// The line art's pixel classes: black walls, see-through key (objects only) and the paper a
// child colours.
enum class TPaper : char { Wall, SeeThrough, Colourable };

// One connected area of a single class. X and Y are its first pixel in reading order, Square is
// the side of the largest full square inside it, and Box excludes its Right and Bottom.
struct TComponent {
    TPaper Class;
    int Size = 0, X = 0, Y = 0, Square = 0;
    TRect Box{};
    bool TouchesEdge = false;
};

// Black rows (or columns) along one side of the picture, counted inwards.
int FrameWidth(const Bitmap& b, bool vertical, bool fromEnd) {
    const int lines = vertical ? b.Width() : b.Height(), length = vertical ? b.Height() : b.Width();
    int width = 0;
    // Stops at the first line holding a non-black pixel. If there is none, the result is the full
    // number of lines.
    for (; width < lines; ++width) {
        const int line = fromEnd ? lines - 1 - width : width;
        for (int i = 0; i < length; ++i)
            if ((vertical ? b.Pixel(line, i) : b.Pixel(i, line)) != clBlack) return width;
    }
    return width;
}

} // namespace

// Works in three passes: label the areas, measure their squares, then compare with TPageRules. A
// frame fault, if any, comes last.
std::vector<TPageFault> CheckPage(const Bitmap& colour, TPictureKind kind) {
    const int w = colour.Width(), h = colour.Height();
    // All paint colours fall in one class, so an area may span several of them. In a scene the key
    // colour is colourable too.
    auto classOf = [&](int x, int y) {
        const TColor c = colour.Pixel(x, y);
        if (c == clBlack) return TPaper::Wall;
        return kind == TPictureKind::Object && c == KeyColour ? TPaper::SeeThrough
                                                              : TPaper::Colourable;
    };
    // Label the 4-connected components, then find each one's largest full square with the
    // usual running minimum over the three neighbours that close a square.
    std::vector<int> label(static_cast<size_t>(w) * h, -1), square(label.size(), 0);
    std::vector<TComponent> parts;
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const size_t i0 = static_cast<size_t>(y0) * w + x0;
            const TPaper cls = classOf(x0, y0);
            if (label[i0] >= 0 || cls == TPaper::Wall) continue;
            // The label doubles as the index into parts, so exactly one part must be pushed for
            // each id taken.
            const int id = static_cast<int>(parts.size());
            TComponent part{cls, 0, x0, y0, 0, TRect{x0, y0, x0 + 1, y0 + 1}, false};
            label[i0] = id;
            stack.assign(1, {x0, y0});
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                ++part.Size;
                part.Box = TRect{std::min(part.Box.Left, x), std::min(part.Box.Top, y),
                                 std::max(part.Box.Right, x + 1), std::max(part.Box.Bottom, y + 1)};
                // See-through areas that reach the border are the surroundings of the object, not
                // holes in it.
                part.TouchesEdge = part.TouchesEdge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
                const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                    const size_t j = static_cast<size_t>(ny[k]) * w + nx[k];
                    if (label[j] >= 0 || classOf(nx[k], ny[k]) != cls) continue;
                    label[j] = id;
                    stack.emplace_back(nx[k], ny[k]);
                }
            }
            parts.push_back(part);
        }
    // Must run in reading order, since each pixel needs the finished values to its left, above and
    // diagonally. By now only walls still have label -1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (label[i] < 0) continue;
            // Gives 0 outside the picture or in another area. The coordinate tests must precede
            // label[j], because j is meaningless for a negative coordinate.
            auto same = [&](int dx, int dy) {
                const size_t j = static_cast<size_t>(y + dy) * w + x + dx;
                return x + dx >= 0 && y + dy >= 0 && label[j] == label[i] ? square[j] : 0;
            };
            // The value is the side of the largest square whose bottom right corner is this pixel.
            // A full 3x3 block gets rows 1 1 1, 1 2 2 and 1 2 3.
            square[i] = 1 + std::min({same(-1, 0), same(0, -1), same(-1, -1)});
            parts[label[i]].Square = std::max(parts[label[i]].Square, square[i]);
        }

    std::vector<TPageFault> faults;
    for (const TComponent& p : parts) {
        // 11 px is a speck; 12 to 39 px passes whatever its shape. A 5x20 strip has 100 px but a
        // square of only 5, so it is a sliver. An enclosed hole of 99 px is a pinhole, one of 100
        // px is accepted.
        if (p.Class == TPaper::Colourable && p.Size < TPageRules::SpeckBelow)
            faults.push_back({TPageFaultKind::Speck, p.Size, p.X, p.Y, p.Box});
        else if (p.Class == TPaper::Colourable && p.Size >= TPageRules::SolidFrom &&
                 p.Square < TPageRules::SolidSquare)
            faults.push_back({TPageFaultKind::Sliver, p.Size, p.X, p.Y, p.Box});
        else if (p.Class == TPaper::SeeThrough && !p.TouchesEdge &&
                 p.Size < TPageRules::PinholeBelow)
            faults.push_back({TPageFaultKind::Pinhole, p.Size, p.X, p.Y, p.Box});
    }
    // Without the size test, a scene with no columns would count every row as black and report a
    // frame.
    if (kind == TPictureKind::Scene && w > 0 && h > 0) {
        // The TRect holds four thicknesses here, not coordinates.
        const TRect frame{FrameWidth(colour, true, false), FrameWidth(colour, false, false),
                          FrameWidth(colour, true, true), FrameWidth(colour, false, true)};
        // No frame at all passes as 0 on every side; 4, 4, 4 and 3 is a fault of Size 4.
        if (frame.Left != frame.Top || frame.Left != frame.Right || frame.Left != frame.Bottom)
            faults.push_back({TPageFaultKind::Frame,
                              std::max({frame.Left, frame.Top, frame.Right, frame.Bottom}), 0, 0,
                              frame});
    }
    return faults;
}

std::string Describe(const TPageFault& f) {
    const auto n = [](int v) { return std::to_string(v); };
    const std::string at = "at (" + n(f.X) + "," + n(f.Y) + ")";
    // Right and Bottom are exclusive, so 1 is taken off to name the last pixel: Left 10 and Right
    // 13 print as 10 and 12.
    const std::string box = "box (" + n(f.Box.Left) + "," + n(f.Box.Top) + ")-(" +
                            n(f.Box.Right - 1) + "," + n(f.Box.Bottom - 1) + ")";
    switch (f.Kind) {
    case TPageFaultKind::Speck:
        return "speck of " + n(f.Size) + " px " + at + ": a region under " +
               n(TPageRules::SpeckBelow) + " px stays a white pinprick, make it outline";
    case TPageFaultKind::Sliver:
        return "region of " + n(f.Size) + " px " + at + ", " + box + ", holds no " +
               n(TPageRules::SolidSquare) + "x" + n(TPageRules::SolidSquare) +
               " square: widen it, merge it into a neighbour or make it outline";
    case TPageFaultKind::Pinhole:
        return "see-through hole of " + n(f.Size) + " px " + at + " inside the object: close it";
    // Box is read as plain widths here, so nothing is subtracted.
    case TPageFaultKind::Frame:
        return "frame of " + n(f.Box.Left) + " px left, " + n(f.Box.Top) + " top, " +
               n(f.Box.Right) + " right, " + n(f.Box.Bottom) +
               " bottom: make it equal on all four sides or remove it";
    }
    // Reached only if Kind holds none of the four enumerators.
    return {};
}

} // namespace mz::art
