// The interface put together as the program does it, to check the pictures against the
// pointer's hit areas and to draw layout sheets of the six screens.
//
// The places and hit areas below are the program's own numbers (ui/ draws and tests with the
// same ones); the artwork builder cannot link the screens, so they are written out here once
// more, as the program compares them.
#include "tools/art/Layout.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Surface.h"
#include "tools/art/Render.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace mz::art {

const std::vector<std::string> InterfaceNames = {
    "interf",           "logo-kt",       "Quitter",       "sauve",
    "charge",           "imprime",       "coloriage",     "Scene",
    "couleur_nb",       "annule",        "annule_a",      "poubelle_verte",
    "poubelle_verte_a", "fleche_gauche", "fleche_droite", "palette_coloriage",
    "printbox",         "loadsave",      "bouton_annule", "about",
    "T_Quitter",        "T_Effacer",     "T_Scene",       "T_Coloriage",
    "T_Annuler",        "T_Imprimer",    "T_noir",        "T_couleur",
    "T_sauver",         "T_charger",     "T_APropos",
};

void PrepareLikeTheProgram(TPictureLibrary& tools) {
    // The program stops one short of the end, and "T_" is compared with its letter case.
    for (int i = 0; i <= tools.Count() - 2; ++i) {
        TPictureItem& item = tools.Item(i);
        if (item.Name.find("T_") != std::string::npos) continue;
        item.SetTransparent(true);
        item.SetTransparentColor(item.Picture.Pixel(0, 0));
    }
}

