/*
 * Exercises saving and loading a drawing through its text form and the bitmap beside it, by
 * comparing exact bytes, pixels and error messages. Input text goes to a file in a temporary
 * directory, is read into a blank drawing, and the result is flattened by Describe into one line
 * that holds header, objects and marks. Tests that care only about the text hand the reader a
 * canvas in memory, while the others let it look for the companion bitmap or the scene picture.
 * Together the cases fix the reader's order: header first, then canvas, then one object at a time,
 * so a failure leaves just what came before it.
 */
#include "document/DrawingFile.h"

#include "DocumentFixtures.h"
#include "document/Regions.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PictureCache.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace mz;
using namespace mz::test;

namespace {

// What this process has read from files so far, as the kernel counts it.
std::uint64_t BytesReadSoFar() {
    // The kernel's rchar figure counts bytes returned by read calls even when they come from its
    // page cache, so a repeated read of the same file still shows up.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    // Each line is a name with its colon, then a number, so splitting at blanks leaves the colon
    // on the key.
    while (io >> key >> value)
        if (key == "rchar:") return value;
    ADD_FAILURE() << "no read count in /proc/self/io";
    return 0;
}

// Leaves size, mirroring, marks and pictures at their defaults. Nothing is loaded from disk, so
// such an object has size 0x0 until a reader builds it.
TPlacedObject Placed(int objectIndex, int sceneIndex, int style, int left, int top) {
    TPlacedObject o;
    o.ObjectIndex = objectIndex;
    o.SceneIndex = sceneIndex;
    o.PictureStyle = style;
    o.Left = left;
    o.Top = top;
    return o;
}

// Reads `text` as a drawing file into a new drawing, the canvas given in memory, so only the
// text and the object pictures matter.
TDrawing ReadText(const std::string& text) {
    TTempDir dir;
    WriteFileBytes(dir / "drw.drw", text);
    TDrawing d = NewBlankDrawing();
    ReadDrawingText(FixtureAppDir(), d, dir / "drw.drw", Bitmap(DrawingWidth, DrawingHeight));
    return d;
}

// Only the text is written and read back as raw bytes, so the comparison also covers the CR LF
// line ends.
std::string WrittenText(const TDrawing& d) {
    TTempDir dir;
    WriteDrawingText(d, dir / "drw.drw");
    return ReadFileBytes(dir / "drw.drw");
}

// Runs ReadDrawing on `text` expecting EPlatformError; answers its message and leaves the
// partial drawing in `d`.
std::string ReadFailure(const std::string& text, TDrawing& d, std::string* path = nullptr) {
    // Only EPlatformError is caught here; an exception of another type leaves the function and
    // fails the calling test.
    TTempDir dir;
    WriteFileBytes(dir / "drw.drw", text);
    // Handed out before the read because the directory is made inside this call and the error
    // message quotes this path.
    if (path) *path = dir / "drw.drw";
    try {
        ReadDrawingText(FixtureAppDir(), d, dir / "drw.drw", Bitmap(DrawingWidth, DrawingHeight));
    } catch (const EPlatformError& e) {
        return e.what();
    }
    // Cut to 200 characters because one caller passes several megabytes of blanks.
    ADD_FAILURE() << "no error for: " << text.substr(0, 200);
    return "";
}

} // namespace

