#include "platform/Paths.h"
#include "platform/UserPictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

using namespace mz;

TEST(Paths, ComponentsMatchWithoutRegardToCase) {
    test::TTempDir dir;
    std::filesystem::create_directories(dir / "res/sc1");
    test::WriteFileBytes(dir / "res/sc1/P3_bin.bmp", "x");
    // A leading separator does not make the path absolute: every case is resolved under the folder
    // given to ResolvePath.
    struct Case {
        const char* relative;
        std::string expected;
    } cases[] = {
        {"\\res\\Sc1\\P3_Bin.bmp", dir / "res/sc1/P3_bin.bmp"},
        {"\\RES\\sc1\\p3_BIN.BMP", dir / "res/sc1/P3_bin.bmp"},
        {"/res/sc1/P3_bin.bmp", dir / "res/sc1/P3_bin.bmp"},
        // Empty and "." components are left out, whether the spelling is exact or not.
        {"\\res\\\\.\\sc1\\P3_bin.bmp", dir / "res/sc1/P3_bin.bmp"},
        {"res//./SC1/./p3_bin.bmp", dir / "res/sc1/P3_bin.bmp"},
        // What does not exist keeps its given spelling inside the existing folder.
        {"\\res\\SC1\\New.drw", dir / "res/sc1/New.drw"},
        {"\\res\\dessins\\drw1\\drw.drw", dir / "res/dessins/drw1/drw.drw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(dir.Path(), c.relative), c.expected) << c.relative;
    EXPECT_TRUE(FileExists(ResolvePath(dir.Path(), "\\res\\Sc1\\P3_Bin.bmp")));
}

TEST(Paths, ForceDirectoriesCreatesMissingParentsAndAcceptsExistingFolders) {
    test::TTempDir dir;
    EXPECT_TRUE(ForceDirectories(dir / "a/b/WorkDir"));
    EXPECT_TRUE(ForceDirectories(dir / "a/b/WorkDir"));
    EXPECT_TRUE(DirectoryExists(dir / "a/b/WorkDir"));
    test::WriteFileBytes(dir / "file", "x");
    // "file" is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(ForceDirectories(dir / "file/sub")); // reported by the answer, never thrown
}

TEST(Paths, SystemConfigFoldersFollowXdgConfigDirs) {
    // Unset and empty both fall back to /etc/xdg, but a list with only relative entries gives no
    // folder at all. The order of the entries is kept.
    struct Case {
        const char* value; // nullptr: not set
        std::vector<std::string> expected;
    } cases[] = {
        {nullptr, {"/etc/xdg/app"}},
        {"", {"/etc/xdg/app"}},
        {"/school:/etc/xdg", {"/school/app", "/etc/xdg/app"}},
        // Relative and empty entries are ignored.
        {"relative:/a::/b", {"/a/app", "/b/app"}},
        {"relative", {}},
    };
    for (const Case& c : cases) {
        test::TScopedEnv env("XDG_CONFIG_DIRS", c.value);
        EXPECT_EQ(SystemConfigFolders("app"), c.expected) << (c.value ? c.value : "(unset)");
    }
}

// With HOME empty, unset or relative, the user's folders come from the password database:
// never a shared folder such as /tmp, where another account could read or plant drawings.
TEST(Paths, AMissingHomeIsAnsweredFromThePasswordDatabase) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string home = entry->pw_dir;
    test::TScopedEnv noConfig("XDG_CONFIG_HOME", nullptr), noData("XDG_DATA_HOME", nullptr);
    test::TScopedEnv noPictures("XDG_PICTURES_DIR", nullptr);
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        test::TScopedEnv env("HOME", value);
        const std::string label = value ? value : "(unset)";
        EXPECT_EQ(HomeFolder(), home) << label;
        EXPECT_EQ(UserConfigFolder("app"), home + "/.config/app") << label;
        EXPECT_EQ(UserDataFolder("app"), home + "/.local/share/app") << label;
        EXPECT_EQ(UserPicturesFolder().rfind(home + "/", 0), 0u) << label;
    }
    test::TScopedEnv set("HOME", "/somewhere/else");
    EXPECT_EQ(UserDataFolder("app"), "/somewhere/else/.local/share/app");
}
