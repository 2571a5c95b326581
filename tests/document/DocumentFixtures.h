// A tiny asset tree for the document tests, the drawing-file corpus replay and the ReadDrawing
// fuzzer: a few scene backgrounds and object pictures, each filled with its own colour so a
// test can tell which file a picture came from. Header-only so that the fuzzer, built without
// the test support library, uses the very same tree.
#pragma once

#include "document/Drawing.h"
#include "document/DrawingFile.h"
#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace mz::test {

constexpr TColor kKey = 0xFF00FF; // object background (the corners of every object picture)
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// Scene backgrounds of the tree, by the file they come from.
constexpr TColor kSc1Clr = 0x4080C0; // res/sc1/S_clr.bmp
constexpr TColor kSc1Bin = 0xF0F0F0; // res/sc1/S_bin.bmp
constexpr TColor kSc4Clr = 0x204060; // res/sc4/S_clr.bmp
constexpr TColor kSc4Bin = 0xC0C0C0; // res/sc4/S_bin.bmp
// res/sc5/S_clr.bmp is 320x240: a canvas of the wrong size.

// An object picture: key-colour border, a 2-pixel black frame, white inside split by a black
// line across row `split` (when > 0) into an upper and a lower region; the upper region is
// painted `upper`.
inline Bitmap FramedObject(int w, int h, int split, TColor upper) {
    Bitmap b(w, h);
    b.Fill(kKey);
    b.FillRect({1, 1, w - 1, h - 1}, clBlack);
    b.FillRect({3, 3, w - 3, h - 3}, clWhite);
    if (split > 0) {
        b.FillRect({3, 3, w - 3, split}, upper);
        b.FillRect({3, split, w - 3, split + 2}, clBlack);
    }
    return b;
}

inline void SavePicture(const std::string& appDir, const std::string& rel, const Bitmap& b) {
    const std::filesystem::path p = std::filesystem::path(appDir) / rel;
    std::filesystem::create_directories(p.parent_path());
    b.SaveToFile(p.string());
}

// A drawing file and its companion bitmap at `path`, written straight (the program's slots are
// written by the screens, whole or not at all): what the reader is given.
inline void WriteDrawingFiles(const TDrawing& drawing, const std::string& path) {
    WriteDrawingText(drawing, path);
    if (drawing.Canvas)
        drawing.Canvas->SaveToFile(CompanionBitmapFile(path));
    else
        Bitmap(DrawingWidth, DrawingHeight).SaveToFile(CompanionBitmapFile(path));
}

inline Bitmap Solid(int w, int h, TColor c) {
    Bitmap b(w, h);
    b.Fill(c);
    return b;
}

// The objects of the tree (SceneIndex/ObjectIndex, 0-based):
//   0/0  res/sc1/P1   8x6, asymmetric: a blue column at x = 3 in both looks, green at x = 4
//                     in the colour look only;
//   0/1  res/sc1/P2   100x60, framed;
//   2/4  res/SC3/p5   60x60 (spelled in other cases on disk), framed, split at row 20, the
//                     upper region green in the colour look.
inline void BuildFixtureAssets(const std::string& appDir) {
    SavePicture(appDir, "res/sc1/S_clr.bmp", Solid(DrawingWidth, DrawingHeight, kSc1Clr));
    SavePicture(appDir, "res/sc1/S_bin.bmp", Solid(DrawingWidth, DrawingHeight, kSc1Bin));
    SavePicture(appDir, "res/sc4/S_clr.bmp", Solid(DrawingWidth, DrawingHeight, kSc4Clr));
    SavePicture(appDir, "res/sc4/S_bin.bmp", Solid(DrawingWidth, DrawingHeight, kSc4Bin));
    SavePicture(appDir, "res/sc5/S_clr.bmp", Solid(320, 240, kSc1Clr));

    Bitmap small = Solid(8, 6, kKey);
    small.FillRect({1, 1, 7, 5}, clWhite);
    small.FillRect({3, 1, 4, 5}, kBlue);
    SavePicture(appDir, "res/sc1/P1_bin.bmp", small);
    small.FillRect({4, 1, 5, 5}, kGreen);
    SavePicture(appDir, "res/sc1/P1_clr.bmp", small);

    SavePicture(appDir, "res/sc1/P2_clr.bmp", FramedObject(100, 60, 0, clWhite));
    SavePicture(appDir, "res/sc1/P2_bin.bmp", FramedObject(100, 60, 0, clWhite));
    SavePicture(appDir, "res/SC3/p5_clr.bmp", FramedObject(60, 60, 20, kGreen));
    SavePicture(appDir, "res/SC3/P5_BIN.bmp", FramedObject(60, 60, 20, clWhite));
}

// The standard tree above, built once per test program in a temporary folder (defined in
// DocumentFixtures.cpp; the tests only read it).
const std::string& FixtureAppDir();

