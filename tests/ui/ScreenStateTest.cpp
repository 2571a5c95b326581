#include "ui/ScreenState.h"

#include <gtest/gtest.h>

using namespace mz;

TEST(ScreenState, ANewDrawingDropsWhatWasMadeFromTheOldOneAndKeepsTheRest) {
    TScreenState s;
    s.Hand.Select(3);
    s.TrashClicks = 1;
    s.PrintPreviewReady = true;
    s.GalleryHover = 2;
    s.GalleryReady = true;
    // Not the drawing's: the slot chosen, the thumbnails, the print choice, the tooltips.
    s.SaveArmedSlot = 4;
    s.GalleryThumbs[1].emplace(145, 95);
    s.PrintChoice = 2;
    s.TooltipsOn = true;

    s.DrawingReplaced();
    EXPECT_EQ(s.Hand.Selected(), -1);
    EXPECT_EQ(s.TrashClicks, 0);
    EXPECT_FALSE(s.PrintPreviewReady);
    EXPECT_EQ(s.GalleryHover, -1);
    EXPECT_FALSE(s.GalleryReady);

    EXPECT_EQ(s.SaveArmedSlot, 4);
    EXPECT_TRUE(s.GalleryThumbs[1].has_value());
    EXPECT_EQ(s.PrintChoice, 2);
    EXPECT_TRUE(s.TooltipsOn);
}

TEST(ScreenState, LeavingThePrintScreenReleasesItsPreviews) {
    TScreenState s;
    s.PrintColourShot.emplace(640, 480);
    s.PrintColourThumb.emplace(145, 95);
    s.PrintLineShot.emplace(640, 480);
    s.PrintLineThumb.emplace(145, 95);
    s.PrintBothThumb.emplace(145, 190);
    s.PrintPreviewReady = true;
    s.ReleasePrintPreviews();
    EXPECT_FALSE(s.PrintColourShot || s.PrintColourThumb || s.PrintLineShot || s.PrintLineThumb ||
                 s.PrintBothThumb);
    EXPECT_FALSE(s.PrintPreviewReady);
}

TEST(ScreenState, TheGalleryLooksAtTheSlotsAgainAtEachOpeningAndAfterTheProgramWritesOne) {
    TScreenState s;
    for (int n = 0; n < 5; ++n) {
        s.GalleryThumbs[n].emplace(145, 95);
        s.GalleryBigThumbs[n].emplace(290, 190);
        // An entry is put in so that an emptied list can be told from one that was never filled.
        s.GallerySources[n] = {{"drw.drw", {}}};
    }
    s.GalleryReady = true;
    s.GalleryHover = 3;
    s.GalleryOpened();
    EXPECT_FALSE(s.GalleryReady);
    EXPECT_EQ(s.GalleryHover, -1);
    EXPECT_TRUE(s.GalleryThumbs[0].has_value()); // kept, to be checked against the files

    s.GalleryReady = true;
    // Slots count from 1 and the arrays from 0: slot 2 empties entry 1 and leaves entry 0.
    s.SlotWritten(2);
    EXPECT_TRUE(s.GallerySources[1].empty());
    EXPECT_FALSE(s.GallerySources[0].empty());
    EXPECT_TRUE(s.GalleryReady); // the gallery shown stays as it is
    s.SlotWritten(0);            // no such slot: nothing happens
    // With five slots, 6 is the first number past the end.
    s.SlotWritten(6);

    s.ForgetGalleryThumbnails();
    for (int n = 0; n < 5; ++n) {
        EXPECT_FALSE(s.GalleryThumbs[n] || s.GalleryBigThumbs[n]) << n;
        EXPECT_TRUE(s.GallerySources[n].empty()) << n;
    }
    EXPECT_FALSE(s.GalleryReady);
}

TEST(ScreenState, TheHandHoldsSomethingCarriedOrAPickedUpObjectNeverBoth) {
    THand hand;
    hand.Carry(ckObject);
    hand.Select(2); // picking up a placed object lets go of what was carried
    EXPECT_EQ(hand.Selected(), 2);
    EXPECT_FALSE(hand.Carrying());
    hand.Carry(ckScene); // and taking from a selector puts the picked-up object down
    EXPECT_EQ(hand.Carried(), ckScene);
    EXPECT_EQ(hand.Selected(), -1);
    hand.Select(-1); // picking up nothing keeps what is carried
    EXPECT_EQ(hand.Carried(), ckScene);
    hand.Select(0);
    hand.DropCarried(); // dropping what is carried keeps the picked-up object
    EXPECT_EQ(hand.Selected(), 0);
    hand.Deselect();
    EXPECT_EQ(hand.Selected(), -1);
    EXPECT_FALSE(hand.Carrying());
}
