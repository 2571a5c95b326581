/*
 * Checks a picture in its colour look and turns what it finds into sentences. CheckPicture applies
 * the hard rules on size, key colour and single-coloured regions. CheckPage treats the same pixels
 * as line art: Label splits them into components, measures how much room each has, and the results
 * become TPageFault records that Describe words. TPageJudge sits on top, comparing the faults of a
 * picture with the counts a style guide lets it keep. It gathers totals as it goes, so build it
 * first, call Judge once for each picture, and call Finish and Figures last.
 */
#include "tools/art/Checks.h"

#include "tools/art/Render.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

namespace mz::art {

namespace {
// TColor keeps red in its lowest byte, so the bytes are printed from low to high: 0x0000FF becomes
// "#ff0000". The text takes 7 characters and a terminator, well within the buffer.
std::string Hex(TColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}
} // namespace

// Flood-fills each non-black region with an explicit stack, crossing from one colour to another
// freely, and counts the colours met on the way. Key colour is an ordinary colour here, so an
// object whose paint meets its key background without a black line is reported too.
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
                // The place kept is the first pixel of that colour to leave the stack. That
                // follows the fill's path, so it need not be the topmost one.
                if (counts[c]++ == 0) where[c] = {x, y};
                ++size;
                const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                    const size_t j = static_cast<size_t>(ny[k]) * w + nx[k];
                    if (seen[j] || colour.Pixel(nx[k], ny[k]) == clBlack) continue;
                    // Marked when pushed rather than when popped: a pixel reached from several
                    // neighbours then enters the stack once, and size counts it once.
                    seen[j] = 1;
                    stack.emplace_back(nx[k], ny[k]);
                }
            }
            if (counts.size() <= 1) continue;
            std::string msg = "region at (" + std::to_string(x0) + "," + std::to_string(y0) +
                              ") of " + std::to_string(size) + " px mixes";
            // The map is ordered by colour value, so the message lists the colours in the same
            // order from run to run.
            for (auto [c, n] : counts)
                msg += " " + Hex(c) + (c == KeyColour ? "(key)" : "") + " x" + std::to_string(n) +
                       " first at (" + std::to_string(where[c].first) + "," +
                       std::to_string(where[c].second) + ")";
            msg += ": close it with a black line";
            problems.push_back(msg);
            // Tested after the report is added, so a limit of 0 still gives one problem for a
            // picture that has some.
            if (static_cast<int>(problems.size()) >= maxReports) return problems;
        }
    return problems;
}

