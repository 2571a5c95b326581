// The interface pictures checked against the pointer's hit areas, and layout sheets of the six
// screens. The screens are put together by the program's own main form (see ScreenDriver.h)
// and the hit areas are the program's own (ui/ScreenGeometry.h): a button moved in the program
// or drawn off its place in the artwork is found alike.
#include "tools/art/Layout.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Surface.h"
#include "tools/art/Render.h"
#include "tools/art/ScreenDriver.h"
#include "ui/InterfaceManifest.h"
#include "ui/Scenes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace mz::art {

namespace {

constexpr TColor Red = 0x0000FF;
const TRect WholeScreen{0, 0, SurfaceWidth, SurfaceHeight};

std::string Num(int n) {
    return std::to_string(n);
}

std::string Hex(TColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

std::string Bounds(const TRect& r) {
    return "x " + Num(r.Left) + "-" + Num(r.Right - 1) + ", y " + Num(r.Top) + "-" +
           Num(r.Bottom - 1);
}

TRect Intersection(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

bool SeeThrough(const TPictureItem& item, int x, int y) {
    return item.Transparent() && item.Picture.Pixel(x, y) == item.TransparentColor();
}

// ---- which picture shows where ------------------------------------------------------------

// For every pixel of a shot, the interface picture that shows there, so that a hit area can be
// checked against what the child sees; and the buttons drawn over other buttons.
class TPictureMap {
  public:
    explicit TPictureMap(const TShot& shot)
        : FOwner(static_cast<size_t>(SurfaceWidth) * SurfaceHeight, -1) {
        for (const TDrawnPicture& drawn : shot.Pictures)
            Place(drawn);
    }

    // What shows at (x, y): an index for NameOf, or -1 when no picture does.
    int OwnerAt(int x, int y) const { return FOwner[Index(x, y)]; }
    const std::string& NameOf(int id) const { return FNames[id]; }
    // The index of a picture that was drawn, or -2 for one that was not.
    int IdOf(const std::string& name) const {
        for (size_t i = 0; i < FNames.size(); ++i)
            if (FNames[i] == name) return static_cast<int>(i);
        return -2;
    }

    // Buttons drawn over other buttons ("a" covers "b"), with the pixels where they do.
    std::vector<std::pair<std::string, int>> Overlaps() const {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& [pair, pixels] : FOverlaps)
            out.push_back(
                {"\"" + FNames[pair.first] + "\" covers \"" + FNames[pair.second] + "\"", pixels});
        return out;
    }

  private:
    static size_t Index(int x, int y) { return static_cast<size_t>(y) * SurfaceWidth + x; }

    void Place(const TDrawnPicture& drawn) {
        const TPictureItem& item = drawn.Picture;
        const TRect& dest = drawn.Where;
        const int id = Id(item.Name);
        // Stretched pictures take the nearest pixel, as a see-through picture is stretched.
        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x) {
                const int sx =
                    static_cast<int>(static_cast<long long>(x) * item.Width() / dest.Width());
                const int sy =
                    static_cast<int>(static_cast<long long>(y) * item.Height() / dest.Height());
                if (!SeeThrough(item, sx, sy)) Own(dest.Left + x, dest.Top + y, id);
            }
    }
    int Id(const std::string& name) {
        const int id = IdOf(name);
        if (id >= 0) return id;
        FNames.push_back(name);
        // The pictures the buttons are drawn on: they may lie under anything.
        FBackdrop.push_back(name == FramePicture.Name || name == GalleryPictureName);
        return static_cast<int>(FNames.size()) - 1;
    }
    void Own(int x, int y, int id) {
        if (!WholeScreen.Contains(x, y)) return;
        int& owner = FOwner[Index(x, y)];
        if (owner >= 0 && owner != id && !FBackdrop[owner] && !FBackdrop[id])
            ++FOverlaps[{id, owner}];
        owner = id;
    }

    std::vector<int> FOwner;
    std::vector<std::string> FNames;
    std::vector<bool> FBackdrop;
    std::map<std::pair<int, int>, int> FOverlaps;
};

// ---- the hit areas of each screen ---------------------------------------------------------

// What the pointer meets in a hit area.
enum class TAreaKind {
    Button,  // every pixel must show one of the area's pictures
    Drawing, // no picture may cover it: the drawing shows through
    Region,  // answered by position alone, whatever is drawn (outlined, not checked)
    Tooltip, // only a tooltip answers there; no button is drawn for it (outlined, not checked)
};

struct TArea {
    std::string What;
    TRect Px; // within the screen
    TAreaKind Kind = TAreaKind::Button;
    std::vector<std::string> On;
    bool QuitLeftEdge = false; // see CheckArea
    bool NoPanel = false;      // a button painted on the print box itself
};

TArea Button(std::string what, const TRect& area, std::vector<std::string> on) {
    return {std::move(what), Intersection(area, WholeScreen), TAreaKind::Button, std::move(on)};
}

TArea Other(std::string what, const TRect& area, TAreaKind kind) {
    return {std::move(what), Intersection(area, WholeScreen), kind, {}};
}

std::vector<TArea> ToolbarAreas() {
    TArea quit = Button("quit button", QuitArea, {QuitPicture.Name});
    quit.QuitLeftEdge = true;
    return {
        Button("print button", PrintArea, {PrintPicture.Name}),
        Button("save button", SaveArea, {SavePicture.Name}),
        Button("load button", LoadArea, {LoadPicture.Name}),
        Button("undo button", UndoArea, {UndoPicture.Name, UndoLitPicture.Name}),
        quit,
        Button("about area (logo)", AboutArea, {LogoPicture.Name}),
    };
}

// The interface library is the one the program prepared at start-up.
TPlacedPicture PrintBox(const TPictureLibrary& tools) {
    const TPictureItem& box = tools.Find(PrintBoxPictureName);
    return PrintBoxPicture(box.Width(), box.Height());
}

std::vector<TArea> AreasOf(TScreen screen, const TPictureLibrary& tools) {
    const TArea drawing = Other("drawing area", DrawingHitArea, TAreaKind::Drawing);
    const TArea trash = Button("trash", TrashArea, {TrashPicture.Name, TrashArmedPicture.Name});
    std::vector<TArea> areas;
    switch (screen) {
    case TScreen::Composition:
        areas = {
            Button("scene selector cell", SceneCellArea, {FramePicture.Name}),
            Button("previous-scene arrow", PreviousSceneArea, {PreviousScenePicture.Name}),
            Button("next-scene arrow", NextSceneArea, {NextScenePicture.Name}),
            Button("object selector cell", ObjectCellArea, {FramePicture.Name}),
            Button("previous-object arrow", PreviousObjectArea, {PreviousObjectPicture.Name}),
            Button("next-object arrow", NextObjectArea, {NextObjectPicture.Name}),
            drawing,
            Button("style button", StyleArea, {StylePicture.Name}),
            trash,
            Button("colouring button", ColouringArea, {ColouringPicture.Name}),
        };
        break;
    case TScreen::Colouring: {
        const int w = tools.Find(PalettePicture.Name).Width();
        areas.push_back(Other("palette region (Y > " + Num(PalettePicture.Y) + ", X < " +
                                  Num(PalettePicture.X) + " + palette width)",
                              PaletteRegion(w), TAreaKind::Region));
        for (size_t i = 0; i < PaletteSwatches.size(); ++i)
            areas.push_back(Button("swatch " + Num(static_cast<int>(i) + 1),
                                   PaletteSwatches[i].Area, {PalettePicture.Name}));
        areas.push_back(drawing);
        areas.push_back(trash);
        areas.push_back(Button("Scene button", SceneButtonArea, {ScenePicture.Name}));
        // The colouring screen answers these with a tooltip only: the "Scene" tooltip area is
        // the colouring button's, larger than "Scene", and the style tooltip shows although no
        // style button is drawn here.
        areas.push_back(Other("tooltip of \"Scene\"", ColouringArea, TAreaKind::Tooltip));
        areas.push_back(Other("tooltip of the style button", StyleArea, TAreaKind::Tooltip));
        break;
    }
    case TScreen::Save:
    case TScreen::Load:
        for (size_t i = 0; i < GallerySlots.size(); ++i)
            areas.push_back(Button("slot " + Num(static_cast<int>(i) + 1), GallerySlots[i].Area,
                                   {GalleryPictureName}));
        areas.push_back(Button("cancel cross", GalleryCancelArea, {GalleryCancelPicture.Name}));
        return areas; // the toolbar does not answer on the gallery screens
    case TScreen::Print: {
        const TPlacedPicture box = PrintBox(tools);
        const char* what[] = {"print option 1 (colour)", "print option 2 (line art)",
                              "print option 3 (both)"};
        for (size_t k = 0; k < PrintOptions.size(); ++k)
            areas.push_back(Button(what[k], Offset(PrintOptions[k].Hit, box.X, box.Y), {box.Name}));
        for (auto [what, area] : {std::pair{"print button", PrintButtonArea},
                                  std::pair{"cancel button", PrintCancelArea}}) {
            areas.push_back(Button(what, area, {box.Name}));
            areas.back().NoPanel = true;
        }
        return areas;
    }
    case TScreen::About:
        // Any release closes the picture; the toolbar's release step then acts on the screen
        // returned to, so its three areas answer here too.
        areas = {Other("any release closes the about picture", WholeScreen, TAreaKind::Region)};
        for (TArea& a : ToolbarAreas())
            if (a.What == "undo button" || a.What == "quit button" || a.What == "about area (logo)")
                areas.push_back(a);
        return areas;
    }
    for (TArea& a : ToolbarAreas())
        areas.push_back(a);
    return areas;
}

// ---- checks -------------------------------------------------------------------------------

// Problems gathered by area, so that an area met on several screens is reported once.
class TProblems {
  public:
    void Add(const std::string& text) { Add(text, ""); }
    void Add(const std::string& text, const std::string& screen) {
        for (auto& [t, screens] : FList)
            if (t == text) {
                if (!screen.empty() &&
                    std::find(screens.begin(), screens.end(), screen) == screens.end())
                    screens.push_back(screen);
                return;
            }
        FList.push_back(
            {text, screen.empty() ? std::vector<std::string>{} : std::vector<std::string>{screen}});
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& [text, screens] : FList) {
            std::string where;
            for (size_t i = 0; i < screens.size(); ++i)
                where += (i ? (i + 1 == screens.size() ? " and " : ", ") : "") + screens[i];
            out.push_back(screens.empty()
                              ? text
                              : where + " screen" + (screens.size() > 1 ? "s" : "") + ": " + text);
        }
        return out;
    }

