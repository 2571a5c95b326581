// What the screens keep from one event to the next: the object in hand, the armed trash, the
// tooltips, the gallery's thumbnails and chosen slot, the print screen's previews and choice.
// Owned by the main form, so a new form starts from nothing; the part that belongs to the
// drawing shown is reset whenever the drawing is replaced.
#pragma once

#include "document/Drawing.h" // SlotCount
#include "platform/Bitmap.h"
#include "platform/FileIdentity.h"

#include <array>
#include <optional>
#include <vector>

namespace mz {

constexpr int NoSlot = 0; // SaveArmedSlot before any slot was chosen: matches no slot

// What can be carried from the selectors.
enum class TCarryKind {
    ckNothing,
    ckScene,  // the scene shown in the scene selector
    ckObject, // the object shown in the object selector, its pictures in HandPicture
    // A scene whose picture could not be set: in hand, with nothing to show, until it is
    // thrown away or dropped; it is neither set again nor placed.
    ckUnusableScene,
};
using enum TCarryKind;

// What the child holds on the composition screen: something carried from a selector, or a
// placed object picked up from the drawing (selected). One value, so that the two never go
// together: taking the one lets go of the other.
class THand {
  public:
    TCarryKind Carried() const { return FCarried; }
    bool Carrying() const { return FCarried != ckNothing; }
    int Selected() const { return FSelected; } // index of the picked-up object, -1 none

    void Carry(TCarryKind kind) {
        FCarried = kind;
        if (kind != ckNothing) FSelected = -1;
    }
    void DropCarried() { FCarried = ckNothing; }
    // `index` -1 picks up nothing.
    void Select(int index) {
        FSelected = index;
        if (index != -1) FCarried = ckNothing;
    }
    void Deselect() { FSelected = -1; }

  private:
    TCarryKind FCarried = ckNothing;
    int FSelected = -1;
};

struct TScreenState {
    // ---- composition and colouring screens ------------------------------------------------
    THand Hand;
    int TrashClicks = 0; // presses counted on the trash; see TrashArmed
    // The object in hand, in the current look and in line art.
    Bitmap HandPicture, HandOutline;
    bool TooltipsOn = false;

    // ---- save and load gallery: thumbnails of the slots (index 0 is slot 1) -------------
    std::array<std::optional<Bitmap>, SlotCount> GalleryThumbs;    // 145x95
    std::array<std::optional<Bitmap>, SlotCount> GalleryBigThumbs; // 290x190
    // The files each slot's thumbnails were made from (its text file first), as they were
    // then: while they all stay so, the thumbnails are shown again instead of made again.
    std::array<std::vector<TFileSeen>, SlotCount> GallerySources;
    bool GalleryReady = false; // the slot thumbnails are checked against their files
    int GalleryHover = -1;     // slot under the pointer, -1 none
    int SaveArmedSlot = NoSlot;

    // ---- print screen ---------------------------------------------------------------------
    int PrintHover = 0;             // option under the pointer, 1 to 3, or 0
    int PrintChoice = -1;           // chosen option, 1 to 3, or -1
    bool PrintPreviewReady = false; // the print previews are built
    std::optional<Bitmap> PrintColourShot, PrintColourThumb, PrintLineShot, PrintLineThumb,
        PrintBothThumb;

    // An odd number of presses arms the trash: the next one clears the drawing.
    bool TrashArmed() const { return TrashClicks % 2 != 0; }

    // The drawing was replaced (start, clear, load, undo): nothing of it is picked up, the
    // trash is not armed, and the pictures made from it are made again when next shown.
    void DrawingReplaced();
    // The print screen is left: its previews go, made again at the next visit.
    void ReleasePrintPreviews();
    // The gallery is opened: nothing is under the pointer yet, and each slot's files are
    // looked at again, so that a slot changed from outside since shows as it now is.
    void GalleryOpened();
    // The program writes the slot (1 to SlotCount): its thumbnails are made again at the next
    // build, whatever its files look like then.
    void SlotWritten(int slot);
    // Every kept thumbnail goes, as in a new run.
    void ForgetGalleryThumbnails();
};

} // namespace mz
