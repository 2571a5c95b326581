// The composition screen driven through the mouse handlers, as the events arrive.
#include "ui/UiFixture.h"

#include "document/DrawingFile.h"
#include "document/Regions.h"

#include <filesystem>
#include <functional>

using namespace mz;
using namespace mz::test;

namespace {

namespace fs = std::filesystem;

constexpr TMouseButton Left = TMouseButton::mbLeft, Right = TMouseButton::mbRight,
                       Middle = TMouseButton::mbMiddle;
constexpr TColor Key = 0xFE00FE; // the objects' see-through background

// A point of the picture that is not its background (pixel (0, 0)), searched from the middle
// row outwards so that it lies well inside the object.
TPoint OpaquePoint(const Bitmap& p) {
    for (int d = 0; d < p.Height(); ++d)
        for (int y : {p.Height() / 2 + d, p.Height() / 2 - d})
            for (int x = p.Width() / 4; y >= 0 && y < p.Height() && x < p.Width(); ++x)
                if (p.Pixel(x, y) != p.Pixel(0, 0) && p.Pixel(x, y) != clBlack) return {x, y};
    ADD_FAILURE() << "no opaque point";
    return {0, 0};
}

// Which trash the screen shows at (560, 501): 1 armed, 0 not armed, -1 neither. Only the
// points where the two pictures differ tell, leaving out those that a picked-up object, drawn
// over the interface, covers.
int TrashShown(const TfrmScenes& form, const TPlacedObject* over = nullptr) {
    const Bitmap& armed = form.ToolLibrary().Find("poubelle_verte_a").Picture;
    const Bitmap& plain = form.ToolLibrary().Find("poubelle_verte").Picture;
    int armedSeen = 0, plainSeen = 0;
    for (int y = 0; y < std::min(armed.Height(), plain.Height()); ++y)
        for (int x = 0; x < std::min(armed.Width(), plain.Width()); ++x) {
            const TColor a = armed.Pixel(x, y), b = plain.Pixel(x, y);
            if (a == b || a == armed.TransparentColor() || b == plain.TransparentColor()) continue;
            if (over &&
                over->Picture.PixelOr(560 + x - over->Left, 501 + y - over->Top, Key) != Key)
                continue;
            const TColor shown = form.Surface().Pixel(560 + x, 501 + y);
            armedSeen += shown == a;
            plainSeen += shown == b;
        }
    if (armedSeen > 0 && plainSeen == 0) return 1;
    if (plainSeen > 0 && armedSeen == 0) return 0;
    return -1;
}

Bitmap LoadBmp(const std::string& path) {
    Bitmap b;
    b.LoadFromFile(path);
    return b;
}

class CompositionTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Start();
    }

    void TakeObject() { Click(ObjectCellArea); }
    // The selectors brought to scene `scene` and its object `object` by their "next" arrows.
    void ShowByArrows(int scene, int object) {
        for (int n = 0; n < SceneCount && Form->SceneIndex() != scene; ++n)
            Click(NextSceneArea);
        for (int n = 0; n < ObjectsInScene(scene) && Form->ObjectIndex() != object; ++n)
            Click(NextObjectArea);
        ASSERT_EQ(Form->SceneIndex(), scene);
        ASSERT_EQ(Form->ObjectIndex(), object);
    }
    void TakeScene() { Click(SceneCellArea); }
    const TPlacedObject& PlaceAt(TPoint at) {
        TakeObject();
        Move(at);
        Click(at);
        return Form->Document().Drawing.Objects->back();
    }
    // Surface point of a placed object's opaque pixel.
    TPoint OnObject(const TPlacedObject& o) {
        const TPoint p = OpaquePoint(o.Picture);
        return {o.Left + p.x, o.Top + p.y};
    }
};

} // namespace

