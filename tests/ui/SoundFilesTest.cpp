// The sound files of the built resource tree, measured with sox: one for every effect, every
// scene and object name, every phrase and every palette colour, short effects, no peak above -6
// dBFS, and all of them equally loud within 3 dB.
#include "ui/UiFixture.h"

#include "document/Drawing.h"
#include "platform/Sound.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using namespace mz;
using namespace mz::test;
namespace fs = std::filesystem;

namespace {

// Returns what the command wrote to standard output, or an empty string if it could not be
// started. The exit status is dropped, so a caller that needs it must echo it, and error output
// must be redirected with 2>&1.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// sox's own figures: "Pk lev dB" (the peak), "RMS lev dB" (the loudness: every sound is cut
// to what is heard), "Length s".
std::map<std::string, double> SoxStats(const std::string& path) {
    // A file sox cannot read leaves this map short, so callers must check for three entries before
    // using [], which would add a missing figure as 0.
    std::map<std::string, double> figures;
    std::istringstream lines(Shell("sox '" + path + "' -n stats 2>&1"));
    std::string line;
    while (std::getline(lines, line))
        for (const char* name : {"Pk lev dB", "RMS lev dB", "Length s"})
            if (line.rfind(name, 0) == 0)
                figures[name] = std::stod(line.substr(std::string(name).size()));
    return figures;
}

struct TFormat {
    int Channels = 0, Rate = 0, Bits = 0;
};
// From the WAV header (plain files as the builder writes them): what the player opens the
// device with.
TFormat WavFormat(const std::string& path) {
    const std::string b = ReadFileBytes(path);
    // Numbers are little-endian: bytes 0x44 0xAC make 0xAC44, or 44100. The cast keeps bytes from
    // 0x80 up from turning negative.
    auto u16 = [&](size_t at) {
        return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
    };
    // The length is checked first because the offsets below are read without a check. A refused
    // file gives all zeros, which fail the format tests.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0) return {};
    return {u16(22), u16(24) | u16(26) << 16, u16(34)};
}

struct TSoundFile {
    std::string Path;
    // Effects also have an upper limit on their length; names have not.
    bool Effect;
};

std::vector<TSoundFile> AllSoundFiles() {
    std::vector<TSoundFile> files;
    const std::string res = BuiltResources() + "/";
    for (TSoundEffect effect : AllSoundEffects)
        files.push_back({res + EffectSoundPath(effect), true});
    for (int scene = 0; scene < SceneCount; ++scene)
        for (int object = -1; object < ObjectsPerScene[static_cast<size_t>(scene)]; ++object)
            files.push_back({res + NameSoundPath(scene, object), false});
    for (TPhrase phrase : AllPhrases)
        files.push_back({res + PhraseSoundPath(phrase), false});
    for (int colour = 0; colour < SpokenColourCount; ++colour)
        files.push_back({res + ColourSoundPath(colour), false});
    return files;
}

} // namespace

TEST(SoundFilesTest, EveryEffectAndNameIsThereAtOneLevelBelowTheCeiling) {
    ASSERT_FALSE(Shell("command -v sox").empty()) << "sox is needed to measure the sounds";
    const std::vector<TSoundFile> files = AllSoundFiles();
    ASSERT_EQ(files.size(), 10u + 11u + 156u + 11u + 16u);
    double quietest = 0, loudest = -200;
    std::string quietestFile, loudestFile;
    for (const TSoundFile& f : files) {
        SCOPED_TRACE(f.Path);
        ASSERT_TRUE(fs::exists(f.Path));
        const TFormat format = WavFormat(f.Path);
        EXPECT_EQ(format.Channels, 1);
        EXPECT_EQ(format.Rate, SoundRate);
        EXPECT_EQ(format.Bits, 16);
        auto stats = SoxStats(f.Path);
        ASSERT_EQ(stats.size(), 3u) << "sox could not read it";
        EXPECT_LE(stats["Pk lev dB"], -6.0);
        EXPECT_GT(stats["Length s"], 0.05);
        if (f.Effect) {
            EXPECT_LT(stats["Length s"], 0.4);
        }
        const double loudness = stats["RMS lev dB"];
        if (loudness < quietest) quietest = loudness, quietestFile = f.Path;
        if (loudness > loudest) loudest = loudness, loudestFile = f.Path;
    }
    std::printf("loudness (sox RMS lev dB): %.2f (%s) to %.2f (%s)\n", quietest,
                quietestFile.c_str(), loudest, loudestFile.c_str());
    EXPECT_LE(loudest - quietest, 3.0)
        << "quietest " << quietestFile << ", loudest " << loudestFile;
}

