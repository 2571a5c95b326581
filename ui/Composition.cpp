// The composition screen: taking scenes and objects from the selectors, placing, moving and
// throwing objects away, and clearing the drawing with two presses on the trash.
//
// Every control is a fixed rectangle of the screens' geometry (ui/ScreenGeometry.h).
#include "ui/Scenes.h"

#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/Error.h"
#include "ui/SoundCues.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mz {

namespace {

// Both selectors go round by this one rule: `step` from `index`, past the last of `count`
// back to the first, before the first on to the last.
constexpr int SelectorStep(int index, int step, int count) {
    return ((index + step) % count + count) % count;
}

bool InDrawingArea(int x, int y) {
    return DrawingHitArea.Contains(x, y);
}
bool OnTrash(const TfrmScenes& f, int x, int y) {
    return f.Buttons().Trash.Contains(x, y);
}
bool OnColouringButton(const TfrmScenes& f, int x, int y) {
    return f.Buttons().Colouring.Contains(x, y);
}

} // namespace

TPlacedObject& TfrmScenes::SelectedPlaced() {
    return (*Doc.Drawing.Objects)[static_cast<size_t>(Screen.Hand.Selected())];
}

// The object in hand, centred on the pointer, over a fresh screen.
void TfrmScenes::DrawCarried(int x, int y) {
    RedrawScreen(false);
    MainDraw.Draw(x - Screen.HandPicture.Width() / 2, y - Screen.HandPicture.Height() / 2,
                  Screen.HandPicture);
    MainDraw.Flip();
}

void TfrmScenes::PickUpAt(TMouseButton button, int x, int y) {
    if (Carrying()) return; // what is in hand is dropped at the release
    // A press while an object is picked up puts it down where it is and picks up nothing.
    const bool puttingDown = Screen.Hand.Selected() != -1;
    if (puttingDown)
        PutDownSelected();
    else
        Screen.Hand.Select(ObjectAt(Doc.Drawing, x, y));
    if (Screen.Hand.Selected() != -1) {
        switch (button) {
        case TMouseButton::mbLeft:
            TakeUndoSnapshot();
            SelectedPlaced().GrabX = x - SelectedPlaced().Left;
            SelectedPlaced().GrabY = y - SelectedPlaced().Top;
            break;
        case TMouseButton::mbRight:
            Screen.Hand.Deselect();
            break;
        case TMouseButton::mbMiddle:
            // Picked up as it is: no snapshot, and the offsets of its last left-button pick-up.
            break;
        }
    }
    RedrawScreen(true);
    PlayEffect(puttingDown                    ? TSoundEffect::sePlace
               : Screen.Hand.Selected() != -1 ? TSoundEffect::sePickUp
                                              : TSoundEffect::seNothing);
}

// An object in hand takes the new look at once, so that what the child carries is what gets
// placed (the placed object records the look shown at the release). The hand is emptied while
// its pictures are read: when one is missing, nothing half-loaded stays in hand.
void TfrmScenes::SwitchStyle(int x, int y) {
    FPictureStyle = FPictureStyle == psColour ? psLineArt : psColour;
    Screen.TrashClicks = 0;
    const bool objectInHand = Screen.Hand.Carried() == ckObject;
    if (objectInHand) {
        Screen.Hand.DropCarried();
        LoadHandPictures();
        Screen.Hand.Carry(ckObject);
    }
    if (objectInHand && !Screen.TooltipsOn)
        DrawCarried(x, y); // where the next move would show it
    else
        RedrawScreen(true);
}

namespace {
// The scene picture becomes the canvas. The canvas is taken as the 640x480 rectangle by the
// snapshot, the compositor and the thumbnails, so a picture of another size is refused and
// the canvas keeps its pixels.
void LoadSceneIntoCanvas(Bitmap& canvas, const std::string& path) {
    Bitmap picture;
    picture.LoadFromFile(path);
    if (picture.Width() != DrawingWidth || picture.Height() != DrawingHeight)
        Fail(MsgDamagedFile(path, "image de " + std::to_string(picture.Width()) + "x" +
                                      std::to_string(picture.Height()) +
                                      " pixels au lieu de 640x480"));
    canvas = std::move(picture);
}
} // namespace

void TfrmScenes::SetCarriedScene() {
    TakeUndoSnapshot();
    Screen.Hand.Carry(ckUnusableScene); // until its picture is in the canvas
    Doc.Drawing.SceneIndex = FSceneIndex;
    Doc.Drawing.PictureStyle = StoredStyle(FPictureStyle);
    // The canvas fills go with the old background; placed objects keep theirs.
    LoadSceneIntoCanvas(*Doc.Drawing.Canvas, ScenePicturePath(FAppDir, FSceneIndex, FPictureStyle));
    RedrawScreen(true);
    Screen.Hand.DropCarried();
    CueSceneSet(FSceneIndex);
}