// Problems add up rather than stopping at the first, so one run can name a wrong size and the
// mixed regions together.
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
                // One report is enough; without the break a scene filled with key colour would
                // give a sentence for each pixel.
                break;
            }
    } else {
        // The size is tested before the corners and excludes them: the corner reads need a picture
        // of at least one pixel each way.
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

namespace {

// The line art's pixel classes: black walls, see-through key (objects only) and the paper a
// child colours.
enum class TPaper : char { Wall, SeeThrough, Colourable };

// One connected patch of a single pixel class. X and Y are its first pixel in reading order,
// Square is the side of the largest full square inside it, and Box has exclusive right and bottom
// edges.
struct TComponent {
    TPaper Class;
    int Size = 0, X = 0, Y = 0, Square = 0;
    TRect Box{};
    bool TouchesEdge = false;
    bool HoldsDisc = false;
};

// Black rows (or columns) along one side of the picture, counted inwards.
int FrameWidth(const Bitmap& b, bool vertical, bool fromEnd) {
    const int lines = vertical ? b.Width() : b.Height(), length = vertical ? b.Height() : b.Width();
    int width = 0;
    for (; width < lines; ++width) {
        const int line = fromEnd ? lines - 1 - width : width;
        for (int i = 0; i < length; ++i)
            if ((vertical ? b.Pixel(line, i) : b.Pixel(i, line)) != clBlack) return width;
    }
    return width;
}

// The pixels of a disc TPageRules::Disc wide centred on the corner shared by pixel (0,0) and
// the pixels above and left of it: those whose centres lie within its radius.
std::vector<std::pair<int, int>> DiscOffsets() {
    // The centre is a pixel corner because the width is even, so pixel centres lie at half steps.
    // With a disc of 12 the radius squared is 36. In the top row dy is -6, giving 5.5 squared =
    // 30.25, which leaves 5.75 for dx: offsets -2 to 1 pass, four pixels.
    std::vector<std::pair<int, int>> offsets;
    const double r = TPageRules::Disc / 2.0;
    for (int dy = -TPageRules::Disc / 2; dy < TPageRules::Disc / 2; ++dy)
        for (int dx = -TPageRules::Disc / 2; dx < TPageRules::Disc / 2; ++dx)
            if ((dx + 0.5) * (dx + 0.5) + (dy + 0.5) * (dy + 0.5) <= r * r)
                offsets.emplace_back(dx, dy);
    return offsets;
}

// Labels the 4-connected components of each pixel class, each with its largest full square
// (the running minimum over the three neighbours that close a square) and whether a disc a
// child's click needs fits in it.
struct TLabelling {
    std::vector<int> Label;
    std::vector<int> Square; // side of the largest square ending at the pixel (bottom right)
    std::vector<TComponent> Parts;
    std::vector<char> DiscAt; // a whole disc of the component fits round the pixel's corner
};

// Works in three passes that depend on each other. The fill gives each pixel a label, the second
// pass grows squares within equal labels, and the third uses those squares to settle most disc
// tests cheaply. Colours are not told apart within a class, so two paints that touch form one
// component, as they would on the line art.
TLabelling Label(const Bitmap& colour, TPictureKind kind) {
    const int w = colour.Width(), h = colour.Height();
    auto classOf = [&](int x, int y) {
        const TColor c = colour.Pixel(x, y);
        if (c == clBlack) return TPaper::Wall;
        // In a scene the key colour is plain paper, since a scene has nothing to show through it;
        // CheckPicture objects to it separately.
        return kind == TPictureKind::Object && c == KeyColour ? TPaper::SeeThrough
                                                              : TPaper::Colourable;
    };
    TLabelling l;
    l.Label.assign(static_cast<size_t>(w) * h, -1);
    l.Square.assign(l.Label.size(), 0);
    l.DiscAt.assign(l.Label.size(), 0);
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const size_t i0 = static_cast<size_t>(y0) * w + x0;
            if (l.Label[i0] >= 0) continue;
            const TPaper cls = classOf(x0, y0);
            const int id = static_cast<int>(l.Parts.size());
            // Size starts at 0 because the first pixel is counted when it leaves the stack, like
            // the others. The box starts as that one pixel and can only grow.
            TComponent part{cls, 0, x0, y0, 0, TRect{x0, y0, x0 + 1, y0 + 1}, false, false};
            l.Label[i0] = id;
            stack.assign(1, {x0, y0});
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                ++part.Size;
                part.Box = TRect{std::min(part.Box.Left, x), std::min(part.Box.Top, y),
                                 std::max(part.Box.Right, x + 1), std::max(part.Box.Bottom, y + 1)};
                part.TouchesEdge = part.TouchesEdge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
                const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                    const size_t j = static_cast<size_t>(ny[k]) * w + nx[k];
                    if (l.Label[j] >= 0 || classOf(nx[k], ny[k]) != cls) continue;
                    // The label doubles as the visited mark, so it is set at the push to keep a
                    // pixel from being stacked and counted twice.
                    l.Label[j] = id;
                    stack.emplace_back(nx[k], ny[k]);
                }
            }
            // The id taken above was the size of Parts before this push, so a label is the index
            // of its part. Parts also end up in reading order of their first pixels, which
            // CheckPage relies on for the order of its faults.
            l.Parts.push_back(part);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // A neighbour outside the picture or in another component counts as 0, which restarts
            // the square at side 1. The index is worked out before the bounds test but used only
            // after it.
            auto same = [&](int dx, int dy) {
                const size_t j = static_cast<size_t>(y + dy) * w + x + dx;
                return x + dx >= 0 && y + dy >= 0 && l.Label[j] == l.Label[i] ? l.Square[j] : 0;
            };
            // Reading order guarantees that the left, upper and upper-left squares are already
            // final. With sides 3, 2 and 3 there, the square ending here has side 3; one neighbour
            // of another component makes it 1.
            l.Square[i] = 1 + std::min({same(-1, 0), same(0, -1), same(-1, -1)});
            l.Parts[l.Label[i]].Square = std::max(l.Parts[l.Label[i]].Square, l.Square[i]);
        }
    // A disc 12 wide holds a square of 8 and sits in one of 12: test the pixels in between.
    static const std::vector<std::pair<int, int>> disc = DiscOffsets();
    // Inner is the largest even square centred in the disc. Its corner pixels lie 3.5 away each
    // way, 24.5 squared against 36, while a square of 10 would have 40.5 and stick out. Changing
    // TPageRules::Disc means working this number out again.
    constexpr int Inner = 8, Half = TPageRules::Disc / 2;
    // The limits keep the disc inside the picture: it covers x - 6 to x + 5 and likewise in y, so
    // the lookups below need no bounds tests. Pictures narrower or lower than 12 skip the loops.
    for (int y = Half; y + Half <= h; ++y)
        for (int x = Half; x + Half <= w; ++x) {
            const int id = l.Label[static_cast<size_t>(y) * w + x];
            // A component without a square of 8 anywhere cannot hold a disc, which rules out thin
            // lines at once.
            if (l.Parts[id].Square < Inner) continue;
            // Squares are stored at their bottom right pixel. The one of 8 centred on this corner
            // ends at (x + 3, y + 3), and it must carry the same label, since its side speaks for
            // its own component.
            const size_t inner = static_cast<size_t>(y + Inner / 2 - 1) * w + x + Inner / 2 - 1;
            if (l.Label[inner] != id || l.Square[inner] < Inner) continue;
            const size_t outer = static_cast<size_t>(y + Half - 1) * w + x + Half - 1;
            // If the whole square of 12 round the corner belongs to the component, so does the
            // disc, and the walk over its pixels is saved. Otherwise a corner of that square may
            // still be foreign while the disc fits.
            bool fits = l.Label[outer] == id && l.Square[outer] >= TPageRules::Disc;
            if (!fits) {
                fits = true;
                for (auto [dx, dy] : disc)
                    if (l.Label[static_cast<size_t>(y + dy) * w + x + dx] != id) {
                        fits = false;
                        break;
                    }
            }
            if (!fits) continue;
            l.DiscAt[static_cast<size_t>(y) * w + x] = 1;
            l.Parts[id].HoldsDisc = true;
        }
    return l;
}