namespace {

constexpr TColor Red = 0x0000FF;

std::string Num(int n) {
    return std::to_string(n);
}

std::string Hex(TColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buf;
}

// A rectangle from inclusive pixel bounds, as the hit tables list them.
TRect Pixels(int left, int top, int right, int bottom) {
    return {left, top, right + 1, bottom + 1};
}

std::string Bounds(const TRect& r) {
    return "x " + Num(r.Left) + "-" + Num(r.Right - 1) + ", y " + Num(r.Top) + "-" +
           Num(r.Bottom - 1);
}

bool SeeThrough(const TPictureItem& item, int x, int y) {
    return item.Transparent() && item.Picture.Pixel(x, y) == item.TransparentColor();
}

// ---- the screens ----------------------------------------------------------------------

enum class TScreen { Composition, Colouring, Save, Load, Print, About };
constexpr TScreen AllScreens[] = {TScreen::Composition, TScreen::Colouring, TScreen::Save,
                                  TScreen::Load,        TScreen::Print,     TScreen::About};

const char* ScreenName(TScreen s) {
    switch (s) {
    case TScreen::Composition:
        return "composition";
    case TScreen::Colouring:
        return "colouring";
    case TScreen::Save:
        return "save";
    case TScreen::Load:
        return "load";
    case TScreen::Print:
        return "print";
    case TScreen::About:
        return "about";
    }
    return "?";
}

// What the pointer meets in a hit area.
enum class TAreaKind {
    Button,  // every pixel must show one of the area's pictures
    Drawing, // no picture may cover it: the drawing shows through
    Region,  // answered by position alone, whatever is drawn (outlined, not checked)
    Tooltip, // only a tooltip answers there; no button is drawn for it (outlined, not checked)
};

struct TArea {
    std::string What;
    TRect Px;
    TAreaKind Kind = TAreaKind::Button;
    std::vector<std::string> On;
    bool QuitLeftEdge = false; // see CheckArea
    bool NoPanel = false;      // a button painted on the print box itself
};

// The sixteen swatches: X bounds compared strictly, row 1 or 2, colour 0x00BBGGRR.
struct TSwatch {
    int Left, Right, Row;
    TColor Colour;
};
constexpr std::array<TSwatch, 16> Swatches = {{
    {34, 73, 1, 0x00FF00},
    {89, 117, 1, 0xFFFF00},
    {125, 160, 1, 0xFF00FF},
    {169, 206, 1, 0xCCCCCC},
    {212, 249, 1, 0x00FFFF},
    {256, 293, 1, 0x0000FF},
    {301, 337, 1, 0xFF0000},
    {344, 382, 1, 0xFFFFFF},
    {34, 73, 2, 0x006600},
    {89, 117, 2, 0x660000},
    {125, 160, 2, 0x660066},
    {169, 206, 2, 0x666666},
    {212, 249, 2, 0x006666},
    {256, 293, 2, 0x000066},
    {301, 337, 2, 0x666600},
    {344, 382, 2, 0x99CCFF},
}};
constexpr int PaletteX = 30, PaletteY = 496;
// Rows compared strictly: 500 < Y < 537 and 543 < Y < 580.
int RowTop(int row) {
    return row == 1 ? 501 : 544;
}
int RowBottom(int row) { // inclusive
    return row == 1 ? 536 : 579;
}
TRect SwatchRect(const TSwatch& s) {
    return Pixels(s.Left + 1, RowTop(s.Row), s.Right - 1, RowBottom(s.Row));
}

constexpr int CellW = 101, CellH = 76;
constexpr int TrashLeft = 567; // first pixel of the trash's hit area

struct TBoxOrigin {
    int X0, Y0;
};
TBoxOrigin PrintBoxOrigin(const TPictureLibrary& tools) {
    const TPictureItem& box = tools.Find("printbox");
    return {(640 - box.Width()) / 2, (480 - box.Height()) / 2};
}

std::vector<TArea> ToolbarAreas() {
    return {
        {"print button", Pixels(651, 201, 754, 258), TAreaKind::Button, {"imprime"}},
        {"save button", Pixels(651, 62, 770, 116), TAreaKind::Button, {"sauve"}},
        {"load button", Pixels(651, 123, 770, 175), TAreaKind::Button, {"charge"}},
        {"undo button", Pixels(493, 502, 543, 579), TAreaKind::Button, {"annule", "annule_a"}},
        {"quit button", Pixels(648, 8, 791, 53), TAreaKind::Button, {"Quitter"}, true},
        {"about area (logo)", Pixels(652, 341, 799, 599), TAreaKind::Button, {"logo-kt"}},
    };
}

std::vector<TArea> AreasOf(TScreen screen, const TPictureLibrary& tools) {
    const TArea drawing{"drawing area", Pixels(0, 0, 639, 479), TAreaKind::Drawing, {}};
    const TArea trash{"trash",
                      Pixels(567, 502, 612, 579),
                      TAreaKind::Button,
                      {"poubelle_verte", "poubelle_verte_a"}};
    std::vector<TArea> areas;
    switch (screen) {
    case TScreen::Composition:
        areas = {
            {"scene selector cell", Pixels(51, 501, 149, 574), TAreaKind::Button, {"interf"}},
            {"previous-scene arrow",
             Pixels(23, 524, 45, 554),
             TAreaKind::Button,
             {"fleche_gauche"}},
            {"next-scene arrow", Pixels(154, 524, 176, 554), TAreaKind::Button, {"fleche_droite"}},
            {"object selector cell", Pixels(221, 501, 319, 574), TAreaKind::Button, {"interf"}},
            {"previous-object arrow",
             Pixels(193, 524, 214, 554),
             TAreaKind::Button,
             {"fleche_gauche"}},
            {"next-object arrow", Pixels(325, 524, 347, 554), TAreaKind::Button, {"fleche_droite"}},
            drawing,
            {"style button", Pixels(401, 502, 440, 579), TAreaKind::Button, {"couleur_nb"}},
            trash,
            {"colouring button", Pixels(651, 261, 799, 316), TAreaKind::Button, {"coloriage"}},
        };
        break;
    case TScreen::Colouring: {
        const int w = tools.Find("palette_coloriage").Width();
        areas.push_back({"palette region (Y > 496, X < 30 + palette width)",
                         {0, 497, w + PaletteX, 600},
                         TAreaKind::Region,
                         {}});
        for (size_t i = 0; i < Swatches.size(); ++i)
            areas.push_back({"swatch " + Num(static_cast<int>(i) + 1),
                             SwatchRect(Swatches[i]),
                             TAreaKind::Button,
                             {"palette_coloriage"}});
        areas.push_back(drawing);
        areas.push_back(trash);
        areas.push_back({"Scene button", Pixels(651, 261, 754, 309), TAreaKind::Button, {"Scene"}});
        // The colouring screen answers these with a tooltip only: the "Scene" tooltip area is
        // the colouring button's, larger than "Scene", and the style tooltip shows although no
        // style button is drawn here.
        areas.push_back(
            {"tooltip of \"Scene\"", Pixels(651, 261, 799, 316), TAreaKind::Tooltip, {}});
        areas.push_back(
            {"tooltip of the style button", Pixels(401, 502, 440, 579), TAreaKind::Tooltip, {}});
        break;
    }
    case TScreen::Save:
    case TScreen::Load:
        areas = {
            {"slot 1", Pixels(31, 226, 174, 319), TAreaKind::Button, {"loadsave"}},
            {"slot 2", Pixels(146, 31, 289, 124), TAreaKind::Button, {"loadsave"}},
            {"slot 3", Pixels(351, 31, 494, 124), TAreaKind::Button, {"loadsave"}},
            {"slot 4", Pixels(466, 226, 609, 319), TAreaKind::Button, {"loadsave"}},
            {"slot 5", Pixels(249, 361, 389, 449), TAreaKind::Button, {"loadsave"}},
            {"cancel cross", Pixels(501, 401, 600, 440), TAreaKind::Button, {"bouton_annule"}},
        };
        return areas; // the toolbar does not answer on the gallery screens
    case TScreen::Print: {
        const auto [x0, y0] = PrintBoxOrigin(tools);
        // The options compare strictly: X0+30 < x < X0+175 is pixels X0+31 to X0+174.
        return {
            {"print option 1 (colour)",
             Pixels(x0 + 31, y0 + 31, x0 + 174, y0 + 124),
             TAreaKind::Button,
             {"printbox"}},
            {"print option 2 (line art)",
             Pixels(x0 + 31, y0 + 131, x0 + 174, y0 + 224),
             TAreaKind::Button,
             {"printbox"}},
            {"print option 3 (both)",
             Pixels(x0 + 201, y0 + 31, x0 + 349, y0 + 224),
             TAreaKind::Button,
             {"printbox"}},
            {"print button",
             Pixels(150, 366, 246, 403),
             TAreaKind::Button,
             {"printbox"},
             false,
             true},
            {"cancel button",
             Pixels(383, 366, 482, 403),
             TAreaKind::Button,
             {"printbox"},
             false,
             true},
        };
    }
    case TScreen::About:
        // Any release closes the picture; the toolbar's release step then acts on the screen
        // returned to, so its three areas answer here too.
        areas = {{"any release closes the about picture",
                  {0, 0, SurfaceWidth, SurfaceHeight},
                  TAreaKind::Region,
                  {}}};
        for (TArea& a : ToolbarAreas())
            if (a.What == "undo button" || a.What == "quit button" || a.What == "about area (logo)")
                areas.push_back(a);
        return areas;
    }
    for (TArea& a : ToolbarAreas())
        areas.push_back(a);
    return areas;
}

// ---- a sample drawing for the sheets --------------------------------------------------

struct TSampleObject {
    Bitmap Picture, Outline;
    int Left = 0, Top = 0;
};

struct TSampleDrawing {
    int Scene = 0; // 1-based
    Bitmap Canvas;
    std::vector<TSampleObject> Objects;
};

struct TPlace {
    int Object, CentreX, CentreY;
};

std::string ScenePath(const std::string& res, int scene, const std::string& file) {
    return ResolvePath(res, "\\sc" + Num(scene) + "\\" + file);
}

TSampleDrawing LoadSample(const std::string& res, int scene, const std::vector<TPlace>& places) {
    TSampleDrawing d;
    d.Scene = scene;
    d.Canvas.LoadFromFile(ScenePath(res, scene, "S_clr.bmp"));
    for (const TPlace& p : places) {
        TSampleObject o;
        o.Picture.LoadFromFile(ScenePath(res, scene, "P" + Num(p.Object) + "_clr.bmp"));
        o.Outline.LoadFromFile(ScenePath(res, scene, "P" + Num(p.Object) + "_bin.bmp"));
        // As an object is placed: both looks see-through in the colour picture's (0, 0).
        const TColor key = o.Picture.Pixel(0, 0);
        o.Picture.SetTransparentColor(key);
        o.Picture.Transparent = true;
        o.Outline.SetTransparentColor(key);
        o.Outline.Transparent = true;
        o.Left = p.CentreX - o.Picture.Width() / 2;
        o.Top = p.CentreY - o.Picture.Height() / 2;
        d.Objects.push_back(std::move(o));
    }
    return d;
}

// What the sheets show besides the interface: the thumbnail libraries, the drawing, and the
// gallery's thumbnails.
struct TSheetData {
    std::string Res;
    TPictureLibrary ScnCol, ObjCol;
    TSampleDrawing Drawing;
    std::array<std::optional<Bitmap>, 5> Thumbs, BigThumbs;
    int GalleryHover = -1; // 1 to 5
    bool TextFailed = false;
};

// ---- composing a screen -------------------------------------------------------------

// The surface with, for every pixel, the picture that shows there, so that a hit area can be
// checked against what the child sees and overlaps between buttons found.
class TComposer {
  public:
    explicit TComposer(const TPictureLibrary& tools)
        : FTools(tools), FOwner(static_cast<size_t>(SurfaceWidth) * SurfaceHeight, -1) {}