void TfrmScenes::PlaceCarriedObject(int x, int y) {
    // A drawing the program could not read back is never made: the object stays in hand.
    if (!HasRoomForObject(Doc.Drawing)) Fail(MsgDrawingFull(MaxObjectsPerDrawing));
    TakeUndoSnapshot();
    TPlacedObject object;
    // What the selectors show at the release.
    object.ObjectIndex = FObjectIndex;
    object.SceneIndex = FSceneIndex;
    object.PictureStyle = StoredStyle(FPictureStyle);
    object.Left = x - Screen.HandPicture.Width() / 2;
    object.Top = y - Screen.HandPicture.Height() / 2;
    object.Width = Screen.HandPicture.Width();
    object.Height = Screen.HandPicture.Height();
    object.Picture.Assign(Screen.HandPicture);
    object.Outline.Assign(Screen.HandOutline);
    Doc.Drawing.Objects->push_back(std::move(object)); // the topmost object
    RedrawScreen(true);
    Screen.Hand.DropCarried();
    CueObjectPlaced(FSceneIndex, FObjectIndex);
}

namespace {
// What a new drawing is: no scene, no object, a white canvas.
bool IsBlank(const TDrawing& d) {
    static const std::vector<std::uint8_t> blankText = DrawingFileBytes(NewBlankDrawing());
    return DrawingFileBytes(d) == blankText && d.Canvas && d.Canvas->SamePixels(BlankCanvas());
}
} // namespace

void TfrmScenes::DeleteSelected() {
    TakeUndoSnapshot();
    std::vector<TPlacedObject>& objects = *Doc.Drawing.Objects;
    const auto at = objects.begin() + Screen.Hand.Selected();
    FreeFillList(&at->Fills);
    objects.erase(at); // the objects above it move down one place
    Screen.Hand.Deselect();
    Screen.TrashClicks = 0;
    RedrawScreen(true);
    PlayEffect(TSoundEffect::seTrashEmptied);
}

void TfrmScenes::TrashClick() {
    Screen.TrashClicks = Screen.TrashClicks + 1;
    if (!Screen.TrashArmed()) {
        // A clear is taken back like any change (a child's double-click on the trash must not
        // lose the drawing); clearing what is already blank takes no snapshot, so it spends no
        // undo.
        if (!IsBlank(Doc.Drawing)) TakeUndoSnapshot();
        ReplaceDrawing(NewBlankDrawing());
        FMode = smCompose; // from the colouring screen too: back to composing
    }
    RedrawScreen(true);
    if (Screen.TrashArmed())
        CueTrashArmed();
    else
        PlayEffect(TSoundEffect::seTrashEmptied);
}

// ---- selectors -----------------------------------------------------------------------------

// The scene arrows drop whatever is in hand, as the object arrows do: an object kept in hand
// across a change of scene would be placed under the new scene's number with the former
// scene's picture. The hand is emptied before the new scene's libraries are read, so a failed
// read cannot leave in hand an object of no scene shown.
void TfrmScenes::ShowNewScene() {
    Screen.Hand.DropCarried();
    LoadSceneObjects(FSceneIndex + 1);
    FObjectIndex = 0;
    RedrawScreen(true);
}

void TfrmScenes::ScnUpClick() {
    FSceneIndex = SelectorStep(FSceneIndex, +1, SceneCount);
    ShowNewScene();
}

void TfrmScenes::ScnDownClick() {
    FSceneIndex = SelectorStep(FSceneIndex, -1, SceneCount);
    ShowNewScene();
}

void TfrmScenes::ObjUpClick() {
    FObjectIndex = SelectorStep(FObjectIndex, -1, ObjectsInScene(FSceneIndex));
    Screen.Hand.DropCarried();
    RedrawScreen(true);
}

void TfrmScenes::ObjDownClick() {
    FObjectIndex = SelectorStep(FObjectIndex, +1, ObjectsInScene(FSceneIndex));
    Screen.Hand.DropCarried();
    RedrawScreen(true);
}

// ---- the object in hand --------------------------------------------------------------------

void TfrmScenes::LoadHandPictures() {
    Screen.HandPicture.LoadFromFile(
        ObjectPicturePath(FAppDir, FSceneIndex, FObjectIndex, FPictureStyle));
    Screen.HandOutline.LoadFromFile(
        ObjectPicturePath(FAppDir, FSceneIndex, FObjectIndex, psLineArt));
    // Both leave out the colour of the picture's own corner: it is the picture's background
    // that must not show, whatever the outline's corner holds.
    const TColor key = Screen.HandPicture.PixelOr(0, 0, clWhite);
    Screen.HandPicture.Transparent = true;
    Screen.HandPicture.SetTransparentColor(key);
    Screen.HandOutline.Transparent = true;
    Screen.HandOutline.SetTransparentColor(key);
}

