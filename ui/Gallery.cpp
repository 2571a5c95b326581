// The save and load screens: five slots shown as thumbnails.
//
// Two promises go beyond drawing the screens. A save replaces a slot whole or not at all: the
// new pair is written into a fresh folder beside the slot and swapped in at once (see
// platform/FileTransaction.h), and what an interrupted save left is finished or taken back
// before the slot is next read or written. A load that fails leaves the current drawing as it
// was: the slot is read into a drawing of its own, which replaces Drawing only when it is whole.
#include "ui/Scenes.h"
#include "ui/SoundCues.h"

#include "document/DrawingFile.h"
#include "platform/Error.h"
#include "platform/FileIdentity.h"
#include "platform/FileTransaction.h"
#include "platform/Heap.h"
#include "platform/Paths.h"
#include "platform/PictureCache.h"
#include "ui/DrawingPicture.h"
#include "ui/SaveSlot.h"

#include <exception>
#include <filesystem>
#include <span>
#include <system_error>

namespace mz {

namespace {
constexpr const char* SlotFileName = "drw.drw";
}

// The slot's text file as it is on disk, whatever the case of its name ("DRW.DRW" copied in
// from elsewhere is this slot's file, not a missing one).
std::string TfrmScenes::SlotPath(int slot) const {
    const std::string relative = "/dessins/drw" + std::to_string(slot) + "/" + SlotFileName;
    if (!FPortable) return ResolvePath(FDataDir, relative);
    return ResPath("\\res" + relative);
}

namespace {

namespace fs = std::filesystem;

const TGallerySlot& PlaceOf(int slot) {
    return GallerySlots[slot - 1];
}

// The one-pixel outline just around the place of a slot's small thumbnail.
TRect EmptyFrame(int slot) {
    const TGallerySlot& p = PlaceOf(slot);
    return {p.Left - 1, p.Top - 1, p.Left + ThumbWidth + 1, p.Top + ThumbHeight + 1};
}

// The first slot, in the order 1 to SlotCount, whose area holds the point; -1 when none does.
int SlotAt(int x, int y) {
    for (int n = 1; n <= SlotCount; ++n)
        if (PlaceOf(n).Area.Contains(x, y)) return n;
    return -1;
}

// The composed drawing area shrunk into both thumbnails, each framed with its brush
// (white) so it stands out from the gallery picture. The shrinking averages every pixel it
// covers: thin black outlines stay visible as grey lines instead of vanishing between the
// sampled pixels, so a parent can tell one drawing from another. The small one is exactly half
// the enlarged one: it is made from the enlarged one's sums, the surface being read once.
void Thumbnails(const Bitmap& drawing, std::optional<Bitmap>& small, std::optional<Bitmap>& big) {
    // Into the slot's former thumbnails when it has some: the shrink writes every pixel, and
    // their pixels serve again instead of new ones faulting in.
    if (!small) small.emplace(ThumbWidth, ThumbHeight);
    if (!big) big.emplace(BigThumbWidth, BigThumbHeight);
    ShrinkTwoSizes(drawing, {0, 0, DrawingWidth, DrawingHeight}, *big, *small);
    small->FrameRect({0, 0, ThumbWidth, ThumbHeight});
    big->FrameRect({0, 0, BigThumbWidth, BigThumbHeight});
}

// The reader names the file at fault, which may be an object picture rather than the slot:
// the box then names the slot too, so the parent knows which drawing it is about.
std::string SlotFailure(const std::string& slotPath, const std::string& what) {
    if (what.find(slotPath) != std::string::npos) return what;
    return what + " (dessin " + slotPath + ")";
}

// Whether the thumbnails kept for the slot were made from its files as they still are: the
// text file (whose identity the caller has just read), the companion bitmap, and every picture
// the read took (the canvas or scene picture, each object's pictures).
bool KeptThumbnailsHold(const TScreenState& screen, int slot, const std::string& path,
                        const TFileIdentity& text) {
    const auto n = static_cast<size_t>(slot - 1);
    const std::vector<TFileSeen>& sources = screen.GallerySources[n];
    return screen.GalleryThumbs[n] && screen.GalleryBigThumbs[n] && !sources.empty() &&
           sources.front() == TFileSeen{path, text} && StillAsSeen(std::span(sources).subspan(1));
}

// Whether the slot failed to build from its files as they still are: it was reported then,
// and it shows as an empty place without another box until its files change.
bool KnownFailureHolds(const TScreenState& screen, int slot, const std::string& path,
                       const TFileIdentity& text) {
    const auto n = static_cast<size_t>(slot - 1);
    const std::vector<TFileSeen>& sources = screen.GallerySources[n];
    return !screen.GalleryThumbs[n] && !sources.empty() &&
           sources.front() == TFileSeen{path, text} && StillAsSeen(std::span(sources).subspan(1));
}

// The slot's two files under their own names; whatever case the old ones had, they are
// replaced (never doubled), and the bitmap's name comes from the text file's own name.
std::vector<TFileContents> SlotFiles(const TDrawing& drawing) {
    const Bitmap blank(DrawingWidth, DrawingHeight);
    const Bitmap& canvas = drawing.Canvas ? *drawing.Canvas : blank;
    return {{SlotFileName, DrawingFileBytes(drawing)},
            {CompanionBitmapPath(SlotFileName), canvas.SaveToBmpBytes()}};
}

} // namespace

// The slot's folder is replaced by a fresh one holding the new pair, in one swap.
void SaveSlot(const TDrawing& drawing, const std::string& slotPath, int slot) {
    const std::vector<TFileContents> files = SlotFiles(drawing);
    try {
        ReplaceFolder(fs::path(slotPath).parent_path().string(), files);
    } catch (const EPlatformError& e) {
        // The slot's name and number for the parent, and why, which the folder's failure knows.
        const int error = e.SystemError();
        Fail(WithReason(MsgCannotWrite(slotPath) + " (dessin " + std::to_string(slot) + ")", error),
             error);
    }
    // The gallery's next opening reads the slot again: its canvas needs no decoding.
    if (drawing.Canvas) KeepWrittenPicture(CompanionBitmapFile(slotPath), *drawing.Canvas);
}

// Reads the slot's drawing, composes it and shrinks it into both thumbnails, noting the files
// they are made from. Fails as the reader does.
void TfrmScenes::BuildSlotThumbnails(int slot, const std::string& path, const TFileIdentity& text,
                                     TPictureLookups& lookups) {
    const auto n = static_cast<size_t>(slot - 1);
    // Seen before it is read: a file changing meanwhile only makes the next showing build the
    // slot again. The companion is noted even when missing, so that one appearing is seen.
    const std::string companion = CompanionBitmapFile(path);
    std::vector<TFileSeen> sources{{path, text}, {companion, FileIdentityOf(companion)}};
    TDrawing drawing = NewBlankDrawing();
    // Its canvas read into the pixels the last slot's took, handed back after.
    if (IsDrawingSize(FSlotCanvas)) drawing.Canvas = std::move(FSlotCanvas);
    TPictureReadLog pictures(&lookups);
    ReadDrawing(FAppDir, drawing, path, &pictures, TObjectPictures::AsFiled);
    // A canvas read into pixels of its own is composed where it lies; one that shares the
    // cache's (a slot just saved) is copied into the slot's picture first.
    Bitmap& picture = drawing.Canvas->WriteCopiesFirst() ? FSlotPicture : *drawing.Canvas;
    ComposeColouredInto(picture, FSlotObject, drawing);
    Thumbnails(picture, Screen.GalleryThumbs[n], Screen.GalleryBigThumbs[n]);
    FSlotCanvas = std::move(*drawing.Canvas);
    for (const TFileSeen& file : pictures.Files())
        if (file.Path != companion) sources.push_back(file);
    Screen.GallerySources[n] = std::move(sources);
}

// Builds both thumbnails of every occupied slot whose files changed since its thumbnails were
// made (each composed apart, the back buffer untouched), then composes the current drawing in
// the drawing area, where the gallery picture's see-through parts show it, whatever the screen
// before left there, and shows it while the gallery is completed. A
// slot that cannot be read shows as an empty place and the others are built all the same, so
// one damaged file never hides the rest. Returns the messages of the slots that failed, one a
// line, empty when none did; a slot that failed before from the same files is not told again.
std::string TfrmScenes::BuildThumbnails() {
    std::string failures;
    TPictureLookups lookups; // the slots share most of their pictures
    // Each slot lets go of what the next one makes again: the same blocks serve all five.
    const TKeepFreedBlocks keep;
    for (int n = 1; n <= SlotCount; ++n) {
        RecoverFolder(fs::path(SlotPath(n)).parent_path().string());
        const std::string path = SlotPath(n);
        const TFileIdentity text = FileIdentityOf(path);
        if (!text.Exists) continue; // keeps what an earlier build gave it
        if (KeptThumbnailsHold(Screen, n, path, text)) continue;
        if (KnownFailureHolds(Screen, n, path, text)) continue;
        Screen.GallerySources[n - 1].clear();
        try {
            BuildSlotThumbnails(n, path, text, lookups);
        } catch (const std::exception& e) {
            Screen.GalleryThumbs[n - 1].reset();
            Screen.GalleryBigThumbs[n - 1].reset();
            const std::string companion = CompanionBitmapFile(path);
            Screen.GallerySources[n - 1] = {{path, text}, {companion, FileIdentityOf(companion)}};
            failures += (failures.empty() ? "" : "\n") + SlotFailure(path, DescribeFailure(e));
        }
    }
    RenderDrawing(Doc.Drawing, true, rsColoured);
    Screen.GalleryReady = true;
    return failures;
}

// ---- saving into a slot ------------------------------------------------------------------

void TfrmScenes::DrawGalleryScreen() {
    DrawComposeInterface(InterfaceView()); // no undo from here, whatever is available

    std::string failure;
    if (!Screen.GalleryReady) failure = BuildThumbnails();

    StretchToolItem(ToolImages.Find(GalleryPictureName), DrawingArea);
    DrawTool(GalleryCancelPicture);
    if (FAids) DrawTool(FMode == smSave ? SaveScreenSign : LoadScreenSign);

    const std::string title = FMode == smSave ? "Sélectionne un dessin pour enregistrer"
                                              : "Sélectionne un dessin à charger";
    MainDraw.Font.Name = "Arial";
    MainDraw.Font.Style = fsBold;
    MainDraw.Font.Size = 20;
    MainDraw.SetBrushStyle(TBrushStyle::Clear); // the gallery picture shows around the letters
    const TSize extent = MainDraw.TextExtent(title);
    MainDraw.TextOut(GalleryTitleX - extent.cx / 2, GalleryTitleY - extent.cy / 2, title);
    MainDraw.Font.Size = 9;
    MainDraw.TextOut(GalleryHintX, GalleryHintY, "Clique sur la croix pour annuler");
    // Solid black for the empty places; it stays so after the gallery, and the selector frames
    // of the next redraw are drawn with it.
    MainDraw.SetBrushColor(clBlack);

    for (int n = 1; n <= SlotCount; ++n)
        if (Screen.GalleryHover != n && !Screen.GalleryThumbs[n - 1])
            MainDraw.FrameRect(EmptyFrame(n));
    MainDraw.ReleaseCanvas();
    for (int n = 1; n <= SlotCount; ++n)
        if (Screen.GalleryThumbs[n - 1]) {
            MainDraw.Draw(PlaceOf(n).Left, PlaceOf(n).Top, *Screen.GalleryThumbs[n - 1]);
            MainDraw.ReleaseCanvas();
        }
    // Over the small one, at the same corner; slot 4's reaches into the toolbar column.
    for (int n = 1; n <= SlotCount; ++n)
        if (Screen.GalleryHover == n && Screen.GalleryBigThumbs[n - 1]) {
            MainDraw.Draw(PlaceOf(n).Left, PlaceOf(n).Top, *Screen.GalleryBigThumbs[n - 1]);
            MainDraw.ReleaseCanvas();
        }
    // The slot the next click replaces, around the thumbnail it shows.
    const int armed = Screen.SaveArmedSlot;
    if (FAids && FMode == smSave && armed >= 1 && armed <= SlotCount &&
        Screen.GalleryThumbs[armed - 1]) {
        const bool big = Screen.GalleryHover == armed && Screen.GalleryBigThumbs[armed - 1];
        const TGallerySlot& p = PlaceOf(armed);
        const int right = p.Left + (big ? BigThumbWidth : ThumbWidth);
        DrawAidOutline({p.Left, p.Top, right, p.Top + (big ? BigThumbHeight : ThumbHeight)});
        const TPictureItem& badge = ToolImages.Find(ArmedSlotBadgeName);
        DrawToolItem(badge, right - ArmedSlotBadgeInset,
                     p.Top - badge.Height() + ArmedSlotBadgeInset);
    }

    if (!failure.empty()) {
        // The screen is complete: show it behind the box, which names the first slot at fault
        // once. The thumbnails are kept, so the redraws of every move stay quiet.
        MainDraw.Flip();
        ShowErrorBox(failure);
    }
}

void TfrmScenes::GalleryMouseMove(int x, int y) {
    Screen.GalleryHover = SlotAt(x, y);
    DrawGalleryScreen();
    MainDraw.Flip();
}

void TfrmScenes::GalleryMouseUp(int x, int y) {
    if (GalleryCancelArea.Contains(x, y)) {
        FMode = FReturnMode;
        SetScreenCursor(TCursor::crHandPoint);
        RedrawScreen(true);
        return;
    }
    // The slot is the one chosen by the last move: a click before any move only cancels.
    const int slot = Screen.GalleryHover;
    if (slot < 1 || slot > SlotCount) return;
    const std::string path = SlotPath(slot);

    if (FMode == smSave) {
        // A second click on an occupied slot, or a click on the slot just loaded, writes it; an
        // empty slot is written at the first click.
        const bool armed = Screen.SaveArmedSlot == slot;
        if (!armed && FileExists(path)) { // first click on an occupied slot: nothing is written
            Screen.SaveArmedSlot = slot;
            CueSlotArmed();
            if (FAids) RedrawScreen(true); // the slot marked
            return;
        }
        // Before the write, which may fail half-way.
        Screen.SlotWritten(slot);
        SaveSlot(Doc.Drawing, path, slot);
        CueSaved();
        FMode = FReturnMode;
        SetScreenCursor(TCursor::crHandPoint);
        if (armed) Screen.SaveArmedSlot = -1; // another slot armed before stays so
        // Before the redraw: the slot has changed even if the redraw fails.
        Screen.GalleryReady = false;
        RedrawScreen(true);
        if (FMode != smSave) { // left only once the slot is saved
            LeaveDrawingPicture(
                FSettings, [&] { return ComposedDrawing(Doc.Drawing, rsColoured); }, slot);
            LeaveClassFolderPicture();
        }
        return;
    }

    if (!FileExists(path)) return;
    // Read apart first: a slot that cannot be read leaves the current drawing, the undo and
    // the screen as they were.
    TDrawing loaded = NewBlankDrawing();
    try {
        ReadDrawing(FAppDir, loaded, path);
    } catch (const std::exception& e) {
        Fail(SlotFailure(path, DescribeFailure(e))); // the box names the slot, whatever failed
    }
    Screen.SaveArmedSlot = slot;
    ReplaceDrawing(std::move(loaded)); // the undo stays as it was
    FMode = FReturnMode;
    SetScreenCursor(TCursor::crHandPoint);
    Screen.GalleryReady = false;
    RedrawScreen(true);
}

} // namespace mz