    TSurfaceControl MainDraw;

    void Tool(const std::string& name, int x, int y) {
        const TPictureItem& item = FTools.Find(name);
        const int id = Id(item.Name);
        const bool keyed = item.Transparent();
        const TColor key = item.TransparentColor();
        for (int py = 0; py < item.Height(); ++py) {
            const TColor* row = item.Picture.Row(py);
            for (int px = 0; px < item.Width(); ++px)
                if (!keyed || row[px] != key) Own(x + px, y + py, id);
        }
        MainDraw.DrawItem(item, x, y);
    }

    void StretchTool(const std::string& name, const TRect& dest) {
        const TPictureItem& item = FTools.Find(name);
        const int id = Id(item.Name);
        // Nearest pixel, as a see-through picture is stretched.
        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x) {
                const int sx =
                    static_cast<int>(static_cast<long long>(x) * item.Width() / dest.Width());
                const int sy =
                    static_cast<int>(static_cast<long long>(y) * item.Height() / dest.Height());
                if (!SeeThrough(item, sx, sy)) Own(dest.Left + x, dest.Top + y, id);
            }
        MainDraw.StretchDrawItem(item, dest);
    }

    // Something the program draws itself (the drawing, a thumbnail, a frame, text).
    void Program(const TRect& r, const std::string& what) {
        const int id = Id(what);
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, SurfaceHeight); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, SurfaceWidth); ++x)
                FOwner[Index(x, y)] = id;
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
    TColor Pixel(int x, int y) const { return MainDraw.Surface().Pixel(x, y); }
    const TPictureLibrary& Tools() const { return FTools; }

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
    int Id(const std::string& name) {
        const int id = IdOf(name);
        if (id >= 0) return id;
        FNames.push_back(name);
        // The pictures the buttons are drawn on: they may lie under anything.
        FBackdrop.push_back(name == "interf" || name == "loadsave");
        return static_cast<int>(FNames.size()) - 1;
    }
    void Own(int x, int y, int id) {
        if (x < 0 || y < 0 || x >= SurfaceWidth || y >= SurfaceHeight) return;
        int& owner = FOwner[Index(x, y)];
        if (owner >= 0 && owner != id && !FBackdrop[owner] && !FBackdrop[id])
            ++FOverlaps[{id, owner}];
        owner = id;
    }

    const TPictureLibrary& FTools;
    std::vector<int> FOwner;
    std::vector<std::string> FNames;
    std::vector<bool> FBackdrop;
    std::map<std::pair<int, int>, int> FOverlaps;
};

