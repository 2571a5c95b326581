/*
 * Checks how the user's pictures folder is found. PicturesFolderFromUserDirs extracts it from the
 * text of a user-dirs.dirs file, given the home folder; UserPicturesFolder looks for that file,
 * then at the environment, then falls back to Pictures in the home.
 */
#include "platform/UserPictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mz;

TEST(UserPictures, TheSettingOfUserDirsIsReadAsTheShellWouldRead) {
    struct Case {
        const char* text;
        // Empty when the text gives no usable path. The value must be in closed double quotes and
        // be absolute or start with $HOME as a whole name: $HOMEX is another variable.
        std::string expected;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Images\"\n", "/home/ana/Images"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Photos et images\"\n",
         "/home/ana/Photos et images"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"\r\n", "/srv/photos"},
        {"  XDG_PICTURES_DIR=\"$HOME/a\\\"b\"\n", "/home/ana/a\"b"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ana"},
        // The last setting holds, as for the shell.
        {"XDG_PICTURES_DIR=\"$HOME/Un\"\nXDG_PICTURES_DIR=\"$HOME/Deux\"\n", "/home/ana/Deux"},
        // No path: ignored.
        {"#XDG_PICTURES_DIR=\"$HOME/Images\"\n", ""},
        {"XDG_PICTURES_DIR=\"Images\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEX/Images\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Images\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Images\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturesFolderFromUserDirs(c.text, "/home/ana"), c.expected) << c.text;
}

TEST(UserPictures, TheFileFirstThenTheEnvironmentThenPicturesInTheHome) {
    test::TTempDir home;
    // HOME points into the temporary folder, so the real user's settings cannot affect the result.
    test::TScopedEnv homeVariable("HOME", home.Path().c_str());
    test::TScopedEnv config("XDG_CONFIG_HOME", nullptr);
    test::TScopedEnv variable("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(UserPicturesFolder(), home / "Pictures");
    {
        test::TScopedEnv set("XDG_PICTURES_DIR", "/elsewhere");
        EXPECT_EQ(UserPicturesFolder(), "/elsewhere");
        std::filesystem::create_directories(home / ".config");
        test::WriteFileBytes(home / ".config/user-dirs.dirs",
                             "XDG_PICTURES_DIR=\"$HOME/Images\"\n");
        // The variable still says /elsewhere here: the file wins over it.
        EXPECT_EQ(UserPicturesFolder(), home / "Images");
    }
    std::filesystem::create_directories(home / "cfg");
    test::WriteFileBytes(home / "cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"/photos\"\n");
    // The file in .config still names Images; XDG_CONFIG_HOME moves the search to cfg, so /photos
    // is the answer.
    test::TScopedEnv elsewhere("XDG_CONFIG_HOME", (home / "cfg").c_str());
    EXPECT_EQ(UserPicturesFolder(), "/photos");
}

TEST(UserPictures, AFileThatCannotBeReadCountsAsNotSet) {
    // As for the shell scripts that read it: the setting is simply not there.
    test::TTempDir home;
    test::TScopedEnv homeVariable("HOME", home.Path().c_str());
    test::TScopedEnv config("XDG_CONFIG_HOME", nullptr);
    test::TScopedEnv variable("XDG_PICTURES_DIR", nullptr);
    // A folder in the file's place exists but cannot be read; the search goes on to the fallback
    // without an exception.
    std::filesystem::create_directories(home / ".config/user-dirs.dirs");
    EXPECT_EQ(UserPicturesFolder(), home / "Pictures");
}