TEST(DrawingFile, WorkedExampleIsWrittenByteForByteAndReadBack) {
    TTempDir slots;
    // The writer does not create missing folders but fails on them, so the folder has to exist
    // first.
    std::filesystem::create_directories(slots / "drw2");
    const std::string path = slots / "drw2/drw.drw";

    TDrawing d = NewBlankDrawing();
    d.SceneIndex = 2;
    d.PictureStyle = 1;
    d.Canvas->SetPixel(7, 9, kRed);
    TPlacedObject o = Placed(4, 2, 1, 100, 150);
    // Colour 255 is red and 16777215 is white, the colour to be replaced. The local point and the
    // screen point agree: 100 + 30 = 130 across and 150 + 40 = 190 down.
    o.Fills.push_back({255, 16777215, 0, 30, 40, 130, 190});
    d.Objects->push_back(o);

    WriteDrawingFiles(d, path);
    // Scene and style take a line each; then come the object's index, scene, style, left, top and
    // mirror value, the count of its marks, and one line for the mark. With CR LF that is 3 + 3 +
    // 17 + 3 + 30 = 56 bytes.
    const std::string expected =
        "2\r\n1\r\n4 2 1 100 150 0\r\n1\r\n255 16777215 0 30 40 130 190\r\n";
    EXPECT_EQ(expected.size(), 56u);
    EXPECT_EQ(ReadFileBytes(path), expected);
    Bitmap companion;
    companion.LoadFromFile(slots / "drw2/drw.bmp");
    EXPECT_TRUE(companion.SamePixels(*d.Canvas));

    TDrawing back = NewBlankDrawing();
    ReadDrawing(FixtureAppDir(), back, path);
    // The text holds no size, so 60x60 can only come from the picture that the reader loaded.
    EXPECT_EQ(Describe(back), "2 1 | 4 2 1 100 150 m0 60x60 [255 16777215 0 30 40 130 190]");
    EXPECT_TRUE(back.Canvas->SamePixels(*d.Canvas));
    const TPlacedObject& r = back.Objects->at(0);
    // Rebuilt from the colour look of the folder numbered 3, with the mark replayed: the lower
    // region was white and is now red, the upper one keeps its green.
    EXPECT_EQ(r.Picture.Pixel(30, 40), kRed);
    // A second point, away from the mark's seed at (30, 40), shows that the mark was replayed as a
    // fill of the region and not as a single pixel.
    EXPECT_EQ(r.Picture.Pixel(50, 50), kRed);
    EXPECT_EQ(r.Picture.Pixel(30, 10), kGreen);
    // The outline is the unfilled line art, transparent on its automatic colour.
    EXPECT_TRUE(r.Outline.Transparent);
    EXPECT_EQ(r.Outline.TransparentColor(), kKey);
    // The same two points are green and red in the picture. White at both shows that the outline
    // took neither the colour look nor the replayed mark.
    EXPECT_EQ(r.Outline.Pixel(30, 10), clWhite);
    EXPECT_EQ(r.Outline.Pixel(30, 40), clWhite);
    // Writing what was read gives the same bytes, so repeated saves of this drawing do not drift.
    EXPECT_EQ(WrittenText(back), expected);
}