struct TState {
    bool UndoAvailable = false;
    bool TrashArmed = false;
};

void WhiteStart(TComposer& c) {
    c.MainDraw.SetBrushColor(clWhite);
    c.MainDraw.Fill(clWhite);
}

void RenderDrawing(TComposer& c, const TSheetData* data, bool lineArt) {
    if (!data) return;
    const TSampleDrawing& d = data->Drawing;
    c.MainDraw.ClearClip();
    c.MainDraw.SetClipRects({{0, 0, 640, 480}});
    c.MainDraw.Fill(clWhite);
    if (lineArt) {
        Bitmap scene;
        scene.LoadFromFile(ScenePath(data->Res, d.Scene, "S_bin.bmp"));
        c.MainDraw.CopyRect({0, 0, 640, 480}, scene, {0, 0, 640, 480});
    } else {
        c.MainDraw.Draw(0, 0, d.Canvas);
    }
    for (const TSampleObject& o : d.Objects)
        c.MainDraw.Draw(o.Left, o.Top, lineArt ? o.Outline : o.Picture);
    c.MainDraw.ClearClip();
    c.Program({0, 0, 640, 480}, "the drawing");
}

void DrawSelectorCell(TComposer& c, const TPictureLibrary* lib, int left, int top) {
    if (lib && lib->Count() > 0) {
        const TPictureItem& item = lib->Item(0);
        const int x = left + (CellW - item.Width()) / 2, y = top + (CellH - item.Height()) / 2;
        c.MainDraw.DrawItem(item, x, y);
        c.Program({x, y, x + item.Width(), y + item.Height()}, "a thumbnail");
    }
    c.MainDraw.FrameRect({left - 1, top - 1, left + CellW, top + CellH});
}

void DrawSelectors(TComposer& c, const TSheetData* data) {
    DrawSelectorCell(c, data ? &data->ScnCol : nullptr, 50, 500);
    DrawSelectorCell(c, data ? &data->ObjCol : nullptr, 220, 500);
    c.Tool("fleche_gauche", 20, 520);
    c.Tool("fleche_droite", 150, 520);
    c.Tool("fleche_gauche", 190, 520);
    c.Tool("fleche_droite", 320, 520);
}

void DrawColumn(TComposer& c) {
    c.Tool("Quitter", 651, 0);
    c.Tool("sauve", 651, 60);
    c.Tool("charge", 651, 120);
    c.Tool("imprime", 651, 200);
}

void DrawUndoAndTrash(TComposer& c, const TState& s) {
    c.Tool(s.UndoAvailable ? "annule_a" : "annule", 490, 501);
    c.Tool(s.TrashArmed ? "poubelle_verte_a" : "poubelle_verte", 560, 501);
}

// The frame, selectors and buttons of the composition screen, which the about screen shows too.
void ComposeInterface(TComposer& c, const TState& s, const TSheetData* data) {
    c.Tool("interf", 0, 0);
    c.Tool("logo-kt", 651, 340);
    DrawSelectors(c, data);
    c.Tool("couleur_nb", 400, 501);
    DrawUndoAndTrash(c, s);
    DrawColumn(c);
    c.Tool("coloriage", 651, 260);
}

void ComposeComposition(TComposer& c, const TState& s, const TSheetData* data) {
    WhiteStart(c);
    RenderDrawing(c, data, false);
    ComposeInterface(c, s, data);
}

void ComposeColouring(TComposer& c, const TState& s, const TSheetData* data) {
    WhiteStart(c);
    RenderDrawing(c, data, false);
    c.Tool("interf", 0, 0);
    c.Tool("logo-kt", 651, 340);
    c.Tool("palette_coloriage", PaletteX, PaletteY);
    DrawUndoAndTrash(c, s);
    DrawColumn(c);
    c.Tool("Scene", 651, 260);
}

void ComposeAbout(TComposer& c, const TState& s, const TSheetData* data) {
    WhiteStart(c);
    ComposeInterface(c, s, data);
    const TPictureItem& about = c.Tools().Find("about");
    c.Tool("about", 320 - about.Width() / 2, 240 - about.Height() / 2);
}