// The black masses a disc fits in: each 8-connected group of the corners that hold one.
std::vector<TPageFault> Blots(const TLabelling& l, int w, int h) {
    // Works on disc positions rather than black pixels, so thin outlines joined to a heavy patch
    // do not enlarge the blot, and two patches linked by a thin line count as two blots.
    std::vector<TPageFault> blots;
    std::vector<char> seen(l.DiscAt.size(), 0);
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            const size_t i0 = static_cast<size_t>(y0) * w + x0;
            // Checking the class at the start is enough. Discs at touching corners overlap and
            // contain each other's centre pixel, so a neighbour in DiscAt has the same label and
            // is black too.
            if (!l.DiscAt[i0] || seen[i0] || l.Parts[l.Label[i0]].Class != TPaper::Wall) continue;
            // X, Y and Size describe the corners where a disc fits: the first of them and their
            // number.
            TPageFault blot{TPageFaultKind::Blot, 0, x0, y0, TRect{x0, y0, x0 + 1, y0 + 1}};
            seen[i0] = 1;
            stack.assign(1, {x0, y0});
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                ++blot.Size;
                blot.Box = TRect{std::min(blot.Box.Left, x), std::min(blot.Box.Top, y),
                                 std::max(blot.Box.Right, x + 1), std::max(blot.Box.Bottom, y + 1)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j = static_cast<size_t>(ny) * w + nx;
                        if (!l.DiscAt[j] || seen[j]) continue;
                        seen[j] = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
            // The blot's box is that of the disc centres; widen it to the discs themselves.
            constexpr int Half = TPageRules::Disc / 2;
            // A disc at corner x covers x - 6 to x + 5, and the right edge is already one past the
            // last corner, hence the - 1. A single corner at (20,20) goes from 20-21 to 14-26,
            // twelve pixels wide.
            blot.Box = TRect{blot.Box.Left - Half, blot.Box.Top - Half, blot.Box.Right + Half - 1,
                             blot.Box.Bottom + Half - 1};
            blots.push_back(blot);
        }
    return blots;
}