TEST_F(CompositionTest, ThePressTableTakesTheFirstAreaWithStrictBounds) {
    // Each area's first and last pixels, and the pixels just outside it.
    const TRect cell = SceneCellArea, back = PreviousSceneArea, on = NextSceneArea,
                object = ObjectCellArea, objectBack = PreviousObjectArea, objectOn = NextObjectArea,
                style = StyleArea, trash = TrashArea;
    struct Case {
        TPoint at;
        TCarryKind kind;
        int scene, object;
        TPictureStyle style;
        int trash;
    } cases[] = {
        // the scene selector cell
        {{FirstX(cell) - 1, MiddleY(cell)}, ckNothing, 0, 0, psColour, 0},
        {{FirstX(cell), MiddleY(cell)}, ckScene, 0, 0, psColour, 0},
        {{LastX(cell), FirstY(cell)}, ckScene, 0, 0, psColour, 0},
        {{LastX(cell), LastY(cell) + 1}, ckNothing, 0, 0, psColour, 0},
        // the scene arrows
        {{FirstX(back) - 1, MiddleY(back)}, ckNothing, 0, 0, psColour, 0},
        {{FirstX(back), FirstY(back)}, ckNothing, 10, 0, psColour, 0},
        {{LastX(on), LastY(on)}, ckNothing, 1, 0, psColour, 0},
        {{LastX(on) + 1, MiddleY(on)}, ckNothing, 0, 0, psColour, 0},
        // the object selector cell
        {{FirstX(object) - 1, MiddleY(object)}, ckNothing, 0, 0, psColour, 0},
        {{FirstX(object), FirstY(object)}, ckObject, 0, 0, psColour, 0},
        {{LastX(object), LastY(object)}, ckObject, 0, 0, psColour, 0},
        {{LastX(object) + 1, MiddleY(object)}, ckNothing, 0, 0, psColour, 0},
        // the object arrows
        {{FirstX(objectBack), MiddleY(objectBack)}, ckNothing, 0, 11, psColour, 0},
        {{LastX(objectBack) + 1, MiddleY(objectBack)}, ckNothing, 0, 0, psColour, 0},
        {{LastX(objectOn), FirstY(objectOn)}, ckNothing, 0, 1, psColour, 0},
        {{LastX(objectOn), FirstY(objectOn) - 1}, ckNothing, 0, 0, psColour, 0},
        // the style button
        {{FirstX(style) - 1, MiddleY(style)}, ckNothing, 0, 0, psColour, 0},
        {{FirstX(style), FirstY(style)}, ckNothing, 0, 0, psLineArt, 0},
        {{LastX(style), LastY(style)}, ckNothing, 0, 0, psLineArt, 0},
        {{LastX(style) + 1, MiddleY(style)}, ckNothing, 0, 0, psColour, 0},
        // the trash
        {{FirstX(trash) - 1, MiddleY(trash)}, ckNothing, 0, 0, psColour, 0},
        {{FirstX(trash), FirstY(trash)}, ckNothing, 0, 0, psColour, 1},
        {{LastX(trash), LastY(trash)}, ckNothing, 0, 0, psColour, 1},
        {{LastX(trash) + 1, MiddleY(trash)}, ckNothing, 0, 0, psColour, 0},
    };
    // Each case in a new run that resumes nothing: nothing in hand, the first scene and object,
    // the colour look, no trash press.
    Folder.Settings("[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\nReprendre=0\r\n");
    for (const Case& c : cases) {
        Restart();
        Press(c.at);
        const std::string at = std::to_string(c.at.x) + "," + std::to_string(c.at.y);
        EXPECT_EQ(Form->State().Hand.Carried(), c.kind) << at;
        EXPECT_EQ(Form->SceneIndex(), c.scene) << at;
        EXPECT_EQ(Form->ObjectIndex(), c.object) << at;
        EXPECT_EQ(Form->PictureStyle(), c.style) << at;
        EXPECT_EQ(Form->State().TrashClicks, c.trash) << at;
    }
}

TEST_F(CompositionTest, AnObjectIsPlacedCentredOnTheReleaseOnTopOfTheOthers) {
    // The second object lands over the first, a little up and to the right of it.
    const TPoint first = DrawingMiddle(), at{first.x + 20, first.y - 20};
    PlaceAt(first);
    Click(NextObjectArea); // next object
    Click(NextObjectArea);
    TakeObject();
    EXPECT_TRUE(Form->Carrying());
    Move(at);
    const Bitmap file = LoadBmp(ScenePath(1, "P3_clr.bmp"));
    const int left = at.x - file.Width() / 2, top = at.y - file.Height() / 2;
    // The carried picture follows the pointer, centred, its background left out.
    const TPoint p = OpaquePoint(file);
    EXPECT_EQ(At(left + p.x, top + p.y), file.Pixel(p.x, p.y));
    EXPECT_TRUE(Form->Document().Drawing.Objects->size() == 1) << "placed only at the release";

    Press(at); // with something in hand a press in the drawing area does nothing
    EXPECT_EQ(Form->State().Hand.Selected(), -1);
    Release(at);
    ASSERT_EQ(Form->Document().Drawing.Objects->size(), 2u);
    const TPlacedObject& o = Form->Document().Drawing.Objects->back();
    EXPECT_EQ(o.ObjectIndex, 2);
    EXPECT_EQ(o.SceneIndex, 0);
    EXPECT_EQ(o.PictureStyle, 1);
    EXPECT_EQ(o.Left, left);
    EXPECT_EQ(o.Top, top);
    EXPECT_EQ(o.Width, file.Width());
    EXPECT_EQ(o.Height, file.Height());
    EXPECT_TRUE(o.Picture.SamePixels(file));
    EXPECT_TRUE(o.Outline.SamePixels(LoadBmp(ScenePath(1, "P3_bin.bmp"))));
    EXPECT_TRUE(o.Outline.Transparent);
    EXPECT_TRUE(o.Fills.empty());
    EXPECT_EQ(o.GrabX, 0);
    EXPECT_EQ(o.Mirrored, 0);
    EXPECT_EQ(Form->State().Hand.Carried(), ckNothing);
    EXPECT_TRUE(Form->Document().Undo.Available());
    // On top: where both are opaque the newer one is hit and shown.
    const TPlacedObject& under = Form->Document().Drawing.Objects->front();
    int overlap = 0;
    for (int y = 0; y < o.Height; ++y)
        for (int x = 0; x < o.Width; ++x) {
            const int ux = o.Left + x - under.Left, uy = o.Top + y - under.Top;
            if (file.Pixel(x, y) == Key || !under.Picture.InBounds(ux, uy) ||
                under.Picture.Pixel(ux, uy) == Key)
                continue;
            ++overlap;
            ASSERT_EQ(ObjectAt(Form->Document().Drawing, o.Left + x, o.Top + y), 1);
            ASSERT_EQ(At(o.Left + x, o.Top + y), file.Pixel(x, y));
        }
    EXPECT_GT(overlap, 100);

    // Undo takes the new object away, and only it.
    Click(UndoArea);
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
}

