#include "platform/Settings.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "platform/FileTransaction.h"

#include <sys/stat.h>

#include <filesystem>

using namespace mz;

namespace {
// The file as the program writes it: names in Windows-1252.
std::string File(const std::string& fenetre, const std::string& couleur) {
    // E9 and EA are é and ê in Windows-1252. Each escape is followed by a letter that is no
    // hexadecimal digit; otherwise the compiler would take that letter into the escape.
    return "[G\xe9n\xe9ral]\r\nFen\xeatre=" + fenetre + "\r\nCouleur=" + couleur + "\r\n";
}
} // namespace

// Hexadecimal is accepted after 0x, x or $, in either case. A prefix without digits, trailing
// letters or an empty value gives the default. $FFFFFFFF fills 32 bits and comes out as -1, while
// 99999999999 does not fit and gives 32.
TEST(Settings, ValuesFollowTheReadingRules) {
    struct Case {
        const char* text;
        int expected; // default 32
    } cases[] = {
        {"16", 16},    {"  8", 8},          {"+32", 32},       {"-5", -5},
        {"0x10", 16},  {"0X1f", 31},        {"$10", 16},       {"x10", 16},
        {"X0A", 10},   {"0x", 32},          {"abc", 32},       {"", 32},
        {"12abc", 32}, {"99999999999", 32}, {"$FFFFFFFF", -1}, {"24 ", 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSettingsFile::FromText(File("1", c.text)).ReadInteger("Général", "Couleur", 32),
                  c.expected)
            << "\"" << c.text << "\"";
}

TEST(Settings, BooleansAndMissingKeysGiveTheDefaults) {
    // A boolean is read as a number: 2 counts as true, 0 is false even against a default of true,
    // and "oui" is no number, so the default answers.
    EXPECT_TRUE(TSettingsFile::FromText(File("2", "32")).ReadBool("Général", "Fenêtre", false));
    EXPECT_FALSE(TSettingsFile::FromText(File("oui", "32")).ReadBool("Général", "Fenêtre", false));
    EXPECT_FALSE(TSettingsFile::FromText(File("0", "32")).ReadBool("Général", "Fenêtre", true));
    const TSettingsFile empty = TSettingsFile::FromText("");
    EXPECT_FALSE(empty.ReadBool("Général", "Fenêtre", false));
    EXPECT_EQ(empty.ReadInteger("Général", "Couleur", 32), 32);
    EXPECT_FALSE(empty.ReadBool("Général", "DEBUG", false));
    // A key under another section is not ours.
    EXPECT_EQ(
        TSettingsFile::FromText("[Autre]\nCouleur=16\n").ReadInteger("Général", "Couleur", 32), 32);
}

TEST(Settings, NamesWrittenInUtf8ByHandAreReadToo) {
    // Besides the encoding, the key differs from the name asked for by its small f and the spaces
    // around the equals sign; neither may prevent the match.
    const TSettingsFile f = TSettingsFile::FromText("[Général]\nfenêtre = 1\ncouleur=16\n");
    EXPECT_TRUE(f.ReadBool("Général", "Fenêtre", false));
    EXPECT_EQ(f.ReadInteger("Général", "Couleur", 32), 16);
}

TEST(Settings, WritingCreatesTheThreeLinesOrUpdatesInPlace) {
    test::TTempDir dir;
    // The file does not exist yet: that is no error here, and the first write creates it together
    // with its section line. The second write must find that section again instead of adding
    // another.
    TSettingsFile fresh(dir / "mazurelle.ini");
    fresh.WriteInteger("Général", "Fenêtre", 1);
    fresh.WriteInteger("Général", "Couleur", 32);
    EXPECT_EQ(test::ReadFileBytes(dir / "mazurelle.ini"), File("1", "32"));

    test::WriteFileBytes(
        dir / "mazurelle.ini",
        "; notes\r\n[G\xe9n\xe9ral]\r\nDEBUG=1\r\nCouleur=8\r\n[Autre]\r\nx=1\r\n");
    TSettingsFile existing(dir / "mazurelle.ini");
    // Fenêtre is not in the section yet, so its line goes after the section's last one, before
    // [Autre]; at the end of the file it would belong to the wrong section. Couleur is changed on
    // its own line.
    existing.WriteInteger("Général", "Fenêtre", 0);
    existing.WriteInteger("Général", "Couleur", 16);
    EXPECT_EQ(
        test::ReadFileBytes(dir / "mazurelle.ini"),
        "; "
        "notes\r\n[G\xe9n\xe9ral]\r\nDEBUG=1\r\nCouleur=16\r\nFen\xeatre=0\r\n[Autre]\r\nx=1\r\n");

    // Opening a path in a folder that does not exist succeeds, as for any absent file. Only the
    // write fails, and it must throw rather than lose the value silently.
    TSettingsFile nowhere(dir / "no/such/folder/mazurelle.ini");
    EXPECT_THROW(nowhere.WriteInteger("Général", "Couleur", 8), EPlatformError);
}

TEST(Settings, AWrittenValueIsTheOneReadBackAndNoOtherLineIsLost) {
    // Files as they may be found: edited by hand on Linux (UTF-8 names, LF line ends, spaces),
    // with the section twice, or without it and without a last line end. A key written next
    // to a stale one would be shadowed by it, so each key is replaced where it stands.
    struct Case {
        const char* original;
        // The bytes after both writes, with every line end turned into CRLF. A replaced line takes
        // the program's spelling, while the untouched UTF-8 section line keeps its bytes. An added
        // key goes before the blank line that closes its section. With the section twice, the
        // first one receives the keys and Couleur=8 stays in the second, where reading does not
        // reach it. Without the section, the last line is ended first and the section appended.
        const char* written;
    } cases[] = {
        {"[Général]\nfenêtre = 0\nCOULEUR=8\n", "[Général]\r\nFen\xeatre=1\r\nCouleur=16\r\n"},
        {"[G\xe9n\xe9ral]\r\nCouleur=8\r\n\r\n[Autre]\r\nFen\xeatre=0\r\n",
         "[G\xe9n\xe9ral]\r\nCouleur=16\r\nFen\xeatre=1\r\n\r\n[Autre]\r\nFen\xeatre=0\r\n"},
        {"[G\xe9n\xe9ral]\r\nDEBUG=1\r\n[G\xe9n\xe9ral]\r\nCouleur=8\r\n",
         "[G\xe9n\xe9ral]\r\nDEBUG=1\r\nFen\xeatre=1\r\nCouleur=16\r\n[G\xe9n\xe9ral]\r\nCouleur="
         "8\r\n"},
        {"; rien\r\n[Autre]\r\nCouleur=8",
         "; rien\r\n[Autre]\r\nCouleur=8\r\n[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=16\r\n"},
    };
    for (const Case& c : cases) {
        test::TTempDir dir;
        const std::string path = dir / "mazurelle.ini";
        test::WriteFileBytes(path, c.original);
        TSettingsFile f(path);
        // The order of the two writes shows in the expected bytes: where both keys are added,
        // Fenêtre comes first.
        f.WriteInteger("Général", "Fenêtre", 1);
        f.WriteInteger("Général", "Couleur", 16);
        EXPECT_EQ(test::ReadFileBytes(path), c.written) << c.original;
        // A second object loads the file afresh, so the values checked come from the disk and not
        // from what f holds in memory.
        const TSettingsFile back(path);
        EXPECT_TRUE(back.ReadBool("Général", "Fenêtre", false)) << c.original;
        EXPECT_EQ(back.ReadInteger("Général", "Couleur", 32), 16) << c.original;
    }
}

TEST(Settings, AByteOrderMarkHidesNothingAndIsKeptWhenTheFileIsUpdated) {
    test::TTempDir dir;
    const std::string path = dir / "mazurelle.ini";
    // The mark stands directly before the bracket. Taken as part of the line, it would hide the
    // section, and both reads below would give their defaults, false and 32.
    test::WriteFileBytes(path, "\xEF\xBB\xBF[Général]\nFenêtre=1\nCouleur=16\n");
    TSettingsFile f(path);
    EXPECT_TRUE(f.ReadBool("Général", "Fenêtre", false));
    EXPECT_EQ(f.ReadInteger("Général", "Couleur", 32), 16);
    f.WriteInteger("Général", "Couleur", 8);
    // The same section updated in place: no second one appended after it.
    EXPECT_EQ(test::ReadFileBytes(path), "\xEF\xBB\xBF[Général]\r\nFenêtre=1\r\nCouleur=8\r\n");
}

TEST(Settings, TheFileIsFoundWhateverTheCaseOfItsName) {
    test::TTempDir dir;
    EXPECT_EQ(SettingsFileIn(dir.Path()), dir / "mazurelle.ini"); // where a new one goes
    test::WriteFileBytes(dir / "MAZURELLE.INI", File("1", "16"));
    const std::string path = SettingsFileIn(dir.Path());
    EXPECT_EQ(path, dir / "MAZURELLE.INI");
    TSettingsFile f(path);
    EXPECT_EQ(f.ReadInteger("Général", "Couleur", 32), 16);
    // The write goes to the name that was found. A lower-case twin beside it would leave two files
    // with different values.
    f.WriteInteger("Général", "Couleur", 8);
    EXPECT_EQ(test::ReadFileBytes(dir / "MAZURELLE.INI"), File("1", "8"));
    EXPECT_FALSE(std::filesystem::exists(dir / "mazurelle.ini"));
}

TEST(Settings, EachKeyComesFromTheFirstFileThatHoldsIt) {
    // The user's own file, then the system-wide ones in order; "-" for a missing key.
    struct Case {
        const char* own;
        const char* shared;
        const char* later;
        int windowed, depth, pictures;
        // Whether the window and depth keys are each held by some file, not necessarily the same
        // one. Holding is about the key, not its value: Couleur=abc counts.
        bool bothAnswered;
    } cases[] = {
        {"", "", "", 0, 32, 1, false},
        {"", "Fenêtre=1\nCouleur=16\n", "", 1, 16, 1, true},
        {"Fenêtre=0\n", "Fenêtre=1\nCouleur=16\n", "", 0, 16, 1, true},
        {"Couleur=8\n", "Fenêtre=1\n", "Couleur=16\nImages=0\n", 1, 8, 0, true},
        {"", "Fenêtre=1\n", "", 1, 32, 1, false},
        // A value the own file cannot read gives the default; it does not pass to the next file.
        {"Couleur=abc\n", "Couleur=16\nFenêtre=1\n", "", 1, 32, 1, true},
        {"Images=1\n", "Images=0\n", "", 0, 32, 1, false},
    };
    // Fourth case traced: the depth 8 comes from the own file, which hides the 16 of the last one;
    // the window setting comes from the shared file, and Images=0 from the last, the only one to
    // hold it.
    for (const Case& c : cases) {
        std::vector<TSettingsFile> files;
        for (const char* body : {c.own, c.shared, c.later})
            files.push_back(TSettingsFile::FromText(std::string("[Général]\n") + body));
        // The order of the vector is the order of priority.
        const TSettings s(std::move(files));
        const std::string what = std::string(c.own) + "|" + c.shared + "|" + c.later;
        EXPECT_EQ(s.ReadBool(SettingsSection, KeyWindowed, false), c.windowed != 0) << what;
        EXPECT_EQ(s.ReadInteger(SettingsSection, KeyDepth, 32), c.depth) << what;
        EXPECT_EQ(s.ReadBool(SettingsSection, KeyDrawingPictures, true), c.pictures != 0) << what;
        EXPECT_EQ(s.Holds(SettingsSection, KeyWindowed) && s.Holds(SettingsSection, KeyDepth),
                  c.bothAnswered)
            << what;
    }
}

TEST(Settings, FoldersAreReadInOrderAndMissingFilesCountAsEmpty) {
    test::TTempDir dir;
    std::filesystem::create_directories(dir / "own");
    std::filesystem::create_directories(dir / "school");
    test::WriteFileBytes(dir / "school/Mazurelle.ini", File("1", "16"));
    // The own folder is empty and "nowhere" does not exist; both are passed over, and the
    // mixed-case name in school is still found.
    const TSettings s = TSettings::FromFolders({dir / "own", dir / "nowhere", dir / "school"});
    EXPECT_TRUE(s.ReadBool(SettingsSection, KeyWindowed, false));
    EXPECT_EQ(s.ReadInteger(SettingsSection, KeyDepth, 32), 16);
    // Now the own folder answers for both keys, so its 0 and 8 hide the 1 and 16 of school.
    test::WriteFileBytes(dir / "own/mazurelle.ini", File("0", "8"));
    const TSettings again = TSettings::FromFolders({dir / "own", dir / "school"});
    // The default is true, so false can only have come from the file.
    EXPECT_FALSE(again.ReadBool(SettingsSection, KeyWindowed, true));
    EXPECT_EQ(again.ReadInteger(SettingsSection, KeyDepth, 32), 8);
}

// A settings file that is there but cannot be read (a folder at its name, a FIFO, one beyond
// 1 MB) never stops the start: it reads as empty, so the defaults hold, its reason is kept for
// the box, and it is never written over (its settings would be lost without a word).
TEST(Settings, AFileThatCannotBeReadGivesTheDefaultsAndItsReasonAndIsNotWrittenOver) {
    test::TTempDir dir;
    std::filesystem::create_directories(dir / "own/mazurelle.ini");
    std::filesystem::create_directories(dir / "school");
    std::filesystem::create_directories(dir / "pipe");
    const std::string tooLarge =
        "; " + std::string(MaxSettingsFileBytes, ' ') + "\n" + File("1", "16");
    test::WriteFileBytes(dir / "school/mazurelle.ini", tooLarge);
    ASSERT_EQ(::mkfifo((dir / "pipe/mazurelle.ini").c_str(), 0600), 0);
    const std::string own = dir / "own/mazurelle.ini", school = dir / "school/mazurelle.ini",
                      pipe = dir / "pipe/mazurelle.ini";
    const std::pair<std::string, std::string> cases[] = {
        {own, MsgCannotOpen(own)},
        {school, MsgDamagedFile(school, "trop grand : plus de 1 Mo")},
        {pipe, MsgCannotOpen(pipe)},
    };
    for (const auto& [path, message] : cases) {
        TSettingsFile file(path);
        EXPECT_EQ(file.Problem(), message);
        EXPECT_EQ(file.ReadInteger(SettingsSection, KeyDepth, 32), 32) << path;
        const std::string folder = path.substr(0, path.rfind('/'));
        const TSettings settings = TSettings::FromFolders({dir / "nowhere", folder});
        EXPECT_EQ(settings.Problems(), std::vector<std::string>{message});
        EXPECT_EQ(settings.ReadInteger(SettingsSection, KeyDepth, 32), 32) << path;
        try {
            file.WriteInteger(SettingsSection, KeyDepth, 8);
            ADD_FAILURE() << path << ": written over";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    EXPECT_EQ(std::filesystem::file_size(school), tooLarge.size());
}

// The file is written beside and renamed over, never truncated and rewritten where it is: a
// second name of the old file keeps the old bytes, and a write that fails half-way (as a kill
// or a full disk would stop it) leaves the file as it was. Through a link the file the link
// leads to is replaced, the link stays; a link to nowhere is refused.
TEST(Settings, TheFileIsReplacedWholeAndThroughALinkItsTargetIs) {
    test::TTempDir dir;
    const std::string path = dir / "mazurelle.ini";
    test::WriteFileBytes(path, File("1", "32") + "Son=0\r\nVoix=0\r\n");
    std::filesystem::create_hard_link(path, dir / "second-name");
    TSettingsFile file(path);
    file.WriteInteger(SettingsSection, KeyDepth, 16);
    EXPECT_EQ(test::ReadFileBytes(path), File("1", "16") + "Son=0\r\nVoix=0\r\n");
    EXPECT_EQ(test::ReadFileBytes(dir / "second-name"), File("1", "32") + "Son=0\r\nVoix=0\r\n");

    SetFileStepHook([](int, const char* what) { return std::string(what) != "write"; });
    EXPECT_THROW(file.WriteInteger(SettingsSection, KeyDepth, 8), EPlatformError);
    SetFileStepHook({});
    EXPECT_EQ(test::ReadFileBytes(path), File("1", "16") + "Son=0\r\nVoix=0\r\n");

    std::filesystem::create_directories(dir / "shared");
    test::WriteFileBytes(dir / "shared/class.ini", File("0", "32"));
    std::filesystem::create_directories(dir / "linked");
    std::filesystem::create_symlink(dir / "shared/class.ini", dir / "linked/mazurelle.ini");
    TSettingsFile linked(dir / "linked/mazurelle.ini");
    linked.WriteInteger(SettingsSection, KeyDepth, 8);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "linked/mazurelle.ini"));
    EXPECT_EQ(test::ReadFileBytes(dir / "shared/class.ini"), File("0", "8"));

    std::filesystem::create_symlink(dir / "gone/x.ini", dir / "dangling.ini");
    TSettingsFile dangling(dir / "dangling.ini");
    EXPECT_THROW(dangling.WriteInteger(SettingsSection, KeyDepth, 8), EPlatformError);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.ini"));
}

// A school's file locks keys as KDE's kiosk files do, with names in either encoding; the lock
// is the system-wide files' alone.
TEST(Settings, LockedKeysAndSectionsHoldOverTheUsersFile) {
    const std::string cp = "[G\xe9n\xe9ral]\r\n", utf = "[Général]\n";
    struct Case {
        const char* what;
        std::string own, school, later;
        int windowed; // read with the default 7
        bool locked;
    } cases[] = {
        {"no lock: the user's file wins", cp + "Fen\xeatre=0", cp + "Fen\xeatre=1", "", 0, false},
        {"a locked key, Windows-1252", cp + "Fen\xeatre=0", cp + "Fen\xeatre[$i]=1", "", 1, true},
        {"a locked key, UTF-8", utf + "Fenêtre=0", utf + "fenêtre [$i] = 1", "", 1, true},
        {"a locked section, Windows-1252", cp + "Fen\xeatre=0",
         "[G\xe9n\xe9ral][$i]\r\nFen\xeatre=1\r\n", "", 1, true},
        {"a locked section, UTF-8", utf + "Fenêtre=0", "[Général] [$i]\nFenêtre=1\n", "", 1, true},
        {"a locked section without the key: the default", utf + "Fenêtre=0",
         "[Général][$i]\nCouleur=8\n", "", 7, true},
        {"a lock in a later file beats an earlier one", utf + "Fenêtre=0", utf + "Fenêtre=2",
         utf + "Fenêtre[$i]=3", 3, true},
        {"a locked section reads on into later files", utf + "Fenêtre=0", "[Général][$i]\n",
         utf + "Fenêtre=4", 4, true},
        {"a lock in the user's own file locks nothing", utf + "Fenêtre[$i]=0", utf + "Fenêtre=1",
         "", 0, false},
        {"another section's lock is not ours", utf + "Fenêtre=0",
         "[Autre][$i]\nFenêtre=1\n" + utf + "Fenêtre=5\n", "", 0, false},
    };
    for (const Case& c : cases) {
        std::vector<TSettingsFile> files;
        for (const std::string* body : {&c.own, &c.school, &c.later})
            files.push_back(TSettingsFile::FromText(*body + "\r\n"));
        const TSettings s(std::move(files));
        EXPECT_EQ(s.ReadInteger(SettingsSection, KeyWindowed, 7), c.windowed) << c.what;
        EXPECT_EQ(s.Locked(SettingsSection, KeyWindowed), c.locked) << c.what;
        EXPECT_FALSE(s.Locked(SettingsSection, KeyDepth) && c.what[0] == 'n') << c.what;
    }
}

TEST(Settings, TextValuesAreReadInEitherEncoding) {
    const struct {
        std::string line;
        std::string value;
    } cases[] = {
        {"Dossier= /srv/classe/\xc9l\xe8ves \r\n", "/srv/classe/Élèves"}, // Windows-1252
        {"Dossier=/srv/classe/Élèves\n", "/srv/classe/Élèves"},           // UTF-8 as it is
        {"Dossier=\x80\n", "€"},
        {"Dossier=\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSettingsFile::FromText("[G\xe9n\xe9ral]\r\n" + c.line)
                      .ReadString(SettingsSection, KeyClassFolder, "none"),
                  c.value)
            << c.line;
    EXPECT_EQ(TSettingsFile::FromText("").ReadString(SettingsSection, KeyClassFolder, "none"),
              "none");
}