TEST(SoundFilesTest, TheBuilderRefusesAListThatMissesAThingOrHasAWrongLine) {
    const std::string tool = std::string(MZ_TEST_BUILD_DIR) + "/tools/mazurelle-sound";
    ASSERT_TRUE(fs::exists(tool));
    const std::string names = "scenes/names.manifest", phrases = "voice/phrases.manifest";
    struct Case {
        const char* What;
        std::string List;     // the one changed
        std::string From, To; // a line of the real list, and what it becomes
        const char* Said;     // in the builder's complaint
    } cases[] = {
        {"the real lists", names, "", "", nullptr},
        {"an object left out", names, "sc7/obj12   l'hippopotame\n", "", "no name for sc7/obj12"},
        {"a scene left out", names, "sc3         la forêt\n", "", "no name for sc3\n"},
        {"no article", names, "sc1/obj1    la vache", "sc1/obj1    vache", "needs its article"},
        {"named twice", names, "sc2/obj1    le poisson\n",
         "sc2/obj1 le poisson\nsc2/obj1 le thon\n", "named twice"},
        {"no such object", names, "sc1/obj12   le fermier\n",
         "sc1/obj12   le fermier\nsc1/obj13   la fourche\n", "no such scene or object"},
        {"a colour left out", phrases, "couleur16           orange clair\n", "",
         "no text for couleur16"},
        {"a sentence left out", phrases, "enregistre ", "# enregistre ", "no text for enregistre"},
        {"a colour the palette has not", phrases, "couleur16 ", "couleur17 noir\ncouleur16 ",
         "no such phrase or colour: couleur17"},
        {"a key without its text", phrases, "couleur1            vert", "couleur1",
         "no text for couleur1"},
        {"a sentence given twice", phrases, "attendre ", "attendre Pas encore.\nattendre ",
         "attendre given twice"},
        {"a sentence too long to say in a breath", phrases, "Ton dessin est bien rangé !",
         "Ton dessin est bien rangé dans la boîte des dessins, bravo, quel beau dessin !",
         "longer than 60 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTempDir assets;
        for (const std::string& list : {names, phrases}) {
            std::string text = ReadFileBytes(std::string(MZ_TEST_SOURCE_DIR) + "/assets/" + list);
            if (list == c.List && !c.From.empty()) {
                const size_t at = text.find(c.From);
                ASSERT_NE(at, std::string::npos);
                text.replace(at, c.From.size(), c.To);
            }
            fs::create_directories(fs::path(assets / list).parent_path());
            WriteFileBytes(assets / list, text);
        }
        const std::string out =
            Shell("'" + tool + "' check '" + assets.Path() + "' 2>&1; echo rc=$?");
        if (!c.Said) {
            EXPECT_NE(out.find("167 names"), std::string::npos) << out;
            EXPECT_NE(out.find("27 phrases and colours"), std::string::npos) << out;
            EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find(c.Said), std::string::npos) << out;
            EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
        }
    }
}

// The recordings are kept from one build to the next only while what makes them is the same:
// another espeak-ng (an upgrade of the machine) must speak every text again, or two builds of
// one source would ship different voices.
TEST(SoundFilesTest, AnotherSpeakerVersionSpeaksEveryTextAgain) {
    const std::string tool = std::string(MZ_TEST_BUILD_DIR) + "/tools/mazurelle-sound";
    // The cache of the build that made the resource tree (a sanitizer build borrows another
    // build's tree and makes no sounds of its own).
    const std::string builtCache =
        (fs::path(BuiltResources()).parent_path() / "tools/voices.cache").string();
    ASSERT_TRUE(fs::exists(tool));
    ASSERT_TRUE(fs::exists(builtCache));
    TTempDir work;
    fs::create_directories(work / "res");
    fs::copy(BuiltResources() + "/sons", work / "res/sons", fs::copy_options::recursive);
    fs::copy_file(builtCache, work / "voices.cache");
    // A speaker that answers --version from a file and leaves the speaking to espeak-ng.
    fs::create_directories(work / "bin");
    WriteFileBytes(work / "version", "");
    WriteFileBytes(work / "bin/espeak-ng", "#!/bin/sh\n"
                                           "if [ \"$1\" = --version ] && [ -s '" +
                                               work / "version" +
                                               "' ]; then\n"
                                               "  cat '" +
                                               work / "version" +
                                               "'; exit 0\n"
                                               "fi\n"
                                               "exec /usr/bin/espeak-ng \"$@\"\n");
    fs::permissions(work / "bin/espeak-ng", fs::perms::owner_all);
    const std::string build = "PATH='" + work / "bin" + "':/usr/bin:/bin '" + tool + "' build '" +
                              std::string(MZ_TEST_SOURCE_DIR) + "/assets' '" + work / "res" +
                              "' '" + work / "voices.cache" + "' 2>&1; echo rc=$?";

    std::string out = Shell(build); // the same espeak-ng as the build's: nothing spoken again
    EXPECT_NE(out.find("(0 spoken afresh)"), std::string::npos) << out;
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;

    WriteFileBytes(work / "version", "eSpeak NG text-to-speech: 9.99  Data at: /elsewhere\n");
    out = Shell(build);
    std::smatch said;
    ASSERT_TRUE(std::regex_search(
        out, said, std::regex(R"((\d+) names, (\d+) phrases and colours \((\d+) spoken afresh\))")))
        << out;
    EXPECT_EQ(std::stoi(said[3]), std::stoi(said[1]) + std::stoi(said[2])) << out;
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
}