TEST_F(CompositionTest, TheOutlineInHandLeavesOutThePicturesCornerColour) {
    PrivateScene(1);
    Bitmap outline = LoadBmp(ScenePath(1, "P1_bin.bmp"));
    outline.SetPixel(0, 0, clWhite);
    outline.SaveToFile(ScenePath(1, "P1_bin.bmp"));
    TakeObject();
    EXPECT_TRUE(Form->State().HandPicture.Transparent);
    EXPECT_EQ(Form->State().HandPicture.TransparentColor(), Key);
    EXPECT_TRUE(Form->State().HandOutline.Transparent);
    EXPECT_EQ(Form->State().HandOutline.TransparentColor(), Key);

    // In the line-art look both hand pictures are the line art.
    Click(StyleArea);
    TakeObject();
    EXPECT_TRUE(Form->State().HandPicture.SamePixels(Form->State().HandOutline));
    EXPECT_EQ(Form->State().HandPicture.Pixel(0, 0), clWhite);
}

TEST_F(CompositionTest, ObjectsNearTheEdgeStayWherePlacedAndTheAreaEndsAt640By480) {
    struct Case {
        int x, y;
        bool placed;
    } cases[] = {{639, 479, true}, {640, 200, false}, {300, 480, false}, {0, 0, true}};
    for (const Case& c : cases) {
        const size_t before = Form->Document().Drawing.Objects->size();
        TakeObject();
        Release(c.x, c.y);
        EXPECT_EQ(Form->Document().Drawing.Objects->size(), before + (c.placed ? 1 : 0))
            << c.x << "," << c.y;
        EXPECT_EQ(Form->Carrying(), !c.placed) << c.x << "," << c.y;
    }
    const TPlacedObject& corner = Form->Document().Drawing.Objects->at(0);
    EXPECT_GT(corner.Left + corner.Width, 640);
    EXPECT_EQ(corner.Left, 639 - corner.Width / 2);
    EXPECT_LT(Form->Document().Drawing.Objects->at(1).Left, 0);
}

TEST_F(CompositionTest, ASceneFromTheSelectorReplacesTheCanvasAndKeepsEveryObject) {
    struct Case {
        bool lineArt;
        const char* file;
    } cases[] = {{false, "S_clr.bmp"}, {true, "S_bin.bmp"}};
    for (const Case& c : cases) {
        if (c.lineArt) Click(StyleArea);
        LoadChanged([&](TDrawing& d) {
            d.Canvas->Fill(0x00FF00);
        }); // a canvas fill, lost with the old background
        PlaceAt(InQuarter(TQuarter::TopLeft));
        const size_t objects = Form->Document().Drawing.Objects->size();
        const int left = Form->Document().Drawing.Objects->front().Left;
        Click(NextSceneArea); // next scene: scene 2
        TakeScene();
        EXPECT_EQ(Form->State().Hand.Carried(), ckScene);
        const Bitmap before = Form->Surface().Surface();
        Move(DrawingMiddle());
        EXPECT_TRUE(Form->Surface().Surface().SamePixels(before)) << "a scene does not follow";
        Click(DrawingMiddle());
        EXPECT_EQ(Form->Document().Drawing.SceneIndex, 1);
        EXPECT_EQ(Form->Document().Drawing.PictureStyle, c.lineArt ? 2 : 1);
        EXPECT_TRUE(Form->Document().Drawing.Canvas->SamePixels(LoadBmp(ScenePath(2, c.file))))
            << c.file;
        EXPECT_EQ(Form->Document().Drawing.Objects->size(), objects);
        EXPECT_EQ(Form->Document().Drawing.Objects->front().Left, left);
        EXPECT_EQ(Form->State().Hand.Carried(), ckNothing);
        EXPECT_TRUE(Form->Document().Undo.Available());
        Click(UndoArea); // undo: the green canvas comes back, the objects stay
        EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(5, 5), 0x00FF00u);
        EXPECT_EQ(Form->Document().Drawing.Objects->size(), objects);
        Click(PreviousSceneArea); // back to scene 1
    }
}

