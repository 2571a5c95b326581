#include "document/Undo.h"

#include "DocumentFixtures.h"
#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/Error.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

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

// A document as the form starts it: an empty drawing, no undo.
TDocument StartedDocument() {
    TDocument doc;
    InitDrawing(doc.Drawing);
    return doc;
}

} // namespace

TEST(Undo, RestoreWithoutSnapshotDoesNothing) {
    TDocument doc = StartedDocument();
    doc.Drawing.SceneIndex = 3;
    PlaceObject(doc, 0, 0, 10, 20);
    RestoreUndo(doc, FixtureAppDir(), "/nonexistent/st1.drw");
    EXPECT_EQ(Describe(doc.Drawing), "3 -1 | 0 0 1 10 20 m0 8x6");
    EXPECT_FALSE(doc.UndoAvailable);
}

TEST(Undo, SnapshotIsRestoredExactlyOnce) {
    TTempDir work;
    const std::string path = work / "st1.drw";
    TDocument doc = StartedDocument();
    doc.Drawing.SceneIndex = 0;
    doc.Drawing.PictureStyle = 1;
    doc.Drawing.Canvas->Fill(kSc1Clr);
    doc.Drawing.Canvas->SetPixel(100, 100, kRed);
    PlaceObject(doc, 0, 0, 10, 20, {{0x0000FF, 0xFFFFFF, 0, 1, 1, 11, 21}});
    PlaceObject(doc, 4, 2, -30, 400);
    const std::string before = Describe(doc.Drawing);
    const Bitmap canvasBefore = *doc.Drawing.Canvas;
    const Bitmap pictureBefore = doc.Drawing.Objects->at(0).Picture;

    SaveUndo(doc, FixtureAppDir(), path);
    EXPECT_TRUE(doc.UndoAvailable);
    EXPECT_TRUE(doc.UndoCanvas.SamePixels(canvasBefore));

    // The change that followed: a canvas fill, an object moved, one more placed.
    doc.Drawing.Canvas->Fill(kBlue);
    doc.Drawing.Objects->at(1).Left = 200;
    PlaceObject(doc, 1, 0, 0, 0);

    EXPECT_TRUE(RestoreUndo(doc, FixtureAppDir(), path)) << "the drawing was replaced";
    EXPECT_EQ(Describe(doc.Drawing), before);
    EXPECT_TRUE(doc.Drawing.Canvas->SamePixels(canvasBefore));
    EXPECT_TRUE(doc.Drawing.Objects->at(0).Picture.SamePixels(pictureBefore)) << "marks replayed";
    EXPECT_FALSE(doc.UndoAvailable);

    // A second undo does nothing until the next snapshot.
    doc.Drawing.SceneIndex = 7;
    EXPECT_FALSE(RestoreUndo(doc, FixtureAppDir(), path));
    EXPECT_EQ(doc.Drawing.SceneIndex, 7);
}

TEST(Undo, ObjectReleasedBelowTheDrawingAreaComesBackCentredOnY240) {
    TTempDir work;
    const std::string path = work / "st1.drw";
    TDocument doc = StartedDocument();
    PlaceObject(doc, 1, 0, 10, 460); // 100x60: centre at Y 490, over the toolbar
    PlaceObject(doc, 1, 0, 10, 450); // centre exactly on 480: stays
    SaveUndo(doc, FixtureAppDir(), path);
    RestoreUndo(doc, FixtureAppDir(), path);
    EXPECT_EQ(doc.Drawing.Objects->at(0).Top, 240 - 60 / 2);
    EXPECT_EQ(doc.Drawing.Objects->at(1).Top, 450);
}