TEST(DrawingFile, WritesExactText) {
    struct TCase {
        const char* Name;
        std::function<TDrawing()> Make;
        std::string Expected;
    };
    // A blank drawing has scene -1 and style -1, which the first case fixes as its written header.
    const TCase cases[] = {
        {"no objects: the two header lines", [] { return NewBlankDrawing(); }, "-1\r\n-1\r\n"},
        {"object without fills, negative position",
         [] {
             TDrawing d = NewBlankDrawing();
             d.SceneIndex = 0;
             d.PictureStyle = 2;
             d.Objects->push_back(Placed(3, 10, 2, -5, -70));
             return d;
         },
         "0\r\n2\r\n3 10 2 -5 -70 0\r\n0\r\n"},
        {"mirrored object stored as 0",
         [] {
             TDrawing d = NewBlankDrawing();
             d.Objects->push_back(Placed(0, 0, 1, 1, 2));
             d.Objects->back().Mirrored = 1;
             return d;
         },
         "-1\r\n-1\r\n0 0 1 1 2 0\r\n0\r\n"},
        {"objects and marks in list order, extreme values",
         [] {
             // No separator stands between objects: the count after an object's line is what tells
             // where its marks end and the next object begins. INT_MIN and INT_MAX must come out
             // in full as signed numbers.
             TDrawing d = NewBlankDrawing();
             d.Objects->push_back(Placed(1, 0, 1, 0, 0));
             d.Objects->back().Fills.push_back({INT_MIN, INT_MAX, 0, 1, 2, 3, 4});
             d.Objects->back().Fills.push_back({0, 255, 0, -1, -2, -3, -4});
             d.Objects->push_back(Placed(2, 0, 2, 5, 6));
             return d;
         },
         "-1\r\n-1\r\n1 0 1 0 0 0\r\n2\r\n-2147483648 2147483647 0 1 2 3 4\r\n"
         "0 255 0 -1 -2 -3 -4\r\n2 0 2 5 6 0\r\n0\r\n"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WrittenText(c.Make()), c.Expected) << c.Name;
}

TEST(DrawingFile, ReadsAnyLayoutOfTheNumbers) {
    // Object 0 of scene 0 is the 8x6 picture of the fixture tree.
    struct TCase {
        const char* Name;
        std::string Text;
        std::string Expected;
    };
    // A record goes on over line ends until it has all its numbers, then the rest of its last line
    // is dropped. In the spread case the object takes 0 0, 1, -5, skips the empty line and takes
    // -7 0. In the case with extra values, 77 78 is dropped after the sixth number and the 5 after
    // the mark count, so neither is taken for the start of the next record.
    const TCase cases[] = {
        {"no objects", "-1\r\n-1\r\n", "-1 -1"},
        {"empty file: numbers at the end read 0", "", "0 0"},
        {"signs and 32-bit limits", "+3\r\n-2147483648\r\n", "3 -2147483648"},
        {"negative positions read unchanged", "0\r\n1\r\n0 0 1 -5 -7 0\r\n0\r\n",
         "0 1 | 0 0 1 -5 -7 m0 8x6"},
        {"values spread over several lines",
         "0\r\n1\r\n0 0\r\n1\r\n-5\r\n\r\n-7 0\r\n1\r\n255\r\n16777215 0 1\r\n1 11 21\r\n",
         "0 1 | 0 0 1 -5 -7 m0 8x6 [255 16777215 0 1 1 11 21]"},
        {"values beyond those taken are ignored",
         "0 99\r\n1 98\r\n0 0 1 10 20 0 77 78\r\n1 5\r\n255 16777215 0 1 1 11 21 99\r\n",
         "0 1 | 0 0 1 10 20 m0 8x6 [255 16777215 0 1 1 11 21]"},
        {"a spare line end at the end gives no phantom object",
         "0\r\n1\r\n0 0 1 10 20 0\r\n0\r\n\r\n", "0 1 | 0 0 1 10 20 m0 8x6"},
        {"trailing blanks and tabs give no phantom object",
         "0\r\n1\r\n0 0 1 10 20 0\r\n0\r\n \t \r\n  ", "0 1 | 0 0 1 10 20 m0 8x6"},
        {"bare LF line ends", "0\n1\n0 0 1 10 20 0\n1\n255 16777215 0 1 1 11 21\n0 0 2 3 4 0\n0\n",
         "0 1 | 0 0 1 10 20 m0 8x6 [255 16777215 0 1 1 11 21] | 0 0 2 3 4 m0 8x6"},
        {"mirror value 1 is kept", "0\r\n1\r\n0 0 1 10 20 1\r\n0\r\n", "0 1 | 0 0 1 10 20 m1 8x6"},
        {"a huge fill count stops at the end of the file",
         "0\r\n1\r\n0 0 1 10 20 0\r\n2147483647\r\n255 16777215 0 1 1 11 21\r\n",
         "0 1 | 0 0 1 10 20 m0 8x6 [255 16777215 0 1 1 11 21]"},
        {"a negative fill count reads no marks",
         "0\r\n1\r\n0 0 1 10 20 0\r\n-3\r\n0 0 2 30 40 0\r\n0\r\n",
         "0 1 | 0 0 1 10 20 m0 8x6 | 0 0 2 30 40 m0 8x6"},
        {"a line cut short at the end reads 0 for the rest", "0\r\n1\r\n0 0 1 10",
         "0 1 | 0 0 1 10 0 m0 8x6"},
    };
    // Blanks alone do not start an object, but once one number of it is there the missing ones
    // read as 0: "0 0 1 10" gives left 10, top 0, not mirrored, no marks. A mark count is only an
    // upper bound, since marks stop at the end of the text. A huge count with one mark present is
    // therefore accepted, and -3 acts like 0.
    for (const TCase& c : cases)
        EXPECT_EQ(Describe(ReadText(c.Text)), c.Expected) << c.Name;
}

// Mirroring lives in the object in memory. The text form written from it carries 0, so reading
// that text again gives an unmirrored object.
TEST(DrawingFile, MirroredObjectIsReadMirroredAndWrittenBackAsZero) {
    const TDrawing d = ReadText("0\r\n1\r\n0 0 1 10 20 1\r\n0\r\n");
    Bitmap colour, lineArt;
    // File names count from one while the drawing counts from zero: scene 0, object 0 is sc1/P1.
    // The expected picture is built here from the file itself, without help from the reader.
    colour.LoadFromFile(FixtureAppDir() + "/res/sc1/P1_clr.bmp");
    lineArt.LoadFromFile(FixtureAppDir() + "/res/sc1/P1_bin.bmp");
    colour.MirrorHorizontally();
    const TPlacedObject& o = d.Objects->at(0);
    EXPECT_TRUE(o.Picture.SamePixels(colour));
    EXPECT_TRUE(o.Outline.SamePixels(lineArt)) << "the outline is never mirrored";
    EXPECT_EQ(WrittenText(d), "0\r\n1\r\n0 0 1 10 20 0\r\n0\r\n");
}

TEST(DrawingFile, ObjectsWhoseCentreLiesBeyondTheAreaAreBroughtBack) {
    // Object 1 of scene 0 is 100x60: its centre is Left + 50, Top + 30.
    struct TCase {
        int Left, Top, WantLeft, WantTop;
    };
    // Each axis is judged alone against the 640x480 area, and a centre exactly on the limit stays.
    // For left 591 the centre is 641, so it moves to the middle: 320 - 50 = 270. For top 451 it is
    // 481, giving 240 - 30 = 210. Positions far to the left or above are kept. INT_MAX + 50 does
    // not fit in an int, so the last case also shows that the comparison must not wrap round.
    const TCase cases[] = {
        {591, 0, 270, 0},
        {590, 0, 590, 0},
        {0, 451, 0, 210},
        {0, 450, 0, 450},
        {591, 451, 270, 210},
        {-1000, -1000, -1000, -1000},
        {INT_MAX, INT_MAX, 270, 210},
    };
    for (const TCase& c : cases) {
        const TDrawing d = ReadText("0\r\n1\r\n1 0 1 " + std::to_string(c.Left) + " " +
                                    std::to_string(c.Top) + " 0\r\n0\r\n");
        const TPlacedObject& o = d.Objects->at(0);
        EXPECT_EQ(o.Left, c.WantLeft) << c.Left << "," << c.Top;
        EXPECT_EQ(o.Top, c.WantTop) << c.Left << "," << c.Top;
    }
}

TEST(DrawingFile, ObjectsComeFromTheirOwnScenesFolder) {
    // Drawing on scene 0, object of scene 2 in line art: res/SC3/P5_BIN.bmp (60x60).
    const TDrawing d = ReadText("0\r\n1\r\n4 2 2 0 0 0\r\n0\r\n");
    EXPECT_EQ(Describe(d), "0 1 | 4 2 2 0 0 m0 60x60");
    // In the colour look of this same object the point is green, so white proves that the object's
    // own style 2 was used and not the drawing's style 1.
    EXPECT_EQ(d.Objects->at(0).Picture.Pixel(30, 10), clWhite) << "line art, not colour";
}

TEST(DrawingFile, CanvasComesFromCompanionElseScenePictureElseStaysBlank) {
    struct TCase {
        const char* Name;
        std::string Header;
        const char* Companion; // file name of a red 640x480 companion, or null
        int FromFile;
        TColor Want;
    };
    // The order of choice is companion, then scene picture, then the blank white canvas. Only
    // style 2 picks line art here; 1 and 7 both give colour. In the last case a red companion lies
    // in the folder, yet the canvas turns blue, because ReadDrawingText takes the bitmap it is
    // given.
    const TCase cases[] = {
        {"companion bitmap wins over the scene", "0\r\n1\r\n", "drw.bmp", 1, kRed},
        {"companion matched without regard to case", "0\r\n1\r\n", "DRW.BMP", 1, kRed},
        {"line-art scene of the folder numbered 4", "3\r\n2\r\n", nullptr, 1, kSc4Bin},
        {"colour scene for style 1", "3\r\n1\r\n", nullptr, 1, kSc4Clr},
        {"colour scene for any other style", "0\r\n7\r\n", nullptr, 1, kSc1Clr},
        {"no scene: stays blank", "-1\r\n1\r\n", nullptr, 1, clWhite},
        {"from the canvas given", "0\r\n1\r\n", "drw.bmp", 0, kBlue},
    };
    const Bitmap given = Solid(640, 480, kBlue);
    for (const TCase& c : cases) {
        TTempDir dir;
        WriteFileBytes(dir / "drw.drw", c.Header);
        if (c.Companion) Solid(640, 480, kRed).SaveToFile(dir / c.Companion);
        TDrawing d = NewBlankDrawing();
        if (c.FromFile == 1)
            ReadDrawing(FixtureAppDir(), d, dir / "drw.drw");
        else
            ReadDrawingText(FixtureAppDir(), d, dir / "drw.drw", given);
        EXPECT_EQ(d.Canvas->Width(), 640) << c.Name;
        EXPECT_EQ(d.Canvas->Height(), 480) << c.Name;
        // One point near the top left and the very last pixel together show that the picture
        // covers the whole canvas.
        EXPECT_EQ(d.Canvas->Pixel(5, 5), c.Want) << c.Name;
        EXPECT_EQ(d.Canvas->Pixel(639, 479), c.Want) << c.Name;
    }
}

// A read takes no pixels of its own for what it only shows: the objects of one picture share
// it, every outline is shared, the canvas shares the decoded companion; a fill mark gives its
// object its own pixels, and painting anything read leaves the next read as the files are.
TEST(DrawingFile, ReadPicturesAreSharedUntilPainted) {
    // All three objects use the same 100x60 picture, and only the third has a mark, seeded at its
    // centre (50, 30).
    TTempDir dir;
    WriteFileBytes(dir / "drw.drw", "0\r\n1\r\n"
                                    "1 0 1 10 10 0\r\n0\r\n"
                                    "1 0 1 200 10 0\r\n0\r\n"
                                    "1 0 1 300 10 0\r\n1\r\n255 16777215 0 50 30 0 0\r\n");
    Solid(640, 480, kBlue).SaveToFile(dir / "drw.bmp");
    // The first pass ends by painting the canvas and an object green. If that paint reached pixels
    // kept for later reads, the white and blue checks of the second pass would fail.
    for (int read = 0; read < 2; ++read) {
        TDrawing d = NewBlankDrawing();
        ReadDrawing(FixtureAppDir(), d, dir / "drw.drw");
        const std::vector<TPlacedObject>& o = *d.Objects;
        // Stops the test here on a short list, since the lines below index up to o[2].
        ASSERT_EQ(o.size(), 3u);
        EXPECT_TRUE(o[0].Picture.SharesPixelsWith(o[1].Picture));
        EXPECT_TRUE(o[0].Outline.SharesPixelsWith(o[1].Outline));
        EXPECT_TRUE(o[0].Outline.SharesPixelsWith(o[2].Outline));
        EXPECT_FALSE(o[2].Picture.SharesPixelsWith(o[0].Picture));
        EXPECT_EQ(o[2].Picture.Pixel(50, 30), kRed);
        EXPECT_EQ(o[0].Picture.Pixel(50, 30), clWhite) << "read " << read;
        EXPECT_TRUE(d.Canvas->SharesPixelsWith(CachedPicture(dir / "drw.bmp")));
        EXPECT_EQ(d.Canvas->Pixel(5, 5), kBlue) << "read " << read;

        // FloodFill paints with BrushColor, so the brush has to be set before the call.
        d.Canvas->BrushColor = kGreen;
        d.Canvas->FloodFill(5, 5, kBlue);
        (*d.Objects)[0].Picture.BrushColor = kGreen;
        (*d.Objects)[0].Picture.FloodFill(50, 30, clWhite);
        // Objects 0 and 1 shared their pixels until the fill above. Painting must first give
        // object 0 a copy of its own, or object 1 would turn green with it.
        EXPECT_EQ((*d.Objects)[1].Picture.Pixel(50, 30), clWhite);
    }
}

TEST(DrawingFile, CanvasBitmapOfAnotherSizeIsRefused) {
    struct TCase {
        const char* Name;
        std::string Header;
        bool Companion; // a 320x240 companion bitmap
        std::string Culprit;
    };
    const TCase cases[] = {
        {"companion bitmap", "0\r\n1\r\n", true, "drw.bmp"},
        {"scene picture", "4\r\n1\r\n", false, "sc5/S_clr.bmp"},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        // The text holds one valid object on purpose: its absence afterwards shows that the canvas
        // is settled before any object is read.
        WriteFileBytes(dir / "drw.drw", c.Header + "0 0 1 10 20 0\r\n0\r\n");
        if (c.Companion) Solid(320, 240, kRed).SaveToFile(dir / "drw.bmp");
        TDrawing d = NewBlankDrawing();
        try {
            ReadDrawing(FixtureAppDir(), d, dir / "drw.drw");
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EPlatformError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Culprit), std::string::npos) << e.what();
            // The message has to give the required size as well as the file at fault.
            EXPECT_NE(std::string(e.what()).find("640x480"), std::string::npos) << e.what();
        }
        // The header was read; the canvas kept its size and pixels; no object was read.
        EXPECT_EQ(Describe(d), c.Header.substr(0, 1) + " 1") << c.Name;
        EXPECT_TRUE(d.Canvas->SamePixels(Bitmap(640, 480))) << c.Name;
    }
}