TEST_F(CompositionTest, ASceneInHandIsGoneOnceThrownAwayOrDroppedByTheObjectArrows) {
    const TPlacedObject& o = PlaceAt(DrawingMiddle());
    // Released on the trash, or the next-object arrow pressed.
    for (const TRect& dropAt : {TrashArea, NextObjectArea}) {
        TakeScene();
        Click(dropAt);
        EXPECT_FALSE(Form->Carrying()) << MiddleX(dropAt);
        // Moving the object ends with a left release in the drawing area: no scene is set.
        const TPoint p = OnObject(o);
        Press(p.x, p.y);
        Move(p.x + 20, p.y + 10);
        Release(p.x + 20, p.y + 10);
        EXPECT_EQ(Form->State().Hand.Selected(), -1);
        EXPECT_EQ(Form->Document().Drawing.SceneIndex, -1) << MiddleX(dropAt);
        EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(5, 5), clWhite);
    }
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
}

TEST_F(CompositionTest, TwoTrashPressesClearTheDrawingAndUndoBringsItBack) {
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(0x00FF00); });
    PlaceAt(DrawingMiddle());
    ASSERT_TRUE(Form->Document().Undo.Available());
    EXPECT_EQ(TrashShown(*Form), 0);

    Press(TrashArea);
    EXPECT_EQ(Form->State().TrashClicks, 1);
    EXPECT_EQ(TrashShown(*Form), 1);
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    Release(TrashArea);
    Press(TrashArea);
    EXPECT_EQ(Form->State().TrashClicks, 0);
    EXPECT_TRUE(Form->Document().Drawing.Objects->empty());
    EXPECT_EQ(Form->Document().Drawing.SceneIndex, -1);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(5, 5), clWhite);
    EXPECT_TRUE(Form->Document().Undo.Available());
    EXPECT_EQ(TrashShown(*Form), 0);
    Release(TrashArea);
    // Clearing what is already blank takes no snapshot: the drawing is still one undo away.
    Click(TrashArea);
    Click(TrashArea);
    Click(UndoArea);
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(5, 5), 0x00FF00u);
    Click(UndoArea); // the one level was spent
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    Click(TrashArea);
    Click(TrashArea);
    EXPECT_TRUE(Form->Document().Drawing.Objects->empty());

    // Any other press in between disarms it: the next one only arms again.
    PlaceAt(DrawingMiddle());
    Press(TrashArea);
    Click(StyleArea); // style button
    Press(TrashArea);
    EXPECT_EQ(Form->State().TrashClicks, 1);
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
}

TEST_F(CompositionTest, APickedUpObjectShowsTheTrashArmedOverItAndIsDeletedThere) {
    PlaceAt(InQuarter(TQuarter::TopLeft));
    const int keepLeft = PlaceAt(InQuarter(TQuarter::BottomRight)).Left;
    const TPlacedObject& o = Form->Document().Drawing.Objects->front();
    const int height = o.Height;
    const TPoint p = OnObject(o);
    ASSERT_FALSE(SnapshotOfNow());
    Press(p.x, p.y);
    ASSERT_EQ(Form->State().Hand.Selected(), 0);
    EXPECT_TRUE(SnapshotOfNow()); // the snapshot taken at the pick-up
    EXPECT_EQ(o.GrabX, p.x - o.Left);
    EXPECT_EQ(o.GrabY, p.y - o.Top);

    Move(TrashArea);
    EXPECT_EQ(o.Left, MiddleX(TrashArea) - o.GrabX);
    EXPECT_EQ(o.Top, MiddleY(TrashArea) - o.GrabY);
    EXPECT_EQ(Form->State().TrashClicks, 1);
    EXPECT_EQ(TrashShown(*Form, &o), 1);         // where the object above is see-through
    Move(DrawingArea.Right, MiddleY(TrashArea)); // off the trash again
    EXPECT_EQ(Form->State().TrashClicks, 0);
    EXPECT_EQ(TrashShown(*Form, &o), 0);
    Move(TrashArea);
    Press(TrashArea); // a press on the trash does nothing while an object is picked up
    EXPECT_EQ(Form->State().TrashClicks, 1);
    EXPECT_EQ(Form->State().Hand.Selected(), 0);

    Release(TrashArea);
    ASSERT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    EXPECT_EQ(Form->Document().Drawing.Objects->front().Left, keepLeft); // the one above moved down
    EXPECT_EQ(Form->State().Hand.Selected(), -1);
    EXPECT_EQ(Form->State().TrashClicks, 0);
    Click(UndoArea); // undo: back where it was released, over the trash, brought into view
    ASSERT_EQ(Form->Document().Drawing.Objects->size(), 2u);
    EXPECT_EQ(Form->Document().Drawing.Objects->front().Top, 240 - height / 2);
}

