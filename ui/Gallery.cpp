// The save and load screens: five slots shown as thumbnails.
//
// Two promises go beyond drawing the screens. A save never costs the slot its previous
// drawing: the new one is written beside it under temporary names and only renamed into place
// once both files are complete. A load that fails leaves the current drawing as it was: the
// slot is read into a drawing of its own, which replaces Drawing only when it is whole.
#include "ui/Scenes.h"

#include "document/DrawingFile.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "ui/DrawingPicture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

namespace mz {

std::array<std::optional<Bitmap>, 5> GalleryThumbs;
std::array<std::optional<Bitmap>, 5> GalleryBigThumbs;
int SaveArmedSlot = NoSlot;

std::string TfrmScenes::SlotPath(int slot) const {
    if (!FPortable) return FDataDir + "/dessins/drw" + std::to_string(slot) + "/drw.drw";
    return ResPath("\\res\\dessins\\drw" + std::to_string(slot) + "\\drw.drw");
}

namespace {

namespace fs = std::filesystem;

constexpr int ThumbWidth = 145, ThumbHeight = 95;
constexpr int BigThumbWidth = 290, BigThumbHeight = 190;

// Where each slot sits: the top-left corner of both its thumbnails, and the area (bounds
// inclusive) in which the pointer chooses it. The areas are those of the small thumbnails, never
// of the enlarged one, except that slot 5's is a little narrower and starts lower.
struct TSlotPlace {
    int Left, Top;
    int HoverLeft, HoverRight, HoverTop, HoverBottom;
};
constexpr std::array<TSlotPlace, 5> SlotPlaces{{
    {30, 225, 31, 174, 226, 319},
    {145, 30, 146, 289, 31, 124},
    {350, 30, 351, 494, 31, 124},
    {465, 225, 466, 609, 226, 319},
    {248, 355, 249, 389, 361, 449},
}};

const TSlotPlace& PlaceOf(int slot) {
    return SlotPlaces[slot - 1];
}

// The one-pixel outline just around the place of a slot's small thumbnail.
TRect EmptyFrame(int slot) {
    const TSlotPlace& p = PlaceOf(slot);
    return {p.Left - 1, p.Top - 1, p.Left + ThumbWidth + 1, p.Top + ThumbHeight + 1};
}

// The first slot, in the order 1 to 5, whose area holds the point; -1 when none does.
int SlotAt(int x, int y) {
    for (int n = 1; n <= 5; ++n) {
        const TSlotPlace& p = PlaceOf(n);
        if (p.HoverLeft <= x && x <= p.HoverRight && p.HoverTop <= y && y <= p.HoverBottom)
            return n;
    }
    return -1;
}

bool InCancel(int x, int y) {
    return 501 <= x && x <= 600 && 401 <= y && y <= 440;
}

// The drawing area of the surface shrunk into a new w x h bitmap, framed with that bitmap's
// brush (white) so the thumbnail stands out from the gallery picture. The shrinking averages
// every pixel it covers: thin black outlines stay visible as grey lines instead of vanishing
// between the sampled pixels, so a parent can tell one drawing from another.
Bitmap Thumbnail(const Bitmap& surface, int w, int h) {
    Bitmap thumb(w, h);
    thumb.CopyRect({0, 0, w, h}, surface, {0, 0, DrawingWidth, DrawingHeight});
    thumb.FrameRect({0, 0, w, h});
    return thumb;
}

// The reader names the file at fault, which may be an object picture rather than the slot:
// the box then names the slot too, so the parent knows which drawing it is about.
std::string SlotFailure(const std::string& slotPath, const std::string& what) {
    if (what.find(slotPath) != std::string::npos) return what;
    return what + " (dessin " + slotPath + ")";
}

// Builds both thumbnails of every occupied slot, then composes the current drawing again and
// shows it while the gallery is completed. A slot that cannot be read shows as an empty place
// and the others are built all the same, so one damaged file never hides the rest. Returns the
// message for the first slot that failed, empty when none did.
std::string BuildThumbnails(TfrmScenes& form) {
    std::string firstFailure;
    for (int n = 1; n <= 5; ++n) {
        const std::string path = form.SlotPath(n);
        if (!FileExists(path)) continue; // keeps what an earlier build gave it
        std::optional<Bitmap>& small = GalleryThumbs[n - 1];
        std::optional<Bitmap>& big = GalleryBigThumbs[n - 1];
        TDrawing slot = NewBlankDrawing();
        try {
            ReadDrawing(form.FAppDir, slot, path, 1);
            form.RenderDrawing(slot, false, rsColoured);
            small = Thumbnail(form.MainDraw.Surface(), ThumbWidth, ThumbHeight);
            big = Thumbnail(form.MainDraw.Surface(), BigThumbWidth, BigThumbHeight);
        } catch (const std::exception& e) {
            small.reset();
            big.reset();
            if (firstFailure.empty()) firstFailure = SlotFailure(path, e.what());
        }
        form.MainDraw.ReleaseCanvas();
        FreeDrawing(slot);
    }
    form.RenderDrawing(Drawing, true, rsColoured);
    GalleryReady = true;
    return firstFailure;
}

// ---- saving into a slot ------------------------------------------------------------------

std::string FolderOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

// A drawing file's companion bitmap as the reader finds it: its name matched in the folder
// without regard to letter case, so a "DRW.BMP" is replaced rather than doubled.
std::string CompanionOnDisk(const std::string& drawingPath) {
    const fs::path companion = CompanionBitmapPath(drawingPath);
    return ResolvePath(companion.parent_path().string(), companion.filename().string());
}

// A folder with something in it is not removed: the write that follows then fails on it.
void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Pushes a file's data, or a folder's entries, to the disk: a rename must never make the
// slot's name point at data that a power cut could still take away. A file system that has
// no such thing (EINVAL) is taken as it is rather than refusing every save.
bool SyncToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// Saves `drawing` into the slot whose text file is `slotPath` without ever costing the slot its
// previous drawing. The text file and the bitmap are written under temporary names in the
// slot's folder and renamed over the old pair only when both are complete and on disk, the
// bitmap first; should the text file's rename then fail, the old bitmap is put back from a
// link taken beforehand. Any failure removes the temporary files and throws: the slot holds
// exactly what it held before (a folder that cannot be written, a full disk).
void SaveSlot(const TDrawing& drawing, const std::string& slotPath) {
    const std::string folder = FolderOf(slotPath);
    // It must end in ".drw": the writer puts the bitmap beside it as "drw.new.bmp".
    const std::string newText = folder + "/drw.new.drw";
    std::string newBitmap = CompanionBitmapPath(newText);
    const std::string keptBitmap = folder + "/drw.old.bmp";
    const std::string finalBitmap = CompanionOnDisk(slotPath);
    auto discard = [&] {
        RemoveQuietly(newText);
        RemoveQuietly(newBitmap);
        RemoveQuietly(keptBitmap);
    };
    discard(); // what an interrupted save may have left

    try {
        WriteDrawing(drawing, newText, 1);
        newBitmap = CompanionOnDisk(newText);
        if (!SyncToDisk(newText)) Fail(MsgCannotWrite(newText));
        if (!SyncToDisk(newBitmap)) Fail(MsgCannotWrite(newBitmap));
    } catch (...) {
        discard();
        throw;
    }

    std::error_code ec;
    const bool hadBitmap = FileExists(finalBitmap);
    if (hadBitmap) {
        fs::create_hard_link(finalBitmap, keptBitmap, ec);
        if (ec) { // a file system without links: a copy does as well
            ec.clear();
            fs::copy_file(finalBitmap, keptBitmap, ec);
        }
        if (ec) {
            discard();
            Fail(MsgCannotWrite(keptBitmap));
        }
    }
    fs::rename(newBitmap, finalBitmap, ec);
    if (ec) {
        discard();
        Fail(MsgCannotWrite(finalBitmap));
    }
    fs::rename(newText, slotPath, ec);
    if (ec) {
        std::error_code ignored;
        if (hadBitmap)
            fs::rename(keptBitmap, finalBitmap, ignored);
        else
            fs::remove(finalBitmap, ignored);
        discard();
        Fail(MsgCannotWrite(slotPath));
    }
    RemoveQuietly(keptBitmap);
    SyncToDisk(folder); // only makes the renames last sooner: either pair is whole
}

} // namespace

void TfrmScenes::DrawGalleryScreen() {
    DrawTool("interf", 0, 0);
    DrawTool("logo-kt", 651, 340);
    DrawColumnButtons();
    DrawTool("coloriage", 651, 260);
    DrawSelectors();
    DrawTool("couleur_nb", 400, 501);
    DrawTool("annule", 490, 501); // no undo from here, whatever is available
    DrawTrash();

    std::string failure;
    if (!GalleryReady) failure = BuildThumbnails(*this);

    MainDraw.StretchDrawItem(ToolImages.Find("loadsave"), {0, 0, DrawingWidth, DrawingHeight});
    DrawTool("bouton_annule", 500, 400);

    const std::string title = FMode == smSave ? "Sélectionne un dessin pour enregistrer"
                                              : "Sélectionne un dessin à charger";
    MainDraw.Font.Name = "Arial";
    MainDraw.Font.Style = fsBold;
    MainDraw.Font.Size = 20;
    MainDraw.SetBrushStyle(TBrushStyle::Clear); // the gallery picture shows around the letters
    const TSize extent = MainDraw.TextExtent(title);
    MainDraw.TextOut(320 - extent.cx / 2, 200 - extent.cy / 2, title);
    MainDraw.Font.Size = 9;
    MainDraw.TextOut(440, 380, "Clique sur la croix pour annuler");
    // Solid black for the empty places; it stays so after the gallery, and the selector frames
    // of the next redraw are drawn with it.
    MainDraw.SetBrushColor(clBlack);

    for (int n = 1; n <= 5; ++n)
        if (GalleryHover != n && !GalleryThumbs[n - 1]) MainDraw.FrameRect(EmptyFrame(n));
    MainDraw.ReleaseCanvas();
    for (int n = 1; n <= 5; ++n)
        if (GalleryThumbs[n - 1]) {
            MainDraw.Draw(PlaceOf(n).Left, PlaceOf(n).Top, *GalleryThumbs[n - 1]);
            MainDraw.ReleaseCanvas();
        }
    // Over the small one, at the same corner; slot 4's reaches into the toolbar column.
    for (int n = 1; n <= 5; ++n)
        if (GalleryHover == n && GalleryBigThumbs[n - 1]) {
            MainDraw.Draw(PlaceOf(n).Left, PlaceOf(n).Top, *GalleryBigThumbs[n - 1]);
            MainDraw.ReleaseCanvas();
        }

    if (!failure.empty()) {
        // The screen is complete: show it behind the box, which names the first slot at fault
        // once. The thumbnails are kept, so the redraws of every move stay quiet.
        MainDraw.Flip();
        ShowErrorBox(failure);
    }
}

void TfrmScenes::GalleryMouseMove(int x, int y) {
    GalleryHover = SlotAt(x, y);
    DrawGalleryScreen();
    MainDraw.Flip();
}

void TfrmScenes::GalleryMouseUp(int x, int y) {
    if (InCancel(x, y)) {
        FMode = FReturnMode;
        SetScreenCursor(TCursor::crHandPoint);
        RedrawScreen(true);
        return;
    }
    // The slot is the one chosen by the last move: a click before any move only cancels.
    const int slot = GalleryHover;
    if (slot < 1 || slot > 5) return;
    const std::string path = SlotPath(slot);

    if (FMode == smSave) {
        if (SaveArmedSlot == slot) { // second click on an occupied slot, or the slot just loaded
            SaveSlot(Drawing, path);
            FMode = FReturnMode;
            SetScreenCursor(TCursor::crHandPoint);
            SaveArmedSlot = -1;
            GalleryReady = false;
            RedrawScreen(true);
        } else if (FileExists(path)) { // first click on an occupied slot: nothing shows
            SaveArmedSlot = slot;
        } else {
            SaveSlot(Drawing, path);
            FMode = FReturnMode;
            SetScreenCursor(TCursor::crHandPoint);
            // Before the redraw: the slot has changed even if the redraw fails.
            GalleryReady = false;
            RedrawScreen(true);
        }
        if (FMode != smSave) LeaveDrawingPicture(*this, slot); // left only once the slot is saved
        return;
    }

    if (!FileExists(path)) return;
    // Read apart first: a slot that cannot be read leaves the current drawing, the undo and
    // the screen as they were.
    TDrawing loaded = NewBlankDrawing();
    ReadDrawing(FAppDir, loaded, path, 1);
    SaveArmedSlot = slot;
    FreeDrawing(Drawing);
    InitDrawing(Drawing); // resets what goes with a new drawing; the undo stays as it was
    Drawing = std::move(loaded);
    FMode = FReturnMode;
    SetScreenCursor(TCursor::crHandPoint);
    GalleryReady = false;
    RedrawScreen(true);
}

} // namespace mz
