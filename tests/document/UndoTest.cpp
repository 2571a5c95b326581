#include "document/Undo.h"

#include "DocumentFixtures.h"
#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/Error.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

using namespace mz;
using namespace mz::test;

namespace {

// Appends a placed object of the fixture tree to the drawing, built the way the reader builds it.
void PlaceObject(TDocument& doc, int objectIndex, int sceneIndex, int left, int top,
                 std::vector<TFillMark> fills = {}) {
    TPlacedObject o;
    o.ObjectIndex = objectIndex;
    o.SceneIndex = sceneIndex;
    o.PictureStyle = 1;
    o.Left = left;
    o.Top = top;
    o.Fills = std::move(fills);
    o.Outline.LoadFromFile(ObjectPicturePath(FixtureAppDir(), sceneIndex, objectIndex, psLineArt));
    o.Outline.Transparent = true;
    RepaintObject(FixtureAppDir(), o, psColour);
    o.Width = o.Picture.Width();
    o.Height = o.Picture.Height();
    doc.Drawing.Objects->push_back(std::move(o));
}

// A document as the form starts it: an empty drawing, no undo; the snapshot file at `file`.
TDocument StartedDocument(const std::string& file = {}, int depth = 1) {
    TDocument doc;
    doc.Undo.SetFile(file);
    doc.Undo.SetDepth(depth);
    InitDrawing(doc.Drawing);
    return doc;
}

bool Undo(TDocument& doc) {
    return RestoreUndo(doc, FixtureAppDir());
}

} // namespace

TEST(Undo, RestoreWithoutSnapshotDoesNothing) {
    TDocument doc = StartedDocument();
    doc.Drawing.SceneIndex = 3;
    PlaceObject(doc, 0, 0, 10, 20);
    EXPECT_FALSE(Undo(doc));
    EXPECT_EQ(Describe(doc.Drawing), "3 -1 | 0 0 1 10 20 m0 8x6");
    EXPECT_FALSE(doc.Undo.Available());
}

TEST(Undo, SnapshotIsRestoredExactlyOnceFromMemory) {
    TTempDir work;
    const std::string path = work / "st1.drw";
    TDocument doc = StartedDocument(path);
    doc.Drawing.SceneIndex = 0;
    doc.Drawing.PictureStyle = 1;
    doc.Drawing.Canvas->Fill(kSc1Clr);
    doc.Drawing.Canvas->SetPixel(100, 100, kRed);
    PlaceObject(doc, 0, 0, 10, 20, {{0x0000FF, 0xFFFFFF, 0, 1, 1, 11, 21}});
    PlaceObject(doc, 4, 2, -30, 400);
    const std::string before = Describe(doc.Drawing);
    const Bitmap canvasBefore = *doc.Drawing.Canvas;
    const Bitmap pictureBefore = doc.Drawing.Objects->at(0).Picture;

    EXPECT_EQ(SaveUndo(doc), 0);
    EXPECT_TRUE(doc.Undo.Available());
    EXPECT_TRUE(doc.Undo.Newest().Canvas.SamePixels(canvasBefore));
    // The newest snapshot's text is on disk, as a drawing file holds it; the undo never reads
    // it back: a file changed or gone since makes no difference.
    const std::vector<std::uint8_t> text = DrawingFileBytes(doc.Drawing);
    EXPECT_EQ(ReadFileBytes(path), std::string(text.begin(), text.end()));
    std::filesystem::remove(path);

    // The change that followed: a canvas fill, an object moved, one more placed.
    doc.Drawing.Canvas->Fill(kBlue);
    doc.Drawing.Objects->at(1).Left = 200;
    PlaceObject(doc, 1, 0, 0, 0);

    EXPECT_TRUE(Undo(doc)) << "the drawing was replaced";
    EXPECT_EQ(Describe(doc.Drawing), before);
    EXPECT_TRUE(doc.Drawing.Canvas->SamePixels(canvasBefore));
    EXPECT_TRUE(doc.Drawing.Objects->at(0).Picture.SamePixels(pictureBefore)) << "marks replayed";
    EXPECT_FALSE(doc.Undo.Available());

    // A second undo does nothing until the next snapshot.
    doc.Drawing.SceneIndex = 7;
    EXPECT_FALSE(Undo(doc));
    EXPECT_EQ(doc.Drawing.SceneIndex, 7);
}

TEST(Undo, ObjectReleasedBelowTheDrawingAreaComesBackCentredOnY240) {
    TDocument doc = StartedDocument();
    PlaceObject(doc, 1, 0, 10, 460); // 100x60: centre at Y 490, over the toolbar
    PlaceObject(doc, 1, 0, 10, 450); // centre exactly on 480: stays
    SaveUndo(doc);
    Undo(doc);
    EXPECT_EQ(doc.Drawing.Objects->at(0).Top, 240 - 60 / 2);
    EXPECT_EQ(doc.Drawing.Objects->at(1).Top, 450);
}