TEST_F(CompositionTest, AMoveThatLeavesTheDraggedObjectWhereItIsDrawsNothing) {
    const TPlacedObject& o = PlaceAt(InQuarter(TQuarter::TopLeft));
    const TPoint p = OnObject(o);
    Press(p.x, p.y);
    ASSERT_EQ(Form->State().Hand.Selected(), 0);
    Move(p.x + 5, p.y + 3);
    const std::uint64_t drawn = Form->Surface().Changes();
    Move(p.x + 5, p.y + 3); // a second report on the same surface pixel
    EXPECT_EQ(Form->Surface().Changes(), drawn);
    Move(p.x + 6, p.y + 3);
    EXPECT_GT(Form->Surface().Changes(), drawn);
    EXPECT_EQ(o.Left, p.x + 6 - o.GrabX);
}

TEST_F(CompositionTest, RightPressesNeverPickUpAndMiddlePressesKeepTheLastOffsets) {
    const TPlacedObject& o = PlaceAt(DrawingMiddle());
    const TPoint p = OnObject(o);
    // The newest snapshot is the one before the place: a snapshot taken would hold the object.
    const std::vector<std::uint8_t> beforePlace = Form->Document().Undo.Newest().Text;

    Press(p.x, p.y, Right);
    EXPECT_EQ(Form->State().Hand.Selected(), -1);
    Release(p.x, p.y, Right);

    Press(p.x, p.y, Middle); // picked up with no snapshot and offsets (0, 0)
    EXPECT_EQ(Form->State().Hand.Selected(), 0);
    EXPECT_EQ(Form->Document().Undo.Newest().Text, beforePlace);
    const TPoint away = InQuarter(TQuarter::TopLeft);
    Move(away);
    EXPECT_EQ(o.Left, away.x);
    EXPECT_EQ(o.Top, away.y);
    Release(away, Middle); // only a left release puts it down here...
    EXPECT_EQ(Form->State().Hand.Selected(), 0);
    Press(away, Right); // ...or any press in the drawing area
    EXPECT_EQ(Form->State().Hand.Selected(), -1);

    const TPoint q = OnObject(o);
    Press(q.x, q.y); // left: snapshot and offsets
    EXPECT_TRUE(SnapshotOfNow());
    const std::vector<std::uint8_t> leftPickUp = Form->Document().Undo.Newest().Text;
    Move(q.x + 1, q.y); // one pixel on, so that a snapshot of the next pick-up would differ
    Release(q.x + 1, q.y);
    Press(q.x + 1, q.y, Middle);
    Move(q.x + 31, q.y + 40);
    EXPECT_EQ(o.Left, away.x + 31);
    EXPECT_EQ(o.Top, away.y + 40);
    EXPECT_EQ(Form->Document().Undo.Newest().Text, leftPickUp);
    Release(q.x + 31, q.y + 40);
    EXPECT_EQ(Form->State().Hand.Selected(), -1);

    // Nothing there: nothing picked up, the screen is redrawn all the same.
    Press(InQuarter(TQuarter::BottomRight));
    EXPECT_EQ(Form->State().Hand.Selected(), -1);
}

TEST_F(CompositionTest, WhilePickedUpOnlyTheObjectControlsAnswer) {
    const TPlacedObject& o = PlaceAt(DrawingMiddle());
    const TPoint p = OnObject(o);
    Press(p.x, p.y);
    ASSERT_EQ(Form->State().Hand.Selected(), 0);
    for (const TRect& a : {SceneCellArea, PreviousSceneArea, NextSceneArea, SaveArea}) {
        Press(a);
        const int x = MiddleX(a);
        EXPECT_FALSE(Form->Carrying()) << x;
        EXPECT_EQ(Form->SceneIndex(), 0) << x;
        EXPECT_EQ(Form->Mode(), smCompose) << x; // the save button does nothing either
    }
    Press(NextObjectArea);
    EXPECT_EQ(Form->ObjectIndex(), 1);
    EXPECT_EQ(Form->State().Hand.Selected(), 0);
    Release(ColouringArea); // not on the colouring button while something is picked up
    EXPECT_EQ(Form->Mode(), smCompose);
    Press(ObjectCellArea); // the object cell puts it down and takes an object in hand
    EXPECT_EQ(Form->State().Hand.Selected(), -1);
    EXPECT_TRUE(Form->Carrying());
}