TEST(DrawingFile, FailuresNameTheFileAndKeepWhatWasReadBefore) {
    struct TCase {
        const char* Name;
        std::string Text;
        std::string InMessage; // "@" stands for the drawing file's path
        std::string Kept;
    };
    const TCase cases[] = {
        {"letters in the header", "x1\r\n1\r\n",
         "@ est endommagé (nombre invalide « x1 » à la ligne 1)", "-1 -1"},
        {"header above 32 bits", "0\r\n2147483648\r\n", "ligne 2", "0 -1"},
        {"header below 32 bits", "-2147483649\r\n", "ligne 1", "-1 -1"},
        {"sign after digits", "5-\r\n", "« 5- »", "-1 -1"},
        {"lone sign", "0\r\n-\r\n", "« - »", "0 -1"},
        {"digits then letters in a later object",
         "0\r\n1\r\n0 0 1 10 20 0\r\n0\r\n0 0 1 12abc 0 0\r\n0\r\n", "ligne 5",
         "0 1 | 0 0 1 10 20 m0 8x6"},
        {"invalid number in a mark drops its object",
         "0\r\n1\r\n0 0 1 10 20 0\r\n1\r\n255 white 0 1 1 1 1\r\n", "« white » à la ligne 5",
         "0 1"},
        {"missing object picture after a good object",
         "0\r\n1\r\n0 0 1 10 20 0\r\n0\r\n0 8 1 5 5 0\r\n0\r\n",
         "Impossible d'ouvrir le fichier " + FixtureAppDir() + "/res/sc9/P1_clr.bmp",
         "0 1 | 0 0 1 10 20 m0 8x6"},
    };
    for (const TCase& c : cases) {
        TDrawing d = NewBlankDrawing();
        std::string path;
        const std::string message = ReadFailure(c.Text, d, &path);
        std::string want = c.InMessage;
        // The path is known only after ReadFailure has made its directory, so the placeholder is
        // filled in now. Texts without "@" are searched for as they are.
        if (const size_t at = want.find('@'); at != std::string::npos) want.replace(at, 1, path);
        EXPECT_NE(message.find(want), std::string::npos) << c.Name << ": " << message;
        EXPECT_EQ(Describe(d), c.Kept) << c.Name;
    }
}