// The first pixel of an object's outer margin that is not key colour, if any.
bool MarginSpoilt(const Bitmap& b, int& atX, int& atY) {
    // Scans in reading order and stops at the first hit. The two outputs are written only when it
    // returns true.
    const int w = b.Width(), h = b.Height(), m = TPageRules::Margin;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x < m || y < m || x >= w - m || y >= h - m) && b.Pixel(x, y) != KeyColour) {
                atX = x;
                atY = y;
                return true;
            }
    return false;
}

} // namespace

// Labels the picture once and derives the faults from that. Region faults come first, in reading
// order, then blots, then at most one margin or frame fault, so Judge can count them by kind
// without further sorting.
std::vector<TPageFault> CheckPage(const Bitmap& colour, TPictureKind kind, int* regions) {
    const int w = colour.Width(), h = colour.Height();
    const TLabelling l = Label(colour, kind);
    std::vector<TPageFault> faults;
    int colourable = 0;
    for (const TComponent& p : l.Parts) {
        // Kind is a placeholder here; add overwrites it in the copy it stores.
        const TPageFault here{TPageFaultKind::Tiny, p.Size, p.X, p.Y, p.Box};
        auto add = [&](TPageFaultKind k) {
            faults.push_back(here);
            faults.back().Kind = k;
        };
        if (p.Class == TPaper::Colourable) {
            ++colourable;
            // The size bands exclude each other: 59 px is Tiny, 60 to 149 is Small, and from 150
            // on the region is Narrow unless a disc fits. A region thus gets one of these at most.
            if (p.Size < TPageRules::TinyBelow)
                add(TPageFaultKind::Tiny);
            else if (p.Size < TPageRules::SmallBelow)
                add(TPageFaultKind::Small);
            else if (!p.HoldsDisc)
                add(TPageFaultKind::Narrow);
            // Stands apart from the size chain, so a small region at the edge is reported twice,
            // once for each thing to mend.
            if (kind == TPictureKind::Object && p.TouchesEdge) add(TPageFaultKind::Cut);
        } else if (p.Class == TPaper::SeeThrough && !p.TouchesEdge &&
                   p.Size < TPageRules::PinholeBelow)
            add(TPageFaultKind::Pinhole);
    }
    for (const TPageFault& b : Blots(l, w, h))
        faults.push_back(b);
    int mx = 0, my = 0;
    if (kind == TPictureKind::Object && MarginSpoilt(colour, mx, my))
        faults.push_back({TPageFaultKind::Margin, 0, mx, my, TRect{mx, my, mx + 1, my + 1}});
    // An empty picture is left out because FrameWidth would take its empty lines for black ones
    // and report widths that mean nothing.
    if (kind == TPictureKind::Scene && w > 0 && h > 0) {
        const TRect frame{FrameWidth(colour, true, false), FrameWidth(colour, false, false),
                          FrameWidth(colour, true, true), FrameWidth(colour, false, true)};
        // A scene without a frame has four widths of 0, which are equal and pass. The box carries
        // the widths, not coordinates, and Describe reads it that way.
        if (frame.Left != frame.Top || frame.Left != frame.Right || frame.Left != frame.Bottom)
            faults.push_back({TPageFaultKind::Frame,
                              std::max({frame.Left, frame.Top, frame.Right, frame.Bottom}), 0, 0,
                              frame});
    }
    // Counts colourable components whatever their faults, tiny ones included.
    if (regions) *regions = colourable;
    return faults;
}