// ---- press ---------------------------------------------------------------------------------

void TfrmScenes::ComposeMouseDown(TMouseButton button, int x, int y) {
    // The first area holding the point is the only one considered, even when its further
    // condition then stops the press.
    if (SceneCellArea.Contains(x, y)) {
        if (Screen.Hand.Selected() != -1) return;
        Screen.TrashClicks = 0;
        // An object in hand was drawn where the pointer last moved; the scene in hand does not
        // follow the pointer, so without a redraw that picture would stay on screen as if
        // placed. Taking a scene with nothing carried still redraws nothing.
        const bool objectShown = Screen.Hand.Carried() == ckObject;
        Screen.Hand.Carry(ckScene);
        if (objectShown) RedrawScreen(true);
        PlayEffect(TSoundEffect::sePickUp);
    } else if (PreviousSceneArea.Contains(x, y)) {
        if (Screen.Hand.Selected() != -1) return;
        Screen.TrashClicks = 0;
        ScnDownClick();
    } else if (NextSceneArea.Contains(x, y)) {
        if (Screen.Hand.Selected() != -1) return;
        Screen.TrashClicks = 0;
        ScnUpClick();
    } else if (ObjectCellArea.Contains(x, y)) {
        PutDownSelected();
        Screen.TrashClicks = 0;
        Screen.Hand.Carry(ckObject);
        LoadHandPictures(); // when it fails, the hand keeps the pictures it had
        PlayEffect(TSoundEffect::sePickUp);
    } else if (PreviousObjectArea.Contains(x, y)) {
        Screen.TrashClicks = 0;
        ObjUpClick();
    } else if (NextObjectArea.Contains(x, y)) {
        Screen.TrashClicks = 0;
        ObjDownClick();
    } else if (InDrawingArea(x, y)) {
        Screen.TrashClicks = 0;
        PickUpAt(button, x, y);
    } else if (Buttons().Style.Contains(x, y)) {
        SwitchStyle(x, y);
    } else if (OnTrash(*this, x, y)) {
        if (Screen.Hand.Selected() != -1) return;
        TrashClick();
    }
}

// ---- move ----------------------------------------------------------------------------------

void TfrmScenes::ComposeMouseMove(int x, int y) {
    if (Carrying()) {
        if (Screen.Hand.Carried() != ckObject)
            return;                                // a scene in hand does not follow the pointer
        if (!Screen.TooltipsOn) DrawCarried(x, y); // with tooltips on, the tooltip step does
    } else if (Screen.Hand.Selected() != -1) {
        // On a large screen several reports fall on one surface pixel: nothing moved.
        if (SelectedPlaced().Left == x - SelectedPlaced().GrabX &&
            SelectedPlaced().Top == y - SelectedPlaced().GrabY)
            return;
        SelectedPlaced().Left = x - SelectedPlaced().GrabX;
        SelectedPlaced().Top = y - SelectedPlaced().GrabY;
        // Armed exactly while the pointer dragging an object is over the trash.
        Screen.TrashClicks = OnTrash(*this, x, y) ? 1 : 0;
        if (!Screen.TooltipsOn) {
            FRedraw.OnlySelectedMoved = true; // nothing else changed since the last frame
            RedrawScreen(true);
        }
    }
}

// ---- release (left button only: the frame lets no other through) ---------------------------

void TfrmScenes::ComposeMouseUp(TMouseButton /*button*/, int x, int y) {
    if (InDrawingArea(x, y)) {
        if (Screen.Hand.Carried() == ckScene) {
            SetCarriedScene();
        } else if (Screen.Hand.Selected() != -1) {
            PutDownSelected(); // where it is now
            RedrawScreen(true);
            PlayEffect(TSoundEffect::sePlace);
        } else if (Screen.Hand.Carried() == ckObject) {
            // Only an object is placed: a scene whose picture failed to load stays in hand
            // with nothing to show, and must not turn into an object.
            PlaceCarriedObject(x, y);
        }
        return;
    }
    if (OnTrash(*this, x, y)) {
        if (Screen.Hand.Selected() != -1) {
            DeleteSelected();
        } else if (Carrying()) {
            Screen.Hand.DropCarried(); // thrown away before being used
            RedrawScreen(true);
            PlayEffect(TSoundEffect::seTrashEmptied);
        }
    }
    if (Screen.Hand.Selected() == -1 && OnColouringButton(*this, x, y)) {
        FMode = smColour; // what is in hand stays in hand
        RedrawScreen(true);
    }
}

} // namespace mz
