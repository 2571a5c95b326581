/*
 * Checks where FindProgramTree says the program's data lies when given the folder of the
 * executable; each answer pairs a folder with whether it belongs to an installation.
 */
#include "platform/ProgramTree.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mz;

TEST(ProgramTree, BesideTheProgramFirstThenTheInstallationsDataFolder) {
    test::TTempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir / "usr/bin");
    fs::create_directories(dir / "usr/share/mazurelle/res");
    fs::create_directories(dir / "portable/RES");
    fs::create_directories(dir / "nothing");

    // usr/bin holds no res itself, so the answer comes from its sibling: up to usr, then
    // share/mazurelle.
    const TProgramTree installed = FindProgramTree(dir / "usr/bin");
    EXPECT_EQ(installed.Folder, dir / "usr/share/mazurelle");
    EXPECT_TRUE(installed.Installed);

    const TProgramTree portable = FindProgramTree(dir / "portable");
    EXPECT_EQ(portable.Folder, dir / "portable");
    EXPECT_FALSE(portable.Installed);

    // Nowhere to be found: the program's own folder, where start-up names what is missing.
    const TProgramTree missing = FindProgramTree(dir / "nothing");
    EXPECT_EQ(missing.Folder, dir / "nothing");
    EXPECT_FALSE(missing.Installed);
}