TEST(DrawingFile, MissingTextFileLeavesTheDrawingAsItWas) {
    TTempDir dir;
    TDrawing d = NewBlankDrawing();
    // Values unlike those of a blank drawing, so that a reader which reset the drawing before
    // opening the file would be noticed.
    d.SceneIndex = 5;
    d.Objects->push_back(Placed(1, 2, 1, 3, 4));
    const std::string path = dir / "none.drw";
    try {
        ReadDrawing(FixtureAppDir(), d, path);
        ADD_FAILURE() << "no error";
    } catch (const EPlatformError& e) {
        EXPECT_EQ(std::string(e.what()), MsgCannotOpen(path));
    }
    EXPECT_EQ(Describe(d), "5 -1 | 1 2 1 3 4 m0 0x0");
}

TEST(DrawingFile, FailedTextWriteStoresTheCanvasNowhere) {
    TTempDir dir;
    std::filesystem::create_directories(dir / "folder.drw");
    // Not a file the program may replace: a pipe stands for any device or special file.
    ASSERT_EQ(mkfifo((dir / "pipe.drw").c_str(), 0600), 0);
    // These fail for different reasons: no parent folder, a folder in place of the file, and a
    // pipe. Opening a pipe for writing normally waits for a reader, so a writer that simply opened
    // it could hang this test.
    std::vector<std::string> paths = {dir / "missing/drw.drw", dir / "folder.drw",
                                      dir / "pipe.drw"};

    TDrawing d = NewBlankDrawing();
    d.Canvas->Fill(kRed);
    for (const std::string& path : paths) {
        // Both writers must fail with the same message, which names the text file and not the
        // bitmap.
        for (int toFile : {0, 1}) {
            try {
                if (toFile == 1)
                    WriteDrawingFiles(d, path);
                else
                    WriteDrawingText(d, path);
                ADD_FAILURE() << path << ": no error";
            } catch (const EPlatformError& e) {
                EXPECT_EQ(std::string(e.what()), MsgCannotWrite(path));
            }
            // For the folder and the pipe the bitmap's own directory exists, so a companion could
            // have been written there. Its absence shows that a failed text write also stops the
            // canvas from being saved.
            EXPECT_FALSE(FileExists(CompanionBitmapPath(path))) << path;
        }
    }
}

