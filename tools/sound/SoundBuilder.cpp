// mazurelle-sound: makes the program's sounds into the resource tree at build time.
//
//   mazurelle-sound build ASSETS RES CACHE
//       the effects, synthesised here, the spoken names of ASSETS/scenes/names.manifest and
//       the phrases and colours of ASSETS/voice/phrases.manifest (espeak-ng), in RES/sons; the
//       file CACHE tells which texts need speaking again
//   mazurelle-sound check ASSETS        only the manifests: every scene, object, phrase and
//                                       colour has its text
//
// Every sound gets the same loudness and stays below the same peak (tools/sound/Signal.h);
// the build fails when one does not, or when an effect is too long.
#include "platform/Sound.h"
#include "tools/sound/Effects.h"
#include "tools/sound/Names.h"
#include "tools/sound/Phrases.h"
#include "tools/sound/Signal.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace mz;
using namespace mz::sound;

namespace {

std::string NamesManifest(const std::string& assets) {
    return assets + "/scenes/names.manifest";
}
std::string PhrasesManifest(const std::string& assets) {
    return assets + "/voice/phrases.manifest";
}

int BuildEffects(const std::string& res) {
    fs::create_directories(res + "/sons");
    int problems = 0;
    for (TSoundEffect effect : AllSoundEffects) {
        TSignal signal = SynthesiseEffect(effect);
        TrimSilence(signal);
        Normalise(signal);
        const std::string path = res + "/" + EffectSoundPath(effect);
        if (signal.Seconds() >= LongestEffectSeconds) {
            std::fprintf(stderr, "%s: %.3f s, longer than %.1f s\n", path.c_str(), signal.Seconds(),
                         LongestEffectSeconds);
            ++problems;
        }
        if (LoudnessDb(signal) < TargetLoudnessDb - 1.0) {
            std::fprintf(stderr,
                         "%s: cannot reach the common loudness under the peak ceiling "
                         "(%.1f dBFS)\n",
                         path.c_str(), LoudnessDb(signal));
            ++problems;
        }
        WriteWav(signal, path);
    }
    return problems;
}

// The levels of every sound written, for the build log.
void ReportLevels(const std::string& res, const std::vector<TSpoken>& spoken) {
    std::vector<std::string> files;
    for (TSoundEffect effect : AllSoundEffects)
        files.push_back(EffectSoundPath(effect));
    for (const TSpoken& text : spoken)
        files.push_back(text.Relative);
    double quietest = 0, loudest = -200, peak = -200;
    for (const std::string& file : files) {
        const TSignal signal = ReadWav(res + "/" + file);
        quietest = std::min(quietest, LoudnessDb(signal));
        loudest = std::max(loudest, LoudnessDb(signal));
        peak = std::max(peak, PeakDb(signal));
    }
    std::printf("levels: loudness %.2f to %.2f dBFS RMS, highest peak %.2f dBFS\n", quietest,
                loudest, peak);
}

int Build(const std::string& assets, const std::string& res, const std::string& cache) {
    const int problems = BuildEffects(res);
    const std::vector<TName> names = ReadNames(NamesManifest(assets));
    const std::vector<TSpoken> phrases = ReadPhrases(PhrasesManifest(assets));
    // One list, one cache: what is not in it is forgotten.
    std::vector<TSpoken> spoken = SpokenNames(names);
    spoken.insert(spoken.end(), phrases.begin(), phrases.end());
    const int made = BuildSpokenSounds(spoken, res, cache, TVoice{}, 4);
    std::printf("sounds written to %s/sons: %zu effects, %zu names, %zu phrases and colours "
                "(%d spoken afresh), %d problems\n",
                res.c_str(), AllSoundEffects.size(), names.size(), phrases.size(), made, problems);
    ReportLevels(res, spoken);
    return problems ? 1 : 0;
}

int Check(const std::string& assets) {
    const std::vector<TName> names = ReadNames(NamesManifest(assets));
    const std::vector<TSpoken> phrases = ReadPhrases(PhrasesManifest(assets));
    std::printf("%zu names, every scene and object named; %zu phrases and colours\n", names.size(),
                phrases.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 4 && args[0] == "build") return Build(args[1], args[2], args[3]);
        if (args.size() == 2 && args[0] == "check") return Check(args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mazurelle-sound: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: mazurelle-sound build ASSETS RES CACHE\n"
                         "       mazurelle-sound check ASSETS\n");
    return 2;
}