// Slot places: the small thumbnail's top-left corner.
constexpr int SlotX[5] = {30, 145, 350, 465, 248};
constexpr int SlotY[5] = {225, 30, 30, 225, 355};

void GalleryText(TComposer& c, const std::string& text, int size, int x, int y, bool centred,
                 TSheetData& data) {
    c.MainDraw.Font.Name = "Arial";
    c.MainDraw.Font.Style = fsBold;
    c.MainDraw.Font.Size = size;
    c.MainDraw.SetBrushStyle(TBrushStyle::Clear);
    try {
        const TSize extent = c.MainDraw.TextExtent(text);
        if (centred) {
            x -= extent.cx / 2;
            y -= extent.cy / 2;
        }
        c.MainDraw.TextOut(x, y, text);
        c.Program({x, y, x + extent.cx, y + extent.cy}, "text");
    } catch (const std::exception& e) {
        if (!data.TextFailed) std::fprintf(stderr, "no text on the gallery sheets: %s\n", e.what());
        data.TextFailed = true;
    }
}

void ComposeGallery(TComposer& c, TScreen screen, const TState& s, TSheetData* data) {
    c.Tool("interf", 0, 0);
    c.Tool("logo-kt", 651, 340);
    DrawColumn(c);
    c.Tool("coloriage", 651, 260);
    DrawSelectors(c, data);
    c.Tool("couleur_nb", 400, 501);
    c.Tool("annule", 490, 501); // whether or not there is something to undo
    c.Tool(s.TrashArmed ? "poubelle_verte_a" : "poubelle_verte", 560, 501);
    c.StretchTool("loadsave", {0, 0, 640, 480});
    c.Tool("bouton_annule", 500, 400);
    if (!data) return;
    GalleryText(c,
                screen == TScreen::Save ? "Sélectionne un dessin pour enregistrer"
                                        : "Sélectionne un dessin à charger",
                20, 320, 200, true, *data);
    GalleryText(c, "Clique sur la croix pour annuler", 9, 440, 380, false, *data);
    c.MainDraw.SetBrushColor(clBlack);
    for (int i = 0; i < 5; ++i)
        if (data->GalleryHover != i + 1 && !data->Thumbs[i])
            c.MainDraw.FrameRect({SlotX[i] - 1, SlotY[i] - 1, SlotX[i] + 146, SlotY[i] + 96});
    for (int i = 0; i < 5; ++i)
        if (data->Thumbs[i]) {
            c.MainDraw.Draw(SlotX[i], SlotY[i], *data->Thumbs[i]);
            c.Program({SlotX[i], SlotY[i], SlotX[i] + 145, SlotY[i] + 95}, "a thumbnail");
        }
    for (int i = 0; i < 5; ++i)
        if (data->GalleryHover == i + 1 && data->BigThumbs[i]) {
            c.MainDraw.Draw(SlotX[i], SlotY[i], *data->BigThumbs[i]);
            c.Program({SlotX[i], SlotY[i], SlotX[i] + 290, SlotY[i] + 190}, "a thumbnail");
        }
}

// The print screen over the composition screen it was entered from, option 1 under the
// pointer and none chosen yet.
void ComposePrint(TComposer& c, const TState& s, const TSheetData* data) {
    ComposeComposition(c, s, data);
    const auto [x0, y0] = PrintBoxOrigin(c.Tools());
    std::optional<Bitmap> colourThumb, lineThumb, bothThumb;
    if (data) {
        Bitmap shot(640, 480);
        RenderDrawing(c, data, false);
        shot.CopyRect({0, 0, 640, 480}, c.MainDraw.Surface(), {0, 0, 640, 480});
        colourThumb.emplace(145, 95);
        colourThumb->StretchDraw({0, 0, 145, 95}, shot);
        RenderDrawing(c, data, true);
        shot.CopyRect({0, 0, 640, 480}, c.MainDraw.Surface(), {0, 0, 640, 480});
        lineThumb.emplace(145, 95);
        lineThumb->StretchDraw({0, 0, 145, 95}, shot);
        bothThumb.emplace(145, 190);
        bothThumb->Draw(0, 0, *colourThumb);
        bothThumb->Draw(0, 95, *lineThumb);
        RenderDrawing(c, data, false);
    }
    c.Tool("printbox", x0, y0);
    if (!data) return;
    const int hover = 1;
    const TRect highlight[3] = {{x0 + 29, y0 + 29, x0 + 176, y0 + 126},
                                {x0 + 29, y0 + 159, x0 + 176, y0 + 256},
                                {x0 + 219, y0 + 44, x0 + 371, y0 + 241}};
    const TRect place[3] = {{x0 + 30, y0 + 30, x0 + 175, y0 + 125},
                            {x0 + 30, y0 + 160, x0 + 175, y0 + 255},
                            {x0 + 220, y0 + 45, x0 + 370, y0 + 240}};
    const Bitmap* preview[3] = {&*colourThumb, &*lineThumb, &*bothThumb};
    for (int k = 0; k < 3; ++k) {
        if (hover == k + 1) {
            c.MainDraw.PenColor = 0x00FFFF;
            c.MainDraw.PenWidth = 3;
            c.MainDraw.Rectangle(highlight[k]);
            c.MainDraw.PenColor = clBlack;
            c.MainDraw.PenWidth = 1;
        }
        c.MainDraw.CopyRect(place[k], *preview[k],
                            {0, 0, preview[k]->Width(), preview[k]->Height()});
        if (k > 0) c.MainDraw.FrameRect(highlight[k]);
    }
}