TEST(DrawingFile, CompanionBitmapPath) {
    // The file name is cut at its first ".drw", including all that follows, and ".bmp" is added; a
    // name without ".drw" just gets ".bmp" at its end. Searching the whole path instead would cut
    // "/w/my.drwings/x.drw" inside the folder name.
    const std::pair<std::string, std::string> cases[] = {
        {"/app/res/dessins/drw2/drw.drw", "/app/res/dessins/drw2/drw.bmp"},
        {"/w/st1.drw", "/w/st1.bmp"},
        {"/w/a.drw.drw", "/w/a.bmp"}, // the first ".drw" counts
        // Only the file's own name counts: a folder named like a drawing never moves the bitmap.
        {"/w/my.drwings/x.drw", "/w/my.drwings/x.bmp"},
        {"/home/ana/x.drw/drw1/drw.drw", "/home/ana/x.drw/drw1/drw.bmp"},
        {"/w/a.drw/notes", "/w/a.drw/notes.bmp"},
        {"/w/UPPER.DRW", "/w/UPPER.bmp"}, // in any case; the reader then finds "UPPER.BMP"
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CompanionBitmapPath(in), out) << in;
}

namespace {
// A drawing file of `n` objects with `marksEach` fill marks each.
std::string ObjectsWithMarks(int n, int marksEach) {
    std::string text = "0\r\n1\r\n";
    for (int i = 0; i < n; ++i) {
        // Uses the small 8x6 picture. The mark's local point (1, 1) matches its screen point (11,
        // 21) for an object at (10, 20).
        text += "0 0 1 10 20 0\r\n" + std::to_string(marksEach) + "\r\n";
        for (int k = 0; k < marksEach; ++k)
            text += "255 16777215 0 1 1 11 21\r\n";
    }
    return text;
}
} // namespace

