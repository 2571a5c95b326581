#include "platform/Error.h"
#include "platform/PictureLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace mz;

namespace {
TPictureItem Item(const std::string& name, int w, int h, TColor fill, bool transparent,
                  TColor key) {
    TPictureItem item;
    item.Name = name;
    item.Picture = Bitmap(w, h);
    item.Picture.Fill(fill);
    item.SetTransparentColor(key);
    item.SetTransparent(transparent);
    return item;
}
} // namespace

TEST(PictureLibrary, RoundTripKeepsOrderNamesPicturesAndTransparency) {
    test::TTempDir dir;
    TPictureLibrary lib;
    lib.EditItems() = {Item("interf", 5, 3, 0x123456, false, 0xFE00FE),
                       Item("T_Quitter", 2, 7, 0x00FF00, true, 0x00FFFF)};
    lib.SaveToFile(dir / "tools.dxg");

    TPictureLibrary back;
    back.LoadFromFile(dir / "tools.dxg");
    // Fatal on a mismatch, because the lines below use Item(1), which throws when the index is out
    // of range.
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Item(1).Name, "T_Quitter");
    EXPECT_EQ(back.Item(1).Width(), 2);
    EXPECT_EQ(back.Item(1).Height(), 7);
    EXPECT_TRUE(back.Item(1).Transparent());
    EXPECT_EQ(back.Item(1).TransparentColor(), 0x00FFFFu);
    EXPECT_FALSE(back.Item(0).Transparent());
    EXPECT_EQ(back.Item(0).Picture.Pixel(4, 2), 0x123456u);
    EXPECT_EQ(&back.Find("t_quitter"), &back.Item(1)); // names found without regard to case
    try {
        back.Find("absent");
        // FAIL() returns from the test without throwing, so the handler below sees only what Find
        // threw.
        FAIL();
    } catch (const EPlatformError& e) {
        EXPECT_STREQ(e.what(), "Image 'absent' not found");
    }
    EXPECT_THROW(back.Item(2), EPlatformError);
}

TEST(PictureLibrary, AMissingOrDamagedFileFailsAndKeepsTheFormerContents) {
    test::TTempDir dir;
    TPictureLibrary good;
    good.EditItems() = {Item("a", 3, 3, clBlack, false, 0), Item("b", 4, 4, clWhite, true, 0)};
    good.SaveToFile(dir / "good.dxg");
    const std::string bytes = test::ReadFileBytes(dir / "good.dxg");

    TPictureLibrary lib;
    lib.LoadFromFile(dir / "good.dxg");
    try {
        lib.LoadFromFile(dir / "missing.dxg");
        FAIL();
    } catch (const EPlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir le fichier " + (dir / "missing.dxg"));
    }

    const size_t header = EncodeLibrary({}).size(); // the signature, version and count
    std::string hugeCount = bytes;
    hugeCount.replace(header - 4, 4, "\xff\xff\xff\xff");
    std::string badBmp = bytes;
    badBmp[bytes.size() - 40] ^= 0x55; // still the right length, inside the last picture
    badBmp.replace(header + 4 + 1 + 1 + 4 + 4, 2, "XX"); // the first picture's "BM" signature
    std::string formerFormat = bytes;                    // as the builder once wrote them
    formerFormat.replace(0, header - 4, std::string("MZPL\x01\0\0\0", 8));
    const std::string damaged[] = {
        "",                                // empty
        "GIF89a not a library at all",     // wrong signature
        bytes.substr(0, bytes.size() - 1), // truncated inside the last picture
        bytes.substr(0, 20),               // truncated inside the first item
        bytes + "x",                       // trailing garbage
        hugeCount,                         // a count no file this size can hold
        badBmp,
        formerFormat,
    };
    for (const std::string& d : damaged) {
        test::WriteFileBytes(dir / "bad.dxg", d);
        EXPECT_THROW(lib.LoadFromFile(dir / "bad.dxg"), EPlatformError) << d.size();
        ASSERT_EQ(lib.Count(), 2);
        EXPECT_EQ(lib.Item(1).Name, "b");
    }
}