void Compose(TComposer& c, TScreen screen, const TState& s, TSheetData* data) {
    switch (screen) {
    case TScreen::Composition:
        ComposeComposition(c, s, data);
        break;
    case TScreen::Colouring:
        ComposeColouring(c, s, data);
        break;
    case TScreen::Save:
    case TScreen::Load:
        ComposeGallery(c, screen, s, data);
        break;
    case TScreen::Print:
        ComposePrint(c, s, data);
        break;
    case TScreen::About:
        ComposeAbout(c, s, data);
        break;
    }
}

// ---- checks ---------------------------------------------------------------------------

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
    const TPictureItem& box = tools.Find("printbox");
    const auto [x0, y0] = PrintBoxOrigin(tools);
    const TRect covered[] = {{29, 29, 176, 126},
                             {29, 159, 176, 256},
                             {219, 44, 371, 241},
                             {150 - x0, 366 - y0, 247 - x0, 404 - y0},
                             {383 - x0, 366 - y0, 483 - x0, 404 - y0}};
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

void CheckArea(const TComposer& c, const TArea& area, const std::string& screen, const TColor panel,
               TProblems& out) {
    if (area.Kind == TAreaKind::Region || area.Kind == TAreaKind::Tooltip) return;
    std::vector<int> allowed;
    for (const std::string& name : area.On)
        allowed.push_back(c.IdOf(name));
    std::set<TColor> quitColours;
    // The quit button answers from x 648, three pixels left of the picture drawn at 651:
    // there "interf" paints the left end of the button's plate, and only pixels of the
    // colours of "Quitter" count as the button.
    if (area.QuitLeftEdge) quitColours = OpaqueColours(c.Tools().Find("Quitter"));
    const int interf = c.IdOf("interf");
    int bad = 0, firstX = -1, firstY = -1;
    std::string firstWhat;
    for (int y = area.Px.Top; y < area.Px.Bottom; ++y)
        for (int x = area.Px.Left; x < area.Px.Right; ++x) {
            const int owner = c.OwnerAt(x, y);
            bool ok;
            bool onPanel = false;
            if (area.Kind == TAreaKind::Drawing) {
                ok = owner < 0;
            } else {
                ok = std::find(allowed.begin(), allowed.end(), owner) != allowed.end();
                if (!ok && area.QuitLeftEdge && x < 651 && owner == interf &&
                    quitColours.count(c.Pixel(x, y)))
                    ok = true;
                if (ok && area.NoPanel && c.Pixel(x, y) == panel) ok = !(onPanel = true);
            }
            if (ok || bad++ > 0) continue;
            firstX = x;
            firstY = y;
            if (area.Kind == TAreaKind::Drawing)
                firstWhat = "\"" + c.NameOf(owner) + "\" covers the drawing";
            else if (onPanel)
                firstWhat = "the box's own background " + Hex(panel) + " shows, not a button";
            else if (owner < 0)
                firstWhat = "nothing is drawn (see-through)";
            else
                firstWhat = "\"" + c.NameOf(owner) + "\" shows " + Hex(c.Pixel(x, y));
        }
    if (!bad) return;
    const std::string expected =
        area.Kind == TAreaKind::Drawing ? "let the drawing show" : "show " + Quoted(area.On);
    out.Add(area.What + " " + Bounds(area.Px) + ": " + Num(bad) + " of " +
                Num(area.Px.Width() * area.Px.Height()) + " pixels do not " + expected +
                " (first at (" + Num(firstX) + ", " + Num(firstY) + "): " + firstWhat + ")",
            screen);
}

void CheckTransparency(const TPictureLibrary& stored, TProblems& out) {
    // What the program leaves as stored: the tooltips and the last item. Drawn so, their
    // corner colour must still be see-through, or a coloured box shows round them.
    for (int i = 0; i < stored.Count(); ++i) {
        const TPictureItem& item = stored.Item(i);
        const bool keptAsStored =
            i == stored.Count() - 1 || item.Name.find("T_") != std::string::npos;
        if (!keptAsStored || item.Picture.Empty()) continue;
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
            const bool drawingArea = x < 640 && y < 480;
            if (drawingArea == SeeThrough(interf, x, y)) continue;
            std::string& first = drawingArea ? firstIn : firstOut;
            if ((drawingArea ? inside++ : outside++) == 0)
                first = "(" + Num(x) + ", " + Num(y) + ") " + Hex(interf.Picture.Pixel(x, y));
        }
    if (inside)
        out.Add("\"interf\" hides the drawing: " + Num(inside) +
                " pixels of the drawing area (0, 0)-(640, 480) are not see-through (first at " +
                firstIn + ")");
    if (outside)
        out.Add("\"interf\" has holes: " + Num(outside) +
                " pixels outside the drawing area are see-through (first at " + firstOut + ")");
}