// Each limit is inclusive, so the exact maximum is read and one more is refused. Eleven objects
// with 1000 marks each stay within the limit per object but reach 11000 in all, so only the total
// can refuse them. The text full of blanks would otherwise be a valid drawing without objects,
// which leaves its size as the sole reason.
TEST(DrawingFile, DrawingsBeyondTheLimitsAreRefusedNamingTheFile) {
    const auto objects = ObjectsWithMarks;
    struct TCase {
        const char* Name;
        std::string Text;
        std::string Why; // empty: read without complaint
    } const cases[] = {
        {"as many objects as allowed", objects(MaxObjectsPerDrawing, 0), ""},
        {"one object too many", objects(MaxObjectsPerDrawing + 1, 0),
         "dessin refusé : plus de 500 objets"},
        {"as many marks on an object as allowed", objects(1, MaxFillMarksPerObject), ""},
        {"one mark too many on an object", objects(1, MaxFillMarksPerObject + 1),
         "dessin refusé : plus de 1000 coloriages sur un objet"},
        {"too many marks in all", objects(11, 1000), "dessin refusé : plus de 10000 coloriages"},
        {"more text than any drawing takes", "0\r\n1\r\n" + std::string(MaxDrawingFileBytes, ' '),
         "trop grand : plus de 8 Mo"},
    };
    for (const TCase& c : cases) {
        TDrawing d = NewBlankDrawing();
        if (c.Why.empty()) {
            TTempDir dir;
            WriteFileBytes(dir / "drw.drw", c.Text);
            EXPECT_NO_THROW(ReadDrawingText(FixtureAppDir(), d, dir / "drw.drw",
                                            Bitmap(DrawingWidth, DrawingHeight)))
                << c.Name;
            continue;
        }
        std::string path;
        const std::string message = ReadFailure(c.Text, d, &path);
        // The whole message is compared, so these refusals carry no line number, unlike the one
        // for an invalid number.
        EXPECT_EQ(message, "Le fichier " + path + " est endommagé (" + c.Why + ")") << c.Name;
    }
}

// The size refused is far above that of the largest drawing the program writes: every object
// and every mark allowed, every number at its widest.
TEST(DrawingFile, TheLargestDrawingWrittenIsFarBelowTheSizeRefused) {
    TDrawing d = NewBlankDrawing();
    TFillMark widest;
    // INT32_MIN is the widest value, with 11 characters including the sign. A mark line then takes
    // 7 * 11 digits and signs, 6 blanks and 2 for the line end: 85 bytes.
    widest.Colour = widest.TargetColour = widest.ObjectIndex = widest.LocalX = widest.LocalY =
        widest.ScreenX = widest.ScreenY = INT32_MIN;
    for (int i = 0; i < MaxObjectsPerDrawing; ++i) {
        // Five wide numbers, the 0 for mirroring, the blanks and the line end make 63 bytes, and
        // the count "20" with its line end adds 4.
        d.Objects->push_back(Placed(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN));
        d.Objects->back().Fills.assign(MaxFillMarksPerDrawing / MaxObjectsPerDrawing, widest);
    }
    // 10000 marks of 85 bytes, 500 objects of 67 and a header of 8 come to 883508 bytes. Four
    // times that is about 3.5 million, still below the 8 MB limit. Raising a limit on objects or
    // marks means checking this margin again.
    EXPECT_LT(DrawingFileBytes(d).size() * 4, MaxDrawingFileBytes);
}