TEST_F(CompositionTest, TheSelectorsWrapAround) {
    const TRect& sceneBack = PreviousSceneArea;
    const TRect& sceneOn = NextSceneArea;
    const TRect& objectBack = PreviousObjectArea;
    const TRect& objectOn = NextObjectArea;
    struct Case {
        const TRect& arrow; // the arrow pressed
        int scene;          // scene index shown before
        int object;         // object index shown before
        int sceneAfter, objectAfter;
    } cases[] = {
        {sceneBack, 0, 4, 10, 0},    // previous scene from the first: the last, first object
        {objectBack, 10, 0, 10, 35}, // previous object in the eleventh scene
        {objectOn, 10, 35, 10, 0},   {sceneOn, 10, 7, 0, 0}, // next scene from the last
        {objectBack, 0, 0, 0, 11},   {objectOn, 3, 11, 3, 0}, {sceneBack, 4, 3, 3, 0},
    };
    for (const Case& c : cases) {
        ShowByArrows(c.scene, c.object);
        Click(c.arrow);
        const int x = MiddleX(c.arrow);
        EXPECT_EQ(Form->SceneIndex(), c.sceneAfter) << x << " from " << c.scene;
        EXPECT_EQ(Form->ObjectIndex(), c.objectAfter) << x << " from " << c.scene;
    }
    ShowByArrows(0, 0);
    Click(PreviousSceneArea);
    EXPECT_EQ(Form->ObjectLibrary(psColour).Count(), 36); // the eleventh scene's objects are shown
}

TEST_F(CompositionTest, CarriedPictureFollowsCentredAndHandsItsCornerToTheTooltipStep) {
    TakeObject();
    const int w = Form->State().HandPicture.Width(), h = Form->State().HandPicture.Height();
    const TPoint at = DrawingMiddle();
    const int x = at.x - w / 2, y = at.y - h / 2; // the corner of the picture centred there
    Move(at);
    const TPoint p = OpaquePoint(Form->State().HandPicture);
    EXPECT_EQ(At(x + p.x, y + p.y), Form->State().HandPicture.Pixel(p.x, p.y));
    EXPECT_EQ(At(x, y), clWhite); // the corner is left out

    // With tooltips on the tooltip step draws it, from the corner of the picture centred on the
    // pointer.
    Form->FormKeyUp(VK_F1);
    ASSERT_TRUE(Form->State().TooltipsOn);
    const TPoint next = InQuarter(TQuarter::TopLeft);
    Move(next);
    const int x2 = next.x - w / 2, y2 = next.y - h / 2;
    EXPECT_EQ(At(x2 + p.x, y2 + p.y), Form->State().HandPicture.Pixel(p.x, p.y));
}

// The carried object's picture was drawn at the pointer; taking the scene instead must not
// leave it there, as if placed.
TEST_F(CompositionTest, TakingTheSceneWithAnObjectInHandLeavesNoPictureOfIt) {
    TakeObject();
    const int w = Form->State().HandPicture.Width(), h = Form->State().HandPicture.Height();
    const TPoint p = OpaquePoint(Form->State().HandPicture);
    const TPoint at = DrawingMiddle();
    const int x = at.x - w / 2 + p.x, y = at.y - h / 2 + p.y;
    const TColor before = At(x, y);
    Move(at);
    ASSERT_NE(At(x, y), before); // the object in hand is shown there
    Press(SceneCellArea);
    EXPECT_EQ(Form->State().Hand.Carried(), ckScene);
    EXPECT_EQ(At(x, y), before);
    EXPECT_TRUE(Form->Document().Drawing.Objects->empty());
}

TEST_F(CompositionTest, TheStyleButtonReloadsTheObjectInHandAndTheSceneArrowsDropIt) {
    TakeObject();
    Press(StyleArea); // line art
    EXPECT_EQ(Form->PictureStyle(), psLineArt);
    EXPECT_TRUE(Form->Carrying());
    const Bitmap line = LoadBmp(ScenePath(1, "P1_bin.bmp"));
    EXPECT_TRUE(Form->State().HandPicture.SamePixels(line));
    // Shown at once in its new look, centred on the pointer.
    const int left = MiddleX(StyleArea) - line.Width() / 2,
              top = MiddleY(StyleArea) - line.Height() / 2;
    int wrong = 0;
    for (int y = 0; y < line.Height(); ++y)
        for (int x = 0; x < line.Width(); ++x)
            if (line.Pixel(x, y) != Key && top + y < 600)
                wrong += At(left + x, top + y) != line.Pixel(x, y);
    EXPECT_EQ(wrong, 0);
    Release(StyleArea);
    Click(DrawingMiddle());
    ASSERT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    EXPECT_EQ(Form->Document().Drawing.Objects->back().PictureStyle, 2);
    EXPECT_TRUE(
        Form->Document().Drawing.Objects->back().Picture.SamePixels(line)); // what was in hand

    for (const TRect& arrow : {NextSceneArea, PreviousSceneArea}) {
        TakeObject();
        Click(arrow);
        EXPECT_FALSE(Form->Carrying()) << MiddleX(arrow);
        Click(DrawingMiddle());
        EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u) << MiddleX(arrow);
    }
}

