#include "platform/Error.h"
#include "platform/PictureLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
    lib.Items() = {Item("interf", 5, 3, 0x123456, false, 0xFE00FE),
                   Item("T_Quitter", 2, 7, 0x00FF00, true, 0x00FFFF)};
    lib.SaveToFile(dir / "tools.dxg");

    TPictureLibrary back;
    back.LoadFromFile(dir / "tools.dxg");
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
        FAIL();
    } catch (const EPlatformError& e) {
        EXPECT_STREQ(e.what(), "Image 'absent' not found");
    }
    EXPECT_THROW(back.Item(2), EPlatformError);
}

TEST(PictureLibrary, AMissingOrDamagedFileFailsAndKeepsTheFormerContents) {
    test::TTempDir dir;
    TPictureLibrary good;
    good.Items() = {Item("a", 3, 3, clBlack, false, 0), Item("b", 4, 4, clWhite, true, 0)};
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

    std::string hugeCount = bytes;
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\xff';
    std::string badBmp = bytes;
    badBmp[bytes.size() - 40] ^= 0x55; // still the right length, inside the last picture
    badBmp.replace(12 + 4 + 1 + 1 + 4 + 4, 2, "XX"); // the first picture's "BM" signature
    const std::string damaged[] = {
        "",                                // empty
        "GIF89a not a library at all",     // wrong signature
        bytes.substr(0, bytes.size() - 1), // truncated inside the last picture
        bytes.substr(0, 20),               // truncated inside the first item
        bytes + "x",                       // trailing garbage
        hugeCount,                         // a count no file this size can hold
        badBmp,
    };
    for (const std::string& d : damaged) {
        test::WriteFileBytes(dir / "bad.dxg", d);
        EXPECT_THROW(lib.LoadFromFile(dir / "bad.dxg"), EPlatformError) << d.size();
        ASSERT_EQ(lib.Count(), 2);
        EXPECT_EQ(lib.Item(1).Name, "b");
    }
}