// These words are also the syntax of the style guide: ListLine writes them and the TPageJudge
// constructor reads them back. Changing one makes existing entries unreadable, and a new one must
// be made of lower-case letters to match the pattern there.
std::string KindWord(TPageFaultKind kind) {
    switch (kind) {
    case TPageFaultKind::Tiny:
        return "tiny";
    case TPageFaultKind::Small:
        return "small";
    case TPageFaultKind::Narrow:
        return "narrow";
    case TPageFaultKind::Blot:
        return "blot";
    case TPageFaultKind::Cut:
        return "cut";
    case TPageFaultKind::Margin:
        return "margin";
    case TPageFaultKind::Pinhole:
        return "pinhole";
    case TPageFaultKind::Frame:
        return "frame";
    }
    return {};
}

// Boxes are stored with exclusive ends but printed with the last pixel included, so 14 to 26 reads
// as 14 to 25.
std::string Describe(const TPageFault& f) {
    const auto n = [](int v) { return std::to_string(v); };
    const std::string at = "at (" + n(f.X) + "," + n(f.Y) + ")";
    const std::string box = "box (" + n(f.Box.Left) + "," + n(f.Box.Top) + ")-(" +
                            n(f.Box.Right - 1) + "," + n(f.Box.Bottom - 1) + ")";
    const std::string disc = n(TPageRules::Disc) + "-px disc";
    switch (f.Kind) {
    case TPageFaultKind::Tiny:
        return "region of " + n(f.Size) + " px " + at + ", " + box + ", is under " +
               n(TPageRules::TinyBelow) +
               " px: a child cannot hit it, make it outline or let the "
               "lines meet";
    case TPageFaultKind::Small:
        return "region of " + n(f.Size) + " px " + at + ", " + box + ", is under " +
               n(TPageRules::SmallBelow) + " px: draw it bigger, merge it or make it outline";
    case TPageFaultKind::Narrow:
        return "region of " + n(f.Size) + " px " + at + ", " + box + ", holds no " + disc +
               ": widen it, merge it into a neighbour or make it outline";
    case TPageFaultKind::Blot:
        return "black mass " + box + " holds a " + disc +
               ": draw it as a shape to colour with a black outline";
    case TPageFaultKind::Cut:
        return "region of " + n(f.Size) + " px " + at + " runs to the picture's edge: keep " +
               n(TPageRules::Margin) + " px of key colour round the drawing";
    case TPageFaultKind::Margin:
        return "drawing " + at + " inside the outer " + n(TPageRules::Margin) +
               " px, which stay key colour";
    case TPageFaultKind::Pinhole:
        return "see-through hole of " + n(f.Size) + " px " + at + " inside the object: close it";
    case TPageFaultKind::Frame:
        return "frame of " + n(f.Box.Left) + " px left, " + n(f.Box.Top) + " top, " +
               n(f.Box.Right) + " right, " + n(f.Box.Bottom) +
               " bottom: make it equal on all four sides or remove it";
    }
    return {};
}