  private:
    std::vector<std::pair<std::string, std::vector<std::string>>> FList;
};

std::set<TColor> OpaqueColours(const TPictureItem& item) {
    std::set<TColor> colours;
    for (int y = 0; y < item.Height(); ++y)
        for (int x = 0; x < item.Width(); ++x)
            if (!SeeThrough(item, x, y)) colours.insert(item.Picture.Pixel(x, y));
    return colours;
}

// The print box's own background: its most frequent colour outside the places the program
// covers with the previews and outside the two buttons.
TColor PrintBoxPanel(const TPictureLibrary& tools) {
    const TPlacedPicture place = PrintBox(tools);
    const TPictureItem& box = tools.Find(place.Name);
    std::vector<TRect> covered;
    for (const TPrintOption& o : PrintOptions)
        covered.push_back(o.Highlight);
    for (const TRect& button : {PrintButtonArea, PrintCancelArea})
        covered.push_back(Offset(button, -place.X, -place.Y));
    std::map<TColor, int> counts;
    for (int y = 0; y < box.Height(); ++y)
        for (int x = 0; x < box.Width(); ++x) {
            bool skip = SeeThrough(box, x, y);
            for (const TRect& r : covered)
                skip = skip || r.Contains(x, y);
            if (!skip) ++counts[box.Picture.Pixel(x, y)];
        }
    if (counts.empty()) return box.Picture.Pixel(0, 0);
    return std::max_element(counts.begin(), counts.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

std::string Quoted(const std::vector<std::string>& names) {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i)
        s += (i ? " or \"" : "\"") + names[i] + "\"";
    return s;
}

void CheckArea(const TPictureLibrary& tools, const TShot& shot, const TPictureMap& map,
               const TArea& area, const std::string& screen, const TColor panel, TProblems& out) {
    if (area.Kind == TAreaKind::Region || area.Kind == TAreaKind::Tooltip) return;
    std::vector<int> allowed;
    for (const std::string& name : area.On)
        allowed.push_back(map.IdOf(name));
    std::set<TColor> quitColours;
    // The quit button answers from x 648, three pixels left of its picture: there "interf"
    // paints the left end of the button's plate, and only pixels of the colours of "Quitter"
    // count as the button.
    if (area.QuitLeftEdge) quitColours = OpaqueColours(tools.Find(QuitPicture.Name));
    const int frame = map.IdOf(FramePicture.Name);
    int bad = 0, firstX = -1, firstY = -1;
    std::string firstWhat;
    for (int y = area.Px.Top; y < area.Px.Bottom; ++y)
        for (int x = area.Px.Left; x < area.Px.Right; ++x) {
            const int owner = map.OwnerAt(x, y);
            const TColor pixel = shot.Surface.Pixel(x, y);
            bool ok;
            bool onPanel = false;
            if (area.Kind == TAreaKind::Drawing) {
                ok = owner < 0;
            } else {
                ok = std::find(allowed.begin(), allowed.end(), owner) != allowed.end();
                if (!ok && area.QuitLeftEdge && x < QuitPicture.X && owner == frame &&
                    quitColours.count(pixel))
                    ok = true;
                if (ok && area.NoPanel && pixel == panel) ok = !(onPanel = true);
            }
            if (ok || bad++ > 0) continue;
            firstX = x;
            firstY = y;
            if (area.Kind == TAreaKind::Drawing)
                firstWhat = "\"" + map.NameOf(owner) + "\" covers the drawing";
            else if (onPanel)
                firstWhat = "the box's own background " + Hex(panel) + " shows, not a button";
            else if (owner < 0)
                firstWhat = "nothing is drawn (see-through)";
            else
                firstWhat = "\"" + map.NameOf(owner) + "\" shows " + Hex(pixel);
        }
    if (!bad) return;
    const std::string expected =
        area.Kind == TAreaKind::Drawing ? "let the drawing show" : "show " + Quoted(area.On);
    out.Add(area.What + " " + Bounds(area.Px) + ": " + Num(bad) + " of " +
                Num(area.Px.Width() * area.Px.Height()) + " pixels do not " + expected +
                " (first at (" + Num(firstX) + ", " + Num(firstY) + "): " + firstWhat + ")",
            screen);
}

void CheckTransparency(const TPictureLibrary& tools, TProblems& out) {
    // The program leaves some pictures with the transparency they were stored with (the
    // tooltips, the last item). Drawn so, their corner colour must still be see-through, or a
    // coloured box shows round them.
    for (const TPictureItem& item : tools.Items()) {
        if (item.Picture.Empty()) continue;
        const TColor corner = item.Picture.Pixel(0, 0);
        if (!item.Transparent() || item.TransparentColor() != corner)
            out.Add("\"" + item.Name + "\" keeps its stored transparency (" +
                    (item.Transparent() ? "see-through " + Hex(item.TransparentColor()) : "off") +
                    "), so its corner colour " + Hex(corner) + " would show round it");
    }
}

void CheckInterf(const TPictureItem& interf, TProblems& out) {
    if (interf.Width() != SurfaceWidth || interf.Height() != SurfaceHeight)
        out.Add("\"interf\" is " + Num(interf.Width()) + "x" + Num(interf.Height()) +
                ", the screen is " + Num(SurfaceWidth) + "x" + Num(SurfaceHeight));
    int inside = 0, outside = 0;
    std::string firstIn, firstOut;
    for (int y = 0; y < interf.Height(); ++y)
        for (int x = 0; x < interf.Width(); ++x) {
            const bool drawingArea = DrawingArea.Contains(x, y);
            if (drawingArea == SeeThrough(interf, x, y)) continue;
            std::string& first = drawingArea ? firstIn : firstOut;
            if ((drawingArea ? inside++ : outside++) == 0)
                first = "(" + Num(x) + ", " + Num(y) + ") " + Hex(interf.Picture.Pixel(x, y));
        }
    if (inside)
        out.Add("\"interf\" hides the drawing: " + Num(inside) + " pixels of the drawing area " +
                "(0, 0)-(" + Num(DrawingWidth) + ", " + Num(DrawingHeight) +
                ") are not see-through (first at " + firstIn + ")");
    if (outside)
        out.Add("\"interf\" has holes: " + Num(outside) +
                " pixels outside the drawing area are see-through (first at " + firstOut + ")");
}

void CheckPalette(const TPictureItem& palette, TProblems& out) {
    const int x0 = PalettePicture.X, y0 = PalettePicture.Y;
    if (PaletteRegion(palette.Width()).Right > TrashArea.Left)
        out.Add("\"palette_coloriage\" is " + Num(palette.Width()) +
                " wide: its release region (X < " + Num(PaletteRegion(palette.Width()).Right) +
                ") takes the trash's pixels from x " + Num(TrashArea.Left) +
                ", so the trash cannot be used on the colouring screen");
    auto at = [&](int x, int y, TColor& c) {
        const int px = x - x0, py = y - y0;
        if (!palette.Picture.InBounds(px, py)) return false;
        c = palette.Picture.Pixel(px, py);
        return true;
    };
    for (size_t i = 0; i < PaletteSwatches.size(); ++i) {
        const TSwatch& s = PaletteSwatches[i];
        const TRect& r = s.Area;
        int bad = 0;
        std::string first;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                TColor c = 0;
                const bool inside = at(x, y, c);
                if (inside && c == s.Colour && !SeeThrough(palette, x - x0, y - y0)) continue;
                if (bad++ == 0)
                    first = "(" + Num(x) + ", " + Num(y) + ") " +
                            (inside ? Hex(c) + (SeeThrough(palette, x - x0, y - y0) ? " see-through"
                                                                                    : "")
                                    : "outside the picture");
            }
        if (bad)
            out.Add("palette swatch " + Num(static_cast<int>(i) + 1) + " " + Bounds(r) +
                    " must be all " + Hex(s.Colour) + " (what it chooses): " + Num(bad) +
                    " pixels differ, first at " + first);
    }
    // Between the swatches the box is black, so nothing looks like a colour that is not one.
    TRect rows = PaletteSwatches.front().Area;
    for (const TSwatch& s : PaletteSwatches)
        rows = {std::min(rows.Left, s.Area.Left), std::min(rows.Top, s.Area.Top),
                std::max(rows.Right, s.Area.Right), std::max(rows.Bottom, s.Area.Bottom)};
    int bad = 0;
    std::string first;
    for (int y = rows.Top; y < rows.Bottom; ++y)
        for (int x = rows.Left; x < rows.Right; ++x) {
            bool onSwatch = false;
            for (const TSwatch& s : PaletteSwatches)
                onSwatch = onSwatch || s.Area.Contains(x, y);
            TColor c = 0;
            if (onSwatch || !at(x, y, c) || c == clBlack) continue;
            if (bad++ == 0) first = "(" + Num(x) + ", " + Num(y) + ") " + Hex(c);
        }
    if (bad)
        out.Add("\"palette_coloriage\": " + Num(bad) +
                " pixels between the swatches are not black (first at " + first +
                "); they look like colours but choose nothing");
}

