// The resource tree the artwork builder writes against what the program counts and looks up:
// the builder takes the program's own counts and manifest, so a scene, an object, a slot or an
// interface picture added on one side only is caught here rather than by a child's click.
#include "document/Drawing.h"
#include "platform/PictureLibrary.h"
#include "tools/art/Render.h"
#include "ui/InterfaceManifest.h"
#include "ui/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace mz;

namespace {

std::string Res(const std::string& relative) {
    return std::string(std::getenv("MZ_RES_DIR")) + "/" + relative;
}

int CountOf(const std::string& relative) {
    TPictureLibrary library;
    library.LoadFromFile(Res(relative));
    return library.Count();
}

} // namespace

TEST(BuiltTree, HoldsEverySceneObjectAndSlotTheProgramCounts) {
    for (const char* library : {"Scenes/thScnCol.dxg", "Scenes/thScnbin.dxg"})
        EXPECT_EQ(CountOf(library), SceneCount) << library;
    for (int scene = 0; scene < SceneCount; ++scene) {
        const std::string dir = "sc" + std::to_string(scene + 1) + "/";
        for (const char* library : {"thObjCol.dxg", "thObjbin.dxg"})
            EXPECT_EQ(CountOf(dir + library), ObjectsInScene(scene)) << dir << library;
        EXPECT_TRUE(std::filesystem::exists(Res(dir + "S_clr.bmp"))) << dir;
        EXPECT_TRUE(std::filesystem::exists(
            Res(dir + "P" + std::to_string(ObjectsInScene(scene)) + "_clr.bmp")))
            << dir << ": its last object";
    }
    for (int slot = 1; slot <= SlotCount; ++slot)
        EXPECT_TRUE(std::filesystem::is_directory(Res("dessins/drw" + std::to_string(slot))))
            << "slot " << slot;
}

TEST(BuiltTree, TheInterfaceLibraryIsTheManifestInItsOrder) {
    TPictureLibrary tools;
    tools.LoadFromFile(Res("tools.dxg"));
    std::vector<std::string> built, manifest;
    for (const TPictureItem& item : tools.Items())
        built.push_back(item.Name);
    for (const TInterfaceEntry& entry : InterfaceManifest())
        manifest.push_back(entry.Name);
    EXPECT_EQ(built, manifest);
    // The program reads the tooltips' stored see-through colour and treats the last item apart
    // (PrepareToolImages): the manifest says so, and the built library keeps it.
    for (size_t i = 0; i < manifest.size() && i < tools.Items().size(); ++i)
        EXPECT_EQ(tools.Items()[i].TransparentColor(), InterfaceManifest()[i].Key) << manifest[i];
}

TEST(BuiltTree, EveryPictureTheScreensPlaceIsInTheManifest) {
    const std::vector<std::string> placed = {
        FramePicture.Name,          QuitPicture.Name,          SavePicture.Name,
        LoadPicture.Name,           PrintPicture.Name,         ColouringPicture.Name,
        ScenePicture.Name,          LogoPicture.Name,          StylePicture.Name,
        UndoPicture.Name,           UndoLitPicture.Name,       TrashPicture.Name,
        TrashArmedPicture.Name,     PreviousScenePicture.Name, NextScenePicture.Name,
        PreviousObjectPicture.Name, NextObjectPicture.Name,    PalettePicture.Name,
        AboutPictureName,           GalleryPictureName,        GalleryCancelPicture.Name,
        PrintBoxPictureName,
    };
    for (const std::string& name : placed) {
        bool found = false;
        for (const TInterfaceEntry& entry : InterfaceManifest())
            found = found || entry.Name == name;
        EXPECT_TRUE(found) << name;
    }
}

TEST(BuiltTree, TheObjectsKeyColourIsNoPaletteColour) {
    // A swatch in the key colour would paint a region see-through on every object it fills.
    for (const TSwatch& swatch : PaletteSwatches)
        EXPECT_NE(swatch.Colour, art::KeyColour);
}

TEST(InterfaceManifestText, ReadsItsLinesAndNamesAnIncompleteOne) {
    const auto entries = ParseInterfaceManifest("# comment\n"
                                                "interf interf.svg 1 #fe00fe crisp\n"
                                                "\n"
                                                "T_Aide T_Aide.svg 0 #ffe14d smooth:#ffe14d\n",
                                                "m");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "interf");
    EXPECT_EQ(entries[0].Key, 0xFE00FEu);
    EXPECT_TRUE(entries[0].Crisp);
    EXPECT_TRUE(entries[0].Transparent);
    EXPECT_EQ(entries[1].File, "T_Aide.svg");
    EXPECT_EQ(entries[1].Key, 0x4DE1FFu);
    EXPECT_FALSE(entries[1].Crisp);
    EXPECT_FALSE(entries[1].Transparent);
    try {
        ParseInterfaceManifest("sauve sauve.svg 1\n", "tools.manifest");
        ADD_FAILURE() << "an incomplete line is accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("tools.manifest: incomplete line"), std::string::npos);
    }
}