namespace {

// Reading the lists, writing them and comparing counts in Judge all go through this array. A kind
// left out of it would be refused in the style guide and skipped by Judge. Its order is the order
// of the reports.
constexpr TPageFaultKind AllKinds[] = {
    TPageFaultKind::Tiny, TPageFaultKind::Small,  TPageFaultKind::Narrow,  TPageFaultKind::Blot,
    TPageFaultKind::Cut,  TPageFaultKind::Margin, TPageFaultKind::Pinhole, TPageFaultKind::Frame};

// What a deliberate exception may keep; a picture waiting for a redraw may keep any fault but
// a pinhole or a lopsided frame, which no picture has had for long.
bool Excusable(TPageFaultKind k, bool deliberate) {
    // Small, Narrow and Blot may stay in both lists. Tiny, Cut and Margin may stay only while a
    // picture waits for a redraw.
    if (k == TPageFaultKind::Small || k == TPageFaultKind::Narrow || k == TPageFaultKind::Blot)
        return true;
    return !deliberate && k != TPageFaultKind::Pinhole && k != TPageFaultKind::Frame;
}

// Gives a line the constructor can read back, such as "- sc2/obj3 [small 2, blot 1]". Kinds with a
// count of 0 are left out.
std::string ListLine(const std::string& picture, const std::map<TPageFaultKind, int>& counts) {
    std::string line = "- " + picture + " [";
    bool first = true;
    for (TPageFaultKind k : AllKinds)
        if (auto it = counts.find(k); it != counts.end() && it->second > 0) {
            line += (first ? "" : ", ") + KindWord(k) + " " + std::to_string(it->second);
            first = false;
        }
    return line + "]";
}

} // namespace

// Reads the guide line by line and keeps entries from the two known sections. Trouble found here
// is stored in ListProblems and comes out in Finish, since a constructor returns nothing.
TPageJudge::TPageJudge(const std::string& styleGuide) {
    static const std::regex heading(R"(^#+\s*(.*?)\s*$)");
    static const std::regex entry(R"(^- (sc[0-9]+/(?:obj[0-9]+|scene))\b[^\[]*\[([^\]]*)\])");
    static const std::regex count(R"(^\s*([a-z]+) ([0-9]+)\s*$)");
    std::istringstream in(styleGuide);
    std::string line;
    int section = 0; // 0: elsewhere, 1: deliberate, 2: waiting for a redraw
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, heading)) {
            // Any other heading, of whatever level, ends the section, so a subheading placed
            // inside a list cuts off the entries below it.
            section = m[1] == "Deliberate exceptions" ? 1 : m[1] == "Waiting for a redraw" ? 2 : 0;
            continue;
        }
        // A search rather than a full match, so free text may follow the closing bracket. Lines
        // that do not have the form of an entry are passed over as prose.
        if (section == 0 || !std::regex_search(line, m, entry)) continue;
        const std::string picture = m[1];
        TAllowance allowance{section == 1, {}};
        std::stringstream counts(m[2].str());
        std::string item;
        // For "small 2, blot 1" the items are "small 2" and " blot 1"; the pattern allows the
        // space left by the comma.
        while (std::getline(counts, item, ',')) {
            std::smatch c;
            TPageFaultKind kind{};
            bool known = false;
            if (std::regex_match(item, c, count))
                for (TPageFaultKind k : AllKinds)
                    if (KindWord(k) == c[1]) {
                        kind = k;
                        known = true;
                    }
            if (!known || !Excusable(kind, allowance.Deliberate)) {
                ListProblems.push_back("style guide, " + picture + ": \"" + item +
                                       "\" is no fault such a list may keep");
                // Only this item is dropped. The rest of the entry still counts, and Judge then
                // reports faults of the refused kind as beyond the allowance.
                continue;
            }
            allowance.Count[kind] = std::stoi(c[2]);
        }
        // The first entry for a picture stands; emplace leaves it untouched when a second one
        // appears.
        if (!Allowances.emplace(picture, allowance).second)
            ListProblems.push_back("style guide: " + picture + " is listed twice");
        if (!allowance.Deliberate) ++Waiting;
    }
}