// Picture libraries ship with the program: a file manager, a desktop's type guess or a package
// checker must not take one for a program of some other system.
TEST(PictureLibrary, NoToolTakesALibraryForAProgram) {
    ASSERT_EQ(std::system("command -v file >/dev/null"), 0) << "file is needed";
    test::TTempDir dir;
    TPictureLibrary lib;
    lib.EditItems() = {Item("a", 3, 3, clBlack, false, 0)};
    lib.SaveToFile(dir / "tools.dxg");
    const std::string seen = dir / "seen.txt";
    ASSERT_EQ(std::system(("file -b '" + dir / "tools.dxg" + "' >'" + seen + "'; file -b " +
                           "--mime-type '" + dir / "tools.dxg" + "' >>'" + seen + "'")
                              .c_str()),
              0);
    const std::string said = test::ReadFileBytes(seen);
    for (const char* program : {"executable", "DOS", "MS-", "x-dosexec", "x-msdownload"})
        EXPECT_EQ(said.find(program), std::string::npos) << said;
}

namespace {
// An 8-bit run-length BMP (grey palette) of w x h whose rows are written by `row`, which
// appends the run-length codes of one row (the end-of-line code is added here).
std::vector<std::uint8_t> Rle8Bmp(int w, int h, const std::vector<std::uint8_t>& rowCodes,
                                  bool writeRows = true) {
    // Built before the headers, which need its length for both the file size and the picture size.
    // Without rows only the two-byte end mark is left, whatever w and h claim.
    std::vector<std::uint8_t> data;
    if (writeRows)
        for (int y = 0; y < h; ++y) {
            data.insert(data.end(), rowCodes.begin(), rowCodes.end());
            data.insert(data.end(), {0, 0});
        }
    data.insert(data.end(), {0, 1}); // end of picture
    std::vector<std::uint8_t> v;
    // Least significant byte first, whatever the host's own order: 1078 (0x436) goes out as 36 04
    // 00 00.
    auto put32 = [&](std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    auto put16 = [&](unsigned x) {
        v.push_back(x & 0xFF);
        v.push_back((x >> 8) & 0xFF);
    };
    // The codes start after the file header, the info header and 256 palette entries of four
    // bytes: 14 + 40 + 1024 = 1078.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    v.push_back('B');
    v.push_back('M');
    put32(offset + static_cast<std::uint32_t>(data.size()));
    put32(0);
    put32(offset);
    put32(40);
    put32(static_cast<std::uint32_t>(w));
    put32(static_cast<std::uint32_t>(h));
    put16(1);
    put16(8);
    put32(1); // RLE8
    put32(static_cast<std::uint32_t>(data.size()));
    put32(0);
    put32(0);
    put32(256);
    put32(0);
    // Entry i has all three channels equal to i, so index 200 decodes to 0xC8C8C8.
    for (int i = 0; i < 256; ++i)
        put32(static_cast<std::uint32_t>(i * 0x010101));
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

std::vector<std::uint8_t> LibraryOf(const std::vector<std::vector<std::uint8_t>>& bmps) {
    std::vector<std::uint8_t> v = EncodeLibrary({});
    v.resize(v.size() - 4); // the header, without its count
    auto put32 = [&](std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    put32(static_cast<std::uint32_t>(bmps.size()));
    for (const auto& bmp : bmps) {
        put32(1);
        v.push_back('p');
        v.push_back(0);
        put32(0);
        put32(static_cast<std::uint32_t>(bmp.size()));
        v.insert(v.end(), bmp.begin(), bmp.end());
    }
    return v;
}
} // namespace

TEST(PictureLibrary, RunLengthPicturesLoadButABombIsRefusedBeforeItIsDecoded) {
    Bitmap small;
    // Each row is one run of 4 pixels of index 200, exactly the width.
    small.LoadFromBmpBytes(Rle8Bmp(4, 2, {4, 200}), "small");
    EXPECT_EQ(small.Width(), 4);
    EXPECT_EQ(small.Pixel(3, 1), 0xC8C8C8u);
    // 4096x4096 claimed by a few bytes: each would take 64 MB and a long time to decode.
    const auto bomb = Rle8Bmp(4096, 4096, {}, false);
    EXPECT_THROW(small.LoadFromBmpBytes(bomb, "bomb.bmp"), EPlatformError);
    EXPECT_EQ(small.Width(), 4);
    try {
        // Nothing is read from this path: it is passed so that the message can name the library.
        DecodeLibrary(LibraryOf(std::vector(40, bomb)), "/res/sc1/thObjCol.dxg");
        FAIL();
    } catch (const EPlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("/res/sc1/thObjCol.dxg"), std::string::npos);
    }
}

// No picture of the program is larger than the drawing area: a run-length one beyond 640x480
// is refused from its header, before it is decoded. Rows of honest runs make 4096x4096 from
// 148 KB, which a bound on the ratio of pixels to bytes alone lets through to 64 MB.
TEST(PictureLibrary, RunLengthPicturesBeyondTheDrawingAreaAreRefusedBeforeDecoding) {
    std::vector<std::uint8_t> fullRow;
    for (int left = 4096; left > 0; left -= 255)
        fullRow.insert(fullRow.end(), {static_cast<std::uint8_t>(std::min(left, 255)), 7});
    const auto nearLimit = Rle8Bmp(4096, 4096, fullRow);
    EXPECT_LT(nearLimit.size(), 150000u);
    Bitmap picture;
    EXPECT_THROW(picture.LoadFromBmpBytes(nearLimit, "big.bmp"), EPlatformError);
    EXPECT_THROW(picture.LoadFromBmpBytes(Rle8Bmp(641, 480, {255, 1, 255, 1, 131, 1}), "wide"),
                 EPlatformError);
    picture.LoadFromBmpBytes(Rle8Bmp(640, 480, {255, 1, 255, 1, 130, 1}), "canvas");
    EXPECT_EQ(picture.Width() * picture.Height(), 640 * 480);
}

TEST(PictureLibrary, TheDecodedPixelsOfALibraryAreBounded) {
    // Honest pictures (runs of 200 pixels), each allowed alone; together they pass the bound.
    const auto picture = Rle8Bmp(200, 100, {200, 9});
    // Each picture has 200 x 100 = 20000 pixels, so two reach 40000 exactly and are accepted: the
    // bound is inclusive. Three make 60000 and are refused.
    EXPECT_EQ(DecodeLibrary(LibraryOf({picture, picture}), "two", 40000).size(), 2u);
    try {
        DecodeLibrary(LibraryOf({picture, picture, picture}), "/res/tools.dxg", 40000);
        FAIL();
    } catch (const EPlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "Le fichier /res/tools.dxg est endommagé (images trop "
                                         "grandes pour une bibliothèque)");
    }
    // The program's own largest library is far below the bound.
    TPictureLibrary tools;
    // MZ_RES_DIR must be set and name the folder that holds tools.dxg.
    tools.LoadFromFile(std::string(std::getenv("MZ_RES_DIR")) + "/tools.dxg");
    std::uint64_t pixels = 0;
    for (const TPictureItem& item : tools.Items())
        pixels += static_cast<std::uint64_t>(item.Width()) * item.Height();
    // The factor asks for a tenfold margin, so the library can grow well before it meets the
    // bound.
    EXPECT_LT(pixels * 10, MaxLibraryPixels);
}

TEST(PictureLibrary, AnIndexOutOfRangeNamesTheLibrary) {
    test::TTempDir dir;
    TPictureLibrary one;
    one.EditItems() = {Item("a", 3, 3, clBlack, false, 0)};
    one.SaveToFile(dir / "thScnCol.dxg");
    TPictureLibrary lib;
    lib.LoadFromFile(dir / "thScnCol.dxg");
    try {
        lib.Item(1);
        FAIL();
    } catch (const EPlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "Index d'image hors limites (1) : la bibliothèque " +
                                             (dir / "thScnCol.dxg") + " contient 1 image");
    }
}