TEST(Undo, DeeperHistoryGivesBackEachChangeInTurnAndForgetsTheOldest) {
    TDocument doc = StartedDocument({}, 3);
    std::vector<std::string> states;
    for (int k = 0; k < 5; ++k) { // five changes: the history keeps the last three
        states.push_back(Describe(doc.Drawing));
        SaveUndo(doc);
        PlaceObject(doc, k % 2, 0, 10 * k, 20);
        doc.Drawing.Canvas->SetPixel(k, 0, kRed);
    }
    EXPECT_EQ(doc.Undo.Count(), 3);
    for (int k = 4; k >= 2; --k) {
        ASSERT_TRUE(Undo(doc)) << k;
        EXPECT_EQ(Describe(doc.Drawing), states[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(doc.Drawing.Canvas->Pixel(k, 0), clWhite) << "the canvas of change " << k;
        EXPECT_EQ(doc.Drawing.Canvas->Pixel(k - 1, 0), kRed) << k;
    }
    EXPECT_FALSE(Undo(doc));
    EXPECT_EQ(Describe(doc.Drawing), states[2]);

    // A lower depth drops the oldest; the depth stays within 1 to 20.
    for (int k = 0; k < 4; ++k)
        SaveUndo(doc);
    doc.Undo.SetDepth(2);
    EXPECT_EQ(doc.Undo.Count(), 2);
    for (const auto& [asked, kept] : {std::pair{0, 1}, {-3, 1}, {20, 20}, {21, 20}, {7, 7}}) {
        doc.Undo.SetDepth(asked);
        EXPECT_EQ(doc.Undo.Depth(), kept) << asked;
    }
}

TEST(Undo, AnUnchangedDrawingDropsItsSnapshotOnlyWithMoreThanOneLevel) {
    for (int depth : {1, 3}) {
        TDocument doc = StartedDocument({}, depth);
        PlaceObject(doc, 0, 0, 10, 20);
        SaveUndo(doc); // the change before
        PlaceObject(doc, 1, 0, 30, 40);
        SaveUndo(doc); // a pick-up
        // Moved and moved back, or painted with what it showed: nothing to take back.
        doc.Drawing.Objects->at(1).Left = 300;
        doc.Drawing.Objects->at(1).Left = 30;
        doc.Drawing.Canvas->SetPixel(1, 1, clWhite);
        EXPECT_EQ(doc.Undo.DropIfUnchanged(doc.Drawing), depth > 1) << depth;
        // One level left either way: the change before (deeper), or the pick-up itself (one).
        EXPECT_EQ(doc.Undo.Count(), 1) << depth;

        // A pick-up that moved the object, or a painted canvas, keeps its level.
        SaveUndo(doc);
        doc.Drawing.Objects->at(1).Left = 31;
        EXPECT_FALSE(doc.Undo.DropIfUnchanged(doc.Drawing)) << depth;
        SaveUndo(doc);
        doc.Drawing.Canvas->SetPixel(1, 1, kRed);
        EXPECT_FALSE(doc.Undo.DropIfUnchanged(doc.Drawing)) << depth;
    }
}

TEST(Undo, ASnapshotWhoseFileCannotBeWrittenIsKeptInMemory) {
    // The disk fills up at the third snapshot: the snapshot is kept, the error number says
    // why, the file keeps the second snapshot whole and nothing is left beside it.
    TTempDir work;
    const std::string path = work / "st1.drw";
    TDocument doc = StartedDocument(path, 3);
    SaveUndo(doc);
    PlaceObject(doc, 0, 0, 10, 20);
    SaveUndo(doc);
    const std::string secondFile = ReadFileBytes(path);
    PlaceObject(doc, 1, 0, 30, 40);
    const std::string twoObjects = Describe(doc.Drawing);
    SetFileStepHook([](int, const char* what) { return std::string(what) != "write"; });
    EXPECT_EQ(SaveUndo(doc), EIO);
    SetFileStepHook({});
    EXPECT_EQ(doc.Undo.Count(), 3);
    EXPECT_EQ(ReadFileBytes(path), secondFile);
    EXPECT_EQ(std::filesystem::directory_iterator(work.Path())->path().filename(), "st1.drw");
    doc.Drawing.Objects->clear();
    ASSERT_TRUE(Undo(doc));
    EXPECT_EQ(Describe(doc.Drawing), twoObjects);

    // No folder at all: the system's own reason comes back.
    TDocument lost = StartedDocument(work / "missing/st1.drw");
    EXPECT_EQ(SaveUndo(lost), ENOENT);
    EXPECT_TRUE(lost.Undo.Available());
}

TEST(Undo, AFailedRestoreLeavesTheDrawingAndTheUndo) {
    TDocument doc = StartedDocument();
    // An object whose pictures are not in the tree: the snapshot cannot be read back.
    TPlacedObject gone;
    gone.ObjectIndex = 5;
    gone.SceneIndex = 9;
    gone.PictureStyle = 1;
    doc.Drawing.Objects->push_back(gone);
    SaveUndo(doc);
    doc.Drawing.Objects->clear();
    doc.Drawing.SceneIndex = 7;
    PlaceObject(doc, 1, 0, 30, 40);
    const std::string current = Describe(doc.Drawing);
    EXPECT_THROW(Undo(doc), EPlatformError);
    EXPECT_EQ(Describe(doc.Drawing), current);
    EXPECT_TRUE(doc.Undo.Available());
}

TEST(Undo, ALinkAtTheSnapshotsNameIsReplacedNotWrittenThrough) {
    TTempDir work;
    WriteFileBytes(work / "precious", "someone else's file");
    std::filesystem::create_symlink(work / "precious", work / "st1.drw");
    TDocument doc = StartedDocument(work / "st1.drw");
    doc.Drawing.SceneIndex = 2;
    SaveUndo(doc);
    EXPECT_EQ(ReadFileBytes(work / "precious"), "someone else's file");
    EXPECT_FALSE(std::filesystem::is_symlink(work / "st1.drw"));
    doc.Drawing.SceneIndex = 5;
    Undo(doc);
    EXPECT_EQ(doc.Drawing.SceneIndex, 2);
}