void CheckPalette(const TPictureItem& palette, TProblems& out) {
    if (palette.Width() + PaletteX > TrashLeft)
        out.Add("\"palette_coloriage\" is " + Num(palette.Width()) +
                " wide: its release region (X < " + Num(palette.Width() + PaletteX) +
                ") takes the trash's pixels from x " + Num(TrashLeft) +
                ", so the trash cannot be used on the colouring screen");
    auto at = [&](int x, int y, TColor& c) {
        const int px = x - PaletteX, py = y - PaletteY;
        if (!palette.Picture.InBounds(px, py)) return false;
        c = palette.Picture.Pixel(px, py);
        return true;
    };
    for (size_t i = 0; i < Swatches.size(); ++i) {
        const TSwatch& s = Swatches[i];
        const TRect r = SwatchRect(s);
        int bad = 0;
        std::string first;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                TColor c = 0;
                const bool inside = at(x, y, c);
                if (inside && c == s.Colour && !SeeThrough(palette, x - PaletteX, y - PaletteY))
                    continue;
                if (bad++ == 0)
                    first = "(" + Num(x) + ", " + Num(y) + ") " +
                            (inside ? Hex(c) + (SeeThrough(palette, x - PaletteX, y - PaletteY)
                                                    ? " see-through"
                                                    : "")
                                    : "outside the picture");
            }
        if (bad)
            out.Add("palette swatch " + Num(static_cast<int>(i) + 1) + " " + Bounds(r) +
                    " must be all " + Hex(s.Colour) + " (what it chooses): " + Num(bad) +
                    " pixels differ, first at " + first);
    }
    // Between the swatches the box is black, so nothing looks like a colour that is not one.
    int bad = 0;
    std::string first;
    for (int y = RowTop(1); y <= RowBottom(2); ++y)
        for (int x = Swatches[0].Left + 1; x < Swatches[7].Right; ++x) {
            bool onSwatch = false;
            for (const TSwatch& s : Swatches)
                onSwatch = onSwatch || SwatchRect(s).Contains(x, y);
            TColor c = 0;
            if (onSwatch || !at(x, y, c) || c == clBlack) continue;
            if (bad++ == 0) first = "(" + Num(x) + ", " + Num(y) + ") " + Hex(c);
        }
    if (bad)
        out.Add("\"palette_coloriage\": " + Num(bad) +
                " pixels between the swatches are not black (first at " + first +
                "); they look like colours but choose nothing");
}

void CheckCells(const TComposer& c, TProblems& out) {
    for (int left : {50, 220}) {
        const TRect interior{left, 500, left + CellW - 1, 500 + CellH - 1};
        int bad = 0;
        std::string first;
        for (int y = interior.Top; y < interior.Bottom; ++y)
            for (int x = interior.Left; x < interior.Right; ++x)
                if (c.Pixel(x, y) != clWhite && bad++ == 0)
                    first = "(" + Num(x) + ", " + Num(y) + ") " + Hex(c.Pixel(x, y)) +
                            (c.OwnerAt(x, y) < 0 ? std::string()
                                                 : " of \"" + c.NameOf(c.OwnerAt(x, y)) + "\"");
        if (bad)
            out.Add(std::string(left == 50 ? "scene" : "object") + " selector cell " +
                        Bounds(interior) +
                        " must be white inside (the thumbnails blend into white): " + Num(bad) +
                        " pixels are not (first at " + first + ")",
                    "composition");
    }
}

void CheckFitsDrawingArea(const TPictureLibrary& tools, const std::string& name, TProblems& out) {
    const TPictureItem& item = tools.Find(name);
    if (item.Width() > 640 || item.Height() > 480)
        out.Add("\"" + name + "\" is " + Num(item.Width()) + "x" + Num(item.Height()) +
                ": centred on the drawing area it covers the toolbar");
}

} // namespace