TEST(Undo, FailedSnapshotWriteKeepsTheUndoState) {
    TTempDir work;
    for (bool available : {false, true}) {
        TDocument doc = StartedDocument();
        doc.UndoAvailable = available;
        doc.UndoCanvas.Fill(kGreen);
        doc.Drawing.Canvas->Fill(kRed);
        const std::string path = work / "missing/st1.drw";
        try {
            SaveUndo(doc, FixtureAppDir(), path);
            ADD_FAILURE() << "no error";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(std::string(e.what()), MsgCannotWrite(path));
        }
        EXPECT_EQ(doc.UndoAvailable, available);
        EXPECT_TRUE(doc.UndoCanvas.SamePixels(Solid(640, 480, kGreen)));
    }
}

TEST(Undo, AFailedRestoreLeavesTheDrawingAndTheUndo) {
    TTempDir work;
    const std::string path = work / "st1.drw";
    TDocument doc = StartedDocument();
    SaveUndo(doc, FixtureAppDir(), path);
    doc.Drawing.SceneIndex = 7;
    PlaceObject(doc, 1, 0, 30, 40);
    const std::string current = Describe(doc.Drawing);
    const struct {
        const char* what;
        const char* snapshot; // nullptr: the file is gone
    } cases[] = {
        {"a picture gone after the first object",
         "0\r\n1\r\n0 0 1 10 20 0\r\n0\r\n5 9 1 0 0 0\r\n0\r\n"},
        {"a file cut off in a number", "0\r\n1\r\n0 0 1 1x"},
        {"no file", nullptr},
    };
    for (const auto& c : cases) {
        if (c.snapshot)
            WriteFileBytes(path, c.snapshot);
        else
            std::filesystem::remove(path);
        EXPECT_THROW(RestoreUndo(doc, FixtureAppDir(), path), EPlatformError) << c.what;
        EXPECT_EQ(Describe(doc.Drawing), current) << c.what;
        EXPECT_TRUE(doc.UndoAvailable) << c.what;
    }
}

TEST(Undo, ASnapshotThatCannotBeWrittenKeepsTheOneBefore) {
    // The disk fills up at the third snapshot: the change is not made, and the undo still
    // gives back the drawing of the second one, never an empty drawing.
    TTempDir work;
    const std::string path = work / "st1.drw";
    TDocument doc = StartedDocument();
    SaveUndo(doc, FixtureAppDir(), path);
    PlaceObject(doc, 0, 0, 10, 20);
    SaveUndo(doc, FixtureAppDir(), path);
    PlaceObject(doc, 1, 0, 30, 40);
    const std::string twoObjects = Describe(doc.Drawing);
    SetFileStepHook([](int, const char* what) { return std::string(what) != "write"; });
    EXPECT_THROW(SaveUndo(doc, FixtureAppDir(), path), EPlatformError);
    SetFileStepHook({});
    EXPECT_TRUE(doc.UndoAvailable);
    EXPECT_EQ(Describe(doc.Drawing), twoObjects);
    RestoreUndo(doc, FixtureAppDir(), path);
    EXPECT_EQ(Describe(doc.Drawing), "-1 -1 | 0 0 1 10 20 m0 8x6");
    EXPECT_EQ(std::filesystem::directory_iterator(work.Path())->path().filename(), "st1.drw");
}

TEST(Undo, ALinkAtTheSnapshotsNameIsReplacedNotWrittenThrough) {
    TTempDir work;
    WriteFileBytes(work / "precious", "someone else's file");
    std::filesystem::create_symlink(work / "precious", work / "st1.drw");
    TDocument doc = StartedDocument();
    doc.Drawing.SceneIndex = 2;
    SaveUndo(doc, FixtureAppDir(), work / "st1.drw");
    EXPECT_EQ(ReadFileBytes(work / "precious"), "someone else's file");
    EXPECT_FALSE(std::filesystem::is_symlink(work / "st1.drw"));
    doc.Drawing.SceneIndex = 5;
    RestoreUndo(doc, FixtureAppDir(), work / "st1.drw");
    EXPECT_EQ(doc.Drawing.SceneIndex, 2);
}