// Adds to the running figures before looking at the allowance, so the totals include faults the
// guide lets stay. Judging a picture twice would count it twice.
std::vector<std::string> TPageJudge::Judge(const std::string& picture, const Bitmap& colour,
                                           TPictureKind kind) {
    int regions = 0;
    const std::vector<TPageFault> faults = CheckPage(colour, kind, &regions);
    Regions += regions;
    Judged[picture] = true;
    std::map<TPageFaultKind, int> found;
    for (const TPageFault& f : faults)
        ++found[f.Kind];
    for (auto [k, n] : found)
        Totals[k] += n;
    const auto listed = Allowances.find(picture);
    // The empty allowance must be a named object here, because the reference below may bind to it
    // for the rest of the method.
    const TAllowance none{};
    const TAllowance& allowed = listed == Allowances.end() ? none : listed->second;
    if (allowed.Deliberate)
        if (auto it = found.find(TPageFaultKind::Small); it != found.end())
            DeliberateSmall += std::min(
                it->second, allowed.Count.count(it->first) ? allowed.Count.at(it->first) : 0);

    // Faults beyond the allowance are named in full, a few of each kind; an allowance larger
    // than what is left is a list to shorten, so it never hides a fault drawn later.
    constexpr int Named = 4;
    std::vector<std::string> problems;
    bool mismatch = false;
    for (TPageFaultKind k : AllKinds) {
        const int have = found.count(k) ? found.at(k) : 0;
        const int may = allowed.Count.count(k) ? allowed.Count.at(k) : 0;
        // The match must be exact, in both directions; a kind neither found nor listed compares 0
        // with 0.
        if (have == may) continue;
        mismatch = true;
        if (have < may) {
            problems.push_back("the style guide lets it keep " + std::to_string(may) + " " +
                               KindWord(k) + ", it has " + std::to_string(have) +
                               ": lower the count");
            continue;
        }
        int named = 0;
        for (const TPageFault& f : faults)
            if (f.Kind == k && named++ < Named) problems.push_back(Describe(f));
        if (named > Named)
            problems.push_back("and " + std::to_string(named - Named) + " more " + KindWord(k));
    }
    if (mismatch) {
        std::map<TPageFaultKind, int> excusable;
        // Kinds the constructor would refuse are left out, so the suggested line can be pasted in.
        // A picture not yet listed is treated as waiting for a redraw, the more lenient case.
        for (auto [k, n] : found)
            if (Excusable(k, allowed.Deliberate)) excusable[k] = n;
        problems.push_back("its entry in the style guide would read: " +
                           ListLine(picture, excusable));
    }
    return problems;
}

// Needs the full set judged first: a listed picture not yet passed to Judge would be called
// missing, and the share below would rest on part of the regions.
std::vector<std::string> TPageJudge::Finish() const {
    std::vector<std::string> problems = ListProblems;
    for (const auto& [picture, allowance] : Allowances)
        if (!Judged.count(picture))
            problems.push_back("style guide: " + picture + " is listed but no such picture");
    // Small regions kept on purpose stay rare: at most 3 in 100 of the set's regions.
    if (DeliberateSmall * 100 > Regions * 3)
        problems.push_back("the deliberate exceptions keep " + std::to_string(DeliberateSmall) +
                           " regions under " + std::to_string(TPageRules::SmallBelow) +
                           " px, more than 3% of the " + std::to_string(Regions) + " regions");
    return problems;
}

// The size bands are disjoint, hence "more" for the second figure. The lookup uses find because a
// const method cannot insert the missing kinds.
std::string TPageJudge::Figures() const {
    auto total = [&](TPageFaultKind k) {
        auto it = Totals.find(k);
        return std::to_string(it == Totals.end() ? 0 : it->second);
    };
    return std::to_string(Regions) + " regions: " + total(TPageFaultKind::Tiny) + " under " +
           std::to_string(TPageRules::TinyBelow) + " px, " + total(TPageFaultKind::Small) +
           " more under " + std::to_string(TPageRules::SmallBelow) + " px, " +
           total(TPageFaultKind::Narrow) + " narrow, " + total(TPageFaultKind::Blot) + " blots, " +
           total(TPageFaultKind::Cut) + " cut by the edge, " + total(TPageFaultKind::Margin) +
           " pictures in their margin; " + std::to_string(DeliberateSmall) +
           " small ones kept on purpose; " + std::to_string(Waiting) +
           " pictures waiting for a redraw";
}

} // namespace mz::art