// The selector cells must be white inside, where the frame picture shows through around the
// thumbnails: they blend into white.
void CheckCells(const TPictureLibrary& tools, const TShot& shot, const TPictureMap& map,
                TProblems& out) {
    const TPictureItem& frame = tools.Find(FramePicture.Name);
    for (const auto& [what, cell] :
         {std::pair{"scene", SceneCell}, std::pair{"object", ObjectCell}}) {
        const TRect interior{cell.Left, cell.Top, cell.Left + SelectorCellWidth - 1,
                             cell.Top + SelectorCellHeight - 1};
        int bad = 0;
        std::string first;
        for (int y = interior.Top; y < interior.Bottom; ++y)
            for (int x = interior.Left; x < interior.Right; ++x) {
                // Under the thumbnail, what the frame picture has there.
                const int owner = map.OwnerAt(x, y);
                const int fx = x - FramePicture.X, fy = y - FramePicture.Y;
                const bool framed = owner < 0 || map.NameOf(owner) == frame.Name;
                const TColor c = !framed ? shot.Surface.Pixel(x, y)
                                 : !frame.Picture.InBounds(fx, fy) || SeeThrough(frame, fx, fy)
                                     ? clWhite
                                     : frame.Picture.Pixel(fx, fy);
                if (c != clWhite && bad++ == 0)
                    first = "(" + Num(x) + ", " + Num(y) + ") " + Hex(c) +
                            (owner < 0 ? std::string() : " of \"" + map.NameOf(owner) + "\"");
            }
        if (bad)
            out.Add(std::string(what) + " selector cell " + Bounds(interior) +
                        " must be white inside (the thumbnails blend into white): " + Num(bad) +
                        " pixels are not (first at " + first + ")",
                    "composition");
    }
}