std::vector<std::string> CheckLayout(const TPictureLibrary& stored) {
    TProblems out;
    for (const std::string& name : InterfaceNames) {
        bool found = false;
        for (const TPictureItem& item : stored.Items())
            found = found || SameTextAscii(item.Name, name);
        if (!found) out.Add("\"" + name + "\" is missing from the interface library");
    }
    if (!out.Lines().empty()) return out.Lines(); // the screens cannot be put together

    CheckTransparency(stored, out);
    TPictureLibrary tools = stored;
    PrepareLikeTheProgram(tools);
    CheckInterf(tools.Find("interf"), out);
    CheckPalette(tools.Find("palette_coloriage"), out);
    CheckFitsDrawingArea(tools, "printbox", out);
    CheckFitsDrawingArea(tools, "about", out);
    if (tools.Find("loadsave").Width() != 640 || tools.Find("loadsave").Height() != 480)
        out.Add("\"loadsave\" is " + Num(tools.Find("loadsave").Width()) + "x" +
                Num(tools.Find("loadsave").Height()) +
                ": it is stretched over the 640x480 drawing area, so its slot places move");

    const TColor panel = PrintBoxPanel(tools);
    // Both looks of the undo button and of the trash.
    const TState states[] = {{false, false}, {true, true}};
    for (TScreen screen : AllScreens)
        for (const TState& state : states) {
            TComposer c(tools);
            Compose(c, screen, state, nullptr);
            for (const TArea& area : AreasOf(screen, tools))
                CheckArea(c, area, ScreenName(screen), panel, out);
            for (const auto& [pair, pixels] : c.Overlaps())
                out.Add(pair + " (" + Num(pixels) + " pixels)", ScreenName(screen));
            if (screen == TScreen::Composition) CheckCells(c, out);
        }
    return out.Lines();
}

// ---- sheets ---------------------------------------------------------------------------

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

// A slot's thumbnails, made as the gallery makes them: the drawing composed on the surface,
// then the drawing area copied scaled down, with a white one-pixel border.
void MakeThumbs(TSheetData& data, int slot, const TSampleDrawing& drawing,
                const TPictureLibrary& tools) {
    TComposer scratch(tools);
    TSheetData one;
    one.Res = data.Res;
    one.Drawing = drawing;
    RenderDrawing(scratch, &one, false);
    const Bitmap& surface = scratch.MainDraw.Surface();
    Bitmap small(145, 95), big(290, 190);
    small.CopyRect({0, 0, 145, 95}, surface, {0, 0, 640, 480});
    small.FrameRect({0, 0, 145, 95});
    big.CopyRect({0, 0, 290, 190}, surface, {0, 0, 640, 480});
    big.FrameRect({0, 0, 290, 190});
    data.Thumbs[slot - 1] = std::move(small);
    data.BigThumbs[slot - 1] = std::move(big);
}

} // namespace

std::vector<std::string> WriteLayoutSheets(const std::string& res, const std::string& outDir) {
    TPictureLibrary tools;
    tools.LoadFromFile(ResolvePath(res, "\\tools.dxg"));
    PrepareLikeTheProgram(tools);

    TSheetData data;
    data.Res = res;
    data.ScnCol.LoadFromFile(ResolvePath(res, "\\Scenes\\thScnCol.dxg"));
    data.ObjCol.LoadFromFile(ResolvePath(res, "\\Sc1\\thObjCol.dxg"));
    for (TPictureItem& item : data.ObjCol.Items()) { // as the program prepares the objects
        item.SetTransparent(true);
        item.SetTransparentColor(item.Picture.Pixel(0, 0));
    }
    const std::vector<TPlace> places = {{1, 140, 330}, {5, 330, 360}, {9, 520, 300}};
    data.Drawing = LoadSample(res, 1, places);
    MakeThumbs(data, 1, LoadSample(res, 2, places), tools);
    MakeThumbs(data, 3, LoadSample(res, 3, places), tools);
    MakeThumbs(data, 4, data.Drawing, tools);

    std::filesystem::create_directories(outDir);
    std::vector<std::string> written;
    for (TScreen screen : AllScreens) {
        TState state;
        // The colouring sheet shows the other look of the undo button and of the trash.
        if (screen == TScreen::Colouring) state = {true, true};
        data.GalleryHover = screen == TScreen::Save ? 1 : screen == TScreen::Load ? 4 : -1;
        TComposer c(tools);
        // The gallery once it has been redrawn: the brush is left black.
        if (screen == TScreen::Save || screen == TScreen::Load) c.MainDraw.SetBrushColor(clBlack);
        Compose(c, screen, state, &data);
        const std::string base = outDir + "/" + ScreenName(screen);
        Bitmap areas = c.MainDraw.Surface();
        for (const TArea& a : AreasOf(screen, tools)) {
            const bool dashed = a.Kind == TAreaKind::Tooltip || a.Kind == TAreaKind::Region;
            if (!dashed) Tint(areas, a.Px);
            Outline(areas, a.Px, dashed);
        }
        for (const auto& [path, bitmap] : {std::pair{base + ".png", &c.MainDraw.Surface()},
                                           std::pair{base + "-areas.png", &areas}}) {
            if (!WritePng(*bitmap, path)) Fail("Impossible d'écrire dans " + path);
            written.push_back(path);
        }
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
    TPictureLibrary tools;
    try {
        tools.LoadFromFile(ResolvePath(res, "\\tools.dxg"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mazurelle-art check-layout: %s\n", e.what());
        return 1;
    }
    const std::vector<std::string> problems = CheckLayout(tools);
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "%zu layout problem%s in %s\n", problems.size(),
                     problems.size() > 1 ? "s" : "", ResolvePath(res, "\\tools.dxg").c_str());
        return 1;
    }
    std::printf("interface layout: every hit area lies on its button\n");
    return 0;
}

} // namespace mz::art