// A drawing in one line, for tables of cases: "SceneIndex PictureStyle", then per object
// " | ObjectIndex SceneIndex PictureStyle Left Top m<Mirrored> <Width>x<Height>" followed by
// its marks " [Colour TargetColour ObjectIndex LocalX LocalY ScreenX ScreenY]".
inline std::string Describe(const TDrawing& d) {
    std::string s = std::to_string(d.SceneIndex) + " " + std::to_string(d.PictureStyle);
    if (!d.Objects) return s + " (no list)";
    for (const TPlacedObject& o : *d.Objects) {
        s += " | " + std::to_string(o.ObjectIndex) + " " + std::to_string(o.SceneIndex) + " " +
             std::to_string(o.PictureStyle) + " " + std::to_string(o.Left) + " " +
             std::to_string(o.Top) + " m" + std::to_string(o.Mirrored) + " " +
             std::to_string(o.Width) + "x" + std::to_string(o.Height);
        for (const TFillMark& m : o.Fills)
            s += " [" + std::to_string(m.Colour) + " " + std::to_string(m.TargetColour) + " " +
                 std::to_string(m.ObjectIndex) + " " + std::to_string(m.LocalX) + " " +
                 std::to_string(m.LocalY) + " " + std::to_string(m.ScreenX) + " " +
                 std::to_string(m.ScreenY) + "]";
    }
    return s;
}

// What must hold for any bytes given to ReadDrawing as a drawing file, checked in the folder
// `work` against the tree at appDir, with the canvas taken from each source in turn. Check
// answers "" when all holds, else what failed. EPlatformError is an accepted outcome (the
// partial drawing must still be sound); any other exception escapes to the caller.
//
// The drawings read into are kept from one input to the next and made blank again by
// assignment from a blank one, which copies into the canvas they already hold: a fresh 640x480
// canvas for every read would cost the fuzzer more than the reading it checks (under the
// address sanitizer each one is a new mapping, touched page by page).
class TReadDrawingCheck {
  public:
    TReadDrawingCheck(std::string appDir, std::string work)
        : FAppDir(std::move(appDir)), FIn(work + "/in.drw"), FOut(work + "/out.drw") {}

    std::string Check(const std::string& bytes) {
        WriteInput(bytes);
        for (int fromFile : {1, 0}) {
            const std::string how = fromFile == 1 ? "from file: " : "from a canvas in memory: ";
            std::string problem;
            try {
                problem = CheckOneRead(bytes, fromFile == 1);
            } catch (...) {
                MakeBlank();
                throw;
            }
            MakeBlank();
            if (!problem.empty()) return how + problem;
        }
        return "";
    }

  private:
    // Before the next read, and before the input ends: what an input allocates it also frees,
    // as the fuzzer's leak check expects. The drawing read back is made blank where it is used.
    void MakeBlank() {
        FRead = FBlank;
        FAgain.Objects.emplace();
    }

    // Plainly, with no stream buffer: the fuzzer writes every input here.
    void WriteInput(const std::string& bytes) const {
        const int fd = ::open(FIn.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("cannot write " + FIn);
        const bool whole =
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
        if (!whole) throw std::runtime_error("cannot write " + FIn);
    }

    std::string CheckOneRead(const std::string& bytes, bool fromFile) {
        TDrawing& d = FRead;
        bool complete = true;
        try {
            if (fromFile)
                ReadDrawing(FAppDir, d, FIn);
            else
                ReadDrawingText(FAppDir, d, FIn, *FBlank.Canvas);
        } catch (const EPlatformError&) {
            complete = false;
        }
        if (!d.Canvas || d.Canvas->Width() != DrawingWidth || d.Canvas->Height() != DrawingHeight)
            return "canvas not 640x480";
        if (!d.Objects) return "no object list";
        std::size_t marks = 0;
        for (const TPlacedObject& o : *d.Objects) {
            marks += o.Fills.size();
            if (o.Width != o.Picture.Width() || o.Height != o.Picture.Height())
                return "object size differs from its picture";
            if (!o.Outline.Transparent) return "outline not transparent";
            if (static_cast<std::int64_t>(o.Left) + o.Width / 2 > DrawingWidth ||
                static_cast<std::int64_t>(o.Top) + o.Height / 2 > DrawingHeight)
                return "object left out of view";
        }
        // Every object and every mark takes at least one character of the file.
        if (d.Objects->size() + marks > bytes.size()) return "more read than the file holds";
        if (!complete) return "";

        // What was read writes back and reads again to the very same drawing.
        // The canvas goes along in memory, as the undo snapshot keeps it.
        WriteDrawingText(d, FOut);
        const std::string first = ReadWholeText(FOut, NoSizeLimit);
        TDrawing& again = FAgain;
        again = FBlank;
        try {
            ReadDrawingText(FAppDir, again, FOut, *d.Canvas);
        } catch (const EPlatformError& e) {
            return std::string("written drawing does not read back: ") + e.what();
        }
        if (!again.Canvas->SamePixels(*d.Canvas)) return "canvas changed on the way back";
        // What WriteDrawingText would write, without a second file written.
        const std::vector<std::uint8_t> second = DrawingFileBytes(again);
        if (std::string(second.begin(), second.end()) != first)
            return "drawing changed on the way back";
        return "";
    }

    const std::string FAppDir, FIn, FOut;
    const TDrawing FBlank = NewBlankDrawing();
    TDrawing FRead = NewBlankDrawing(), FAgain = NewBlankDrawing();
};

} // namespace mz::test