void CheckFitsDrawingArea(const TPictureLibrary& tools, const std::string& name, TProblems& out) {
    const TPictureItem& item = tools.Find(name);
    if (item.Width() > DrawingWidth || item.Height() > DrawingHeight)
        out.Add("\"" + name + "\" is " + Num(item.Width()) + "x" + Num(item.Height()) +
                ": centred on the drawing area it covers the toolbar");
}

} // namespace

std::vector<std::string> CheckLayout(const std::string& res) {
    TScreenDriver driver(res);
    const TPictureLibrary& tools = driver.Tools();
    TProblems out;
    for (const TInterfaceEntry& entry : InterfaceManifest()) {
        bool found = false;
        for (const TPictureItem& item : tools.Items())
            found = found || SameTextAscii(item.Name, entry.Name);
        if (!found) out.Add("\"" + entry.Name + "\" is missing from the interface library");
    }
    if (!out.Lines().empty()) return out.Lines(); // the screens cannot be put together

    CheckTransparency(tools, out);
    CheckInterf(tools.Find(FramePicture.Name), out);
    CheckPalette(tools.Find(PalettePicture.Name), out);
    CheckFitsDrawingArea(tools, PrintBoxPictureName, out);
    CheckFitsDrawingArea(tools, AboutPictureName, out);
    const TPictureItem& gallery = tools.Find(GalleryPictureName);
    if (gallery.Width() != DrawingWidth || gallery.Height() != DrawingHeight)
        out.Add("\"loadsave\" is " + Num(gallery.Width()) + "x" + Num(gallery.Height()) +
                ": it is stretched over the 640x480 drawing area, so its slot places move");

    const TColor panel = PrintBoxPanel(tools);
    // Both looks of the undo button and of the trash: first as the program starts, then with
    // something to undo and the trash armed.
    for (bool lit : {false, true}) {
        if (lit) {
            driver.SetScene();
            driver.Click(TrashArea);
        }
        for (TScreen screen : AllScreens) {
            const TShot shot = driver.Visit(screen);
            const TPictureMap map(shot);
            for (const TArea& area : AreasOf(screen, tools))
                CheckArea(tools, shot, map, area, ScreenName(screen), panel, out);
            for (const auto& [pair, pixels] : map.Overlaps())
                out.Add(pair + " (" + Num(pixels) + " pixels)", ScreenName(screen));
            if (screen == TScreen::Composition) CheckCells(tools, shot, map, out);
        }
    }
    return out.Lines();
}