// What is composed from a library is kept until its generation changes: a look-up, even on a
// library that could be changed, must leave it alone, or nothing is ever kept.
TEST(PictureLibrary, TheGenerationChangesWithALoadOrAnEditButNeverWithALookUp) {
    test::TTempDir dir;
    TPictureLibrary lib;
    lib.EditItems() = {Item("a", 3, 3, clBlack, false, 0), Item("b", 4, 4, clWhite, true, 0)};
    lib.SaveToFile(dir / "lib.dxg");
    lib.LoadFromFile(dir / "lib.dxg");
    const std::uint64_t loaded = lib.Generation();
    lib.Find("B");
    lib.Item(0);
    std::as_const(lib).Find("a");
    for (const TPictureItem& item : std::as_const(lib).Items())
        (void)item;
    EXPECT_EQ(lib.Generation(), loaded);

    TPictureLibrary other;
    // Even a library never loaded has a number of its own, so something kept under one library's
    // generation is not taken for another's.
    EXPECT_NE(other.Generation(), loaded); // unique across libraries
    lib.Edit("a").SetTransparent(true);
    const std::uint64_t edited = lib.Generation();
    EXPECT_NE(edited, loaded);
    // Asking for the editable item counts as an edit, though the result is dropped here.
    lib.EditItem(1);
    EXPECT_NE(lib.Generation(), edited);
    const std::uint64_t before = lib.Generation();
    // The file is the same as at the first load, yet the number must change: a load counts by
    // itself.
    lib.LoadFromFile(dir / "lib.dxg");
    EXPECT_NE(lib.Generation(), before);
}