TEST_F(CompositionTest, TheColouringButtonTakesWhatIsInHandAlong) {
    TakeObject();
    // Just outside the button's area, and its first pixel.
    const TRect b = ColouringArea;
    struct Case {
        TPoint at;
        TScreenMode mode;
    } cases[] = {{{FirstX(b) - 1, MiddleY(b)}, smCompose},
                 {{MiddleX(b), FirstY(b) - 1}, smCompose},
                 {{MiddleX(b), LastY(b) + 1}, smCompose},
                 {{FirstX(b), FirstY(b)}, smColour}};
    for (const Case& c : cases) {
        Show(smCompose);
        Release(c.at);
        EXPECT_EQ(Form->Mode(), c.mode) << c.at.x << "," << c.at.y;
    }
    // Colouring screen: a fill with no colour chosen does nothing.
    Release(DrawingMiddle(), Right);
    Release(SceneButtonArea); // "Scene"
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_TRUE(Form->Carrying());
    Release(DrawingMiddle(), Right); // only the left button releases on this screen
    EXPECT_TRUE(Form->Document().Drawing.Objects->empty());
    Release(DrawingMiddle());
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
}

TEST_F(CompositionTest, AMissingObjectPictureIsReportedAndTheHandKeepsItsFormerPictures) {
    PrivateScene(1);
    Click(NextObjectArea); // object 2
    TakeObject();
    const Bitmap second = Form->State().HandPicture;
    fs::remove(ScenePath(1, "P1_clr.bmp"));
    Click(PreviousObjectArea); // object 1
    Guarded([&] { Press(ObjectCellArea); });
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0], "Impossible d'ouvrir le fichier " + ScenePath(1, "P1_clr.bmp"));
    EXPECT_EQ(Form->State().Hand.Carried(), ckObject);
    EXPECT_TRUE(Form->State().HandPicture.SamePixels(second));

    // The program goes on: another object is taken and placed.
    Click(NextObjectArea);
    Guarded([&] { TakeObject(); });
    Guarded([&] { Click(DrawingMiddle()); });
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    ASSERT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    EXPECT_EQ(Form->Document().Drawing.Objects->back().ObjectIndex, 1);
}

TEST_F(CompositionTest, AMissingLineArtDropsTheObjectInHandAtTheStyleSwitch) {
    PrivateScene(1);
    TakeObject();
    fs::remove(ScenePath(1, "P1_bin.bmp"));
    Guarded([&] { Press(StyleArea); });
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Form->PictureStyle(), psLineArt);
    EXPECT_FALSE(Form->Carrying()); // nothing half-loaded can be placed
    Guarded([&] { Click(DrawingMiddle()); });
    EXPECT_TRUE(Form->Document().Drawing.Objects->empty());
    Guarded([&] { Click(StyleArea); });
    EXPECT_EQ(Form->PictureStyle(), psColour);
    EXPECT_EQ(Boxes.Messages.size(), 1u);
}

TEST_F(CompositionTest, AMissingScenePictureStopsTheSceneAfterItsSnapshot) {
    PrivateScene(1);
    fs::remove(ScenePath(1, "S_clr.bmp"));
    PlaceAt(DrawingMiddle());
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(0x00FF00); });
    const std::vector<std::uint8_t> beforeScene = DrawingText();
    ASSERT_NE(Form->Document().Undo.Newest().Text, beforeScene);
    TakeScene();
    Guarded([&] { Click(InQuarter(TQuarter::TopLeft)); });
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0], "Impossible d'ouvrir le fichier " + ScenePath(1, "S_clr.bmp"));
    EXPECT_EQ(Form->Document().Undo.Newest().Text, beforeScene);
    EXPECT_EQ(Form->Document().Drawing.SceneIndex, 0);
    EXPECT_EQ(Form->Document().Drawing.PictureStyle, 1);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(5, 5), 0x00FF00u);
    EXPECT_EQ(Form->State().Hand.Carried(), ckUnusableScene);

    // What stays in hand is no object: a release in the drawing area places nothing, and
    // the trash throws it away.
    Guarded([&] { Click(InQuarter(TQuarter::TopLeft)); });
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    Guarded([&] { Release(TrashArea); });
    EXPECT_FALSE(Form->Carrying());
    // The line-art scene is there: it is set.
    Guarded([&] {
        Click(StyleArea);
        TakeScene();
        Click(InQuarter(TQuarter::TopLeft));
    });
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_TRUE(Form->Document().Drawing.Canvas->SamePixels(LoadBmp(ScenePath(1, "S_bin.bmp"))));
}