// ---- sheets -------------------------------------------------------------------------------

namespace {

// A light red tint inside the area, so that an area lying exactly on its button still shows.
void Tint(Bitmap& b, const TRect& r) {
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, b.Height()); ++y)
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, b.Width()); ++x) {
            const TColor c = b.Pixel(x, y);
            const TColor red = (c & 0xFF) + (255 - (c & 0xFF)) / 2;
            const TColor green = ((c >> 8) & 0xFF) * 3 / 4, blue = ((c >> 16) & 0xFF) * 3 / 4;
            b.SetPixel(x, y, blue << 16 | green << 8 | red);
        }
}

void Outline(Bitmap& b, const TRect& r, bool dashed) {
    auto dot = [&](int x, int y, int along) {
        if (dashed && along % 8 >= 4) return;
        if (b.InBounds(x, y)) b.SetPixel(x, y, Red);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top, x - r.Left);
        dot(x, r.Bottom - 1, x - r.Left);
    }
    for (int y = r.Top; y < r.Bottom; ++y) {
        dot(r.Left, y, y - r.Top);
        dot(r.Right - 1, y, y - r.Top);
    }
}

// The sheets of one screen: as shown, and with its hit areas outlined.
void WriteSheets(const Bitmap& shown, const std::vector<TArea>& areas, const std::string& base,
                 std::vector<std::string>& written) {
    Bitmap outlined = shown;
    for (const TArea& a : areas) {
        const bool dashed = a.Kind == TAreaKind::Tooltip || a.Kind == TAreaKind::Region;
        if (!dashed) Tint(outlined, a.Px);
        Outline(outlined, a.Px, dashed);
    }
    for (const auto& [path, bitmap] : {std::pair{base + ".png", &shown},
                                       std::pair{base + "-areas.png", &std::as_const(outlined)}}) {
        if (!WritePng(*bitmap, path)) Fail("Impossible d'écrire dans " + path);
        written.push_back(path);
    }
}

} // namespace