// The screens ask for room before they add an object or a mark: a drawing the reader accepts
// has room exactly while one more would still be accepted.
TEST(DrawingFile, RoomForMoreEndsWhereTheReaderWouldRefuse) {
    // The drawings come from the reader itself, so each starting point is one that it accepts.
    auto read = [](int n, int marksEach) {
        TTempDir dir;
        WriteFileBytes(dir / "drw.drw", ObjectsWithMarks(n, marksEach));
        TDrawing d = NewBlankDrawing();
        ReadDrawingText(FixtureAppDir(), d, dir / "drw.drw", Bitmap(DrawingWidth, DrawingHeight));
        return d;
    };
    struct TCase {
        const char* Name;
        int Objects, MarksEach;
        bool RoomForObject, RoomForMark;
    } const cases[] = {
        {"one object short of the most", MaxObjectsPerDrawing - 1, 0, true, true},
        {"the most objects", MaxObjectsPerDrawing, 0, false, true},
        {"one mark short on an object", 1, MaxFillMarksPerObject - 1, true, true},
        {"the most marks on an object", 1, MaxFillMarksPerObject, true, false},
        {"the most marks in all", 20, MaxFillMarksPerDrawing / 20, true, false},
        {"four marks short in all", 21, 476, true, true},
    };
    // Room for an object and room for a mark are separate questions: 500 objects without marks
    // still take a mark. With 20 objects of 500 marks, object 0 is only half full, but the total
    // of 10000 is reached. With 21 objects of 476 the total is 9996, so one more fits.
    for (const TCase& c : cases) {
        const TDrawing d = read(c.Objects, c.MarksEach);
        ASSERT_EQ(d.Objects->size(), static_cast<size_t>(c.Objects)) << c.Name;
        EXPECT_EQ(HasRoomForObject(d), c.RoomForObject) << c.Name;
        EXPECT_EQ(HasRoomForFillMark(d, 0), c.RoomForMark) << c.Name;
    }
}

TEST(DrawingFile, APictureFileReplacedOnDiskIsReadAgain) {
    // Pictures are decoded once for all the objects made from them, but never kept stale.
    TTempDir app;
    // This test overwrites a picture, so it builds its own tree and leaves the one used by the
    // other tests as it is.
    BuildFixtureAssets(app.Path());
    TTempDir dir;
    std::string text = "0\r\n1\r\n";
    for (int i = 0; i < 50; ++i)
        text += "0 0 1 10 20 0\r\n0\r\n";
    WriteFileBytes(dir / "drw.drw", text);
    // An object needs both files: the colour look for its picture and the line art for its
    // outline.
    const std::uintmax_t pictures =
        std::filesystem::file_size(ObjectPicturePath(app.Path(), 0, 0, psColour)) +
        std::filesystem::file_size(ObjectPicturePath(app.Path(), 0, 0, psLineArt));
    TDrawing first = NewBlankDrawing();
    const Bitmap canvas(DrawingWidth, DrawingHeight); // kept in memory: only pictures are read
    // Taken right before the read, so that building the tree and measuring the files do not count.
    // One load of each file costs 1 times `pictures` and one load per object 50 times. The bound
    // of 5 times lies well between, with slack for small extra reads.
    const std::uint64_t before = BytesReadSoFar();
    ReadDrawingText(app.Path(), first, dir / "drw.drw", canvas);
    ASSERT_EQ(first.Objects->size(), 50u);
    // Read from disk once, not once an object (which would be 50 times `pictures`).
    EXPECT_LT(BytesReadSoFar() - before, text.size() + 5 * pictures);
    EXPECT_TRUE(first.Objects->front().Picture.SamePixels(first.Objects->back().Picture));

    const std::string picture = ObjectPicturePath(app.Path(), 0, 0, psColour);
    // The new picture differs from the old 8x6 one in both size and colour, so either check below
    // would expose a stale copy.
    Solid(5, 4, 0x123456).SaveToFile(picture);
    TDrawing second = NewBlankDrawing();
    // Runs in the same process as the first read, while pictures decoded earlier may still be held
    // in memory. The last object is checked because it is the one most likely to be served from
    // such a copy.
    ReadDrawing(app.Path(), second, dir / "drw.drw");
    EXPECT_EQ(second.Objects->back().Width, 5);
    EXPECT_EQ(second.Objects->back().Picture.Pixel(2, 2), 0x123456u);
}