TEST_F(CompositionTest, AMissingObjectLibraryStopsTheSceneArrowWithTheHandEmpty) {
    PrivateScene(2);
    fs::remove(ScenePath(2, "thObjCol.dxg"));
    Click(NextObjectArea);
    TakeObject();
    Guarded([&] { Press(NextSceneArea); });
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Form->SceneIndex(), 1);
    EXPECT_EQ(Form->ObjectIndex(), 1);
    EXPECT_FALSE(Form->Carrying());
    Guarded([&] { Click(NextSceneArea); }); // on to scene 3, which is whole
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Form->SceneIndex(), 2);
    EXPECT_EQ(Form->ObjectIndex(), 0);
}

// A drawing with as many objects as a drawing file may hold takes no other: the object stays
// in hand, with a box, until one is thrown away.
TEST_F(CompositionTest, AFullDrawingKeepsTheObjectInHandUntilOneIsThrownAway) {
    TPlacedObject tiny = PlaceAt(DrawingMiddle());
    tiny.Picture = Bitmap(1, 1);
    tiny.Outline = Bitmap(1, 1);
    tiny.Width = tiny.Height = 1;
    tiny.Left = tiny.Top = 0;
    LoadChanged([&](TDrawing& d) { d.Objects->resize(MaxObjectsPerDrawing, tiny); });
    TakeObject();
    Move(DrawingMiddle());
    Guarded([&] { Release(DrawingMiddle()); });
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_NE(Boxes.Messages[0].find(std::to_string(MaxObjectsPerDrawing)), std::string::npos);
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), static_cast<size_t>(MaxObjectsPerDrawing));
    EXPECT_TRUE(Form->Carrying());

    LoadChanged([](TDrawing& d) { d.Objects->pop_back(); }); // one less, the object still in hand
    ASSERT_TRUE(Form->Carrying());
    Guarded([&] { Release(DrawingMiddle()); });
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), static_cast<size_t>(MaxObjectsPerDrawing));
    EXPECT_FALSE(Form->Carrying());
}

TEST_F(CompositionTest, WithSeveralLevelsAPickUpThatMovesNothingSpendsNone) {
    Folder.Settings("[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\nAnnulations=5\r\n");
    Restart();
    PlaceAt(InQuarter(TQuarter::TopLeft));
    const TPlacedObject& o = PlaceAt(InQuarter(TQuarter::BottomRight));
    ASSERT_EQ(Form->Document().Undo.Count(), 2);
    const int left = o.Left, top = o.Top;
    const TPoint p = OnObject(o);
    Click(p.x, p.y); // taken and put down where it was
    EXPECT_EQ(Form->Document().Undo.Count(), 2);
    Press(p.x, p.y); // moved away and back
    Move(p.x + 40, p.y);
    Move(p.x, p.y);
    Release(p.x, p.y);
    EXPECT_EQ(Form->Document().Undo.Count(), 2);
    Press(p.x, p.y);                            // put down by the next press, still where it was
    Release(GapX(DrawingArea, AboutArea), p.y); // beside the drawing, where nothing answers
    Press(p.x, p.y);
    EXPECT_EQ(Form->State().Hand.Selected(), -1);
    EXPECT_EQ(Form->Document().Undo.Count(), 2);
    Release(p.x, p.y);

    Press(p.x, p.y); // a real move: one level
    Move(p.x - 50, p.y - 30);
    Release(p.x - 50, p.y - 30);
    EXPECT_EQ(Form->Document().Undo.Count(), 3);
    Click(UndoArea);
    EXPECT_EQ(Form->Document().Drawing.Objects->back().Left, left);
    EXPECT_EQ(Form->Document().Drawing.Objects->back().Top, top);
    Click(UndoArea);
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    Click(UndoArea);
    EXPECT_TRUE(Form->Document().Drawing.Objects->empty());
    EXPECT_FALSE(Form->Document().Undo.Available());
}

TEST_F(CompositionTest, WithOneLevelAPickUpStillTakesItsSnapshot) {
    // The single undo keeps its rule: the pick-up takes the snapshot, moved or not.
    PlaceAt(InQuarter(TQuarter::TopLeft));
    const TPlacedObject& o = Form->Document().Drawing.Objects->back();
    const TPoint p = OnObject(o);
    Click(p.x, p.y);
    ASSERT_TRUE(Form->Document().Undo.Available());
    Click(UndoArea);
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u)
        << "the pick-up was taken back, not the place";
}