// The six screens with a sample drawing (scene 1 and three of its objects), and drawings of
// scenes 2, 3 and 1 in slots 1, 3 and 4; the gallery with a slot under the pointer, the print
// screen with option 1 under it, the colouring screen with something to undo and the trash
// armed.
std::vector<std::string> WriteLayoutSheets(const std::string& res, const std::string& outDir) {
    TScreenDriver driver(res);
    for (auto [scene, slot] : {std::pair{2, 1}, std::pair{3, 3}, std::pair{1, 4}}) {
        driver.ComposeSample(scene);
        driver.Save(slot);
        driver.Clear();
    }
    driver.Load(4); // the sample again, with nothing to undo
    std::filesystem::create_directories(outDir);
    std::vector<std::string> written;
    auto hover = [&](const TRect& area) { return [&driver, area] { driver.Move(area); }; };
    const TPlacedPicture box = PrintBox(driver.Tools());
    for (TScreen screen : {TScreen::Composition, TScreen::About, TScreen::Save, TScreen::Load,
                           TScreen::Print, TScreen::Colouring}) {
        std::function<void()> beforeShot;
        if (screen == TScreen::Save) beforeShot = hover(GallerySlots[0].Area);
        if (screen == TScreen::Load) beforeShot = hover(GallerySlots[3].Area);
        if (screen == TScreen::Print) beforeShot = hover(Offset(PrintOptions[0].Hit, box.X, box.Y));
        if (screen == TScreen::Colouring) {
            driver.SetScene();
            driver.Click(TrashArea);
        }
        WriteSheets(driver.Visit(screen, beforeShot).Surface, AreasOf(screen, driver.Tools()),
                    outDir + "/" + ScreenName(screen), written);
    }
    return written;
}

int LayoutSheetsCommand(const std::string& res, const std::string& outDir) {
    try {
        for (const std::string& path : WriteLayoutSheets(res, outDir))
            std::printf("%s\n", path.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mazurelle-art layout: %s\n", e.what());
        return 1;
    }
}

int CheckLayoutCommand(const std::string& res) {
    std::vector<std::string> problems;
    try {
        problems = CheckLayout(res);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mazurelle-art check-layout: %s\n", e.what());
        return 1;
    }
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    const std::string tools = ResolvePath(res, "\\tools.dxg");
    if (!problems.empty()) {
        std::fprintf(stderr, "%zu layout problem%s in %s\n", problems.size(),
                     problems.size() > 1 ? "s" : "", tools.c_str());
        return 1;
    }
    std::printf("interface layout: every hit area lies on its button\n");
    return 0;
}

} // namespace mz::art
