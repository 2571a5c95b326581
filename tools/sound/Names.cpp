/*
 * Reads a manifest that names scenes and objects, checks it, and turns texts into voice files by
 * running a speech program. ReadNames yields the names in a fixed order, SpokenNames pairs each
 * with its file path, and BuildSpokenSounds makes the files that are missing or out of date. A
 * cache maps each file's path to a key of what it was made from. Speaker processes run side by
 * side, while Finish handles their raw recordings one at a time in the parent.
 */
#include "tools/sound/Names.h"

#include "document/Drawing.h"
#include "platform/FileDescriptor.h"
#include "platform/Sound.h"
#include "tools/sound/Signal.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

// Handed to both spawns, so the speaker runs with the same environment as this program.
extern char** environ;

namespace mz::sound {

namespace fs = std::filesystem;

namespace {

// What the child hears must start with its article, as a French speaker names a thing.
bool HasArticle(const std::string& text) {
    // The match is case-sensitive and only at the very start. The trailing space keeps "lever"
    // from passing as "le", and the elided article is taken with either apostrophe.
    for (const char* article : {"le ", "la ", "les ", "l'", "l\xe2\x80\x99", "un ", "une "})
        if (text.rfind(article, 0) == 0) return true;
    return false;
}

std::string Trimmed(const std::string& s) {
    // Carriage returns count as blanks, so a manifest with CRLF line ends reads the same. " la
    // vache\r" has its first letter at 1 and its last at 8, giving 8 - 1 + 1 = 8 characters.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::vector<TName> ReadNames(const std::string& manifestPath) {
    std::ifstream in(manifestPath);
    if (!in) throw std::runtime_error("cannot open " + manifestPath);
    static const std::regex line(R"(sc(\d+)(?:/obj(\d+))?[ \t]+(.+))");
    // Keyed by 0-based scene and object, with -1 for the scene's own name.
    std::map<std::pair<int, int>, std::string> found;
    // Problems are gathered rather than thrown one by one, so a single run reports them all.
    std::ostringstream problems;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        text = Trimmed(text);
        if (text.empty() || text[0] == '#') continue;
        const std::string where = manifestPath + ":" + std::to_string(number) + ": ";
        std::smatch m;
        if (!std::regex_match(text, m, line)) {
            problems << where << "expected scN or scN/objM and a name: " << text << "\n";
            continue;
        }
        // "sc2/obj5 la vache" becomes scene 1, object 4; "sc2 la ferme" has no second group and
        // becomes scene 1, object -1.
        const int scene = std::stoi(m[1]) - 1;
        const int object = m[2].matched ? std::stoi(m[2]) - 1 : -1;
        const std::string name = Trimmed(m[3]);
        // The scene's range is tested first because the last test uses it as an index into
        // ObjectsPerScene.
        if (scene < 0 || scene >= SceneCount || object < -1 ||
            object >= ObjectsPerScene[static_cast<size_t>(scene)])
            problems << where << "no such scene or object: " << text << "\n";
        else if (!HasArticle(name))
            problems << where << "the name needs its article (le, la, l', les...): " << name
                     << "\n";
        else if (!found.emplace(std::pair(scene, object), name).second)
            problems << where << "named twice\n";
    }
    std::vector<TName> names;
    // Walks the expected names, not the manifest, so the result's order doesn't depend on the
    // order of its lines. Starting at -1 puts each scene before its objects. A name refused above
    // is reported here again as missing.
    for (int scene = 0; scene < SceneCount; ++scene)
        for (int object = -1; object < ObjectsPerScene[static_cast<size_t>(scene)]; ++object) {
            const auto at = found.find({scene, object});
            if (at == found.end()) {
                problems << manifestPath << ": no name for sc" << scene + 1;
                if (object >= 0) problems << "/obj" << object + 1;
                problems << "\n";
                continue;
            }
            names.push_back({scene, object, at->second});
        }
    if (!problems.str().empty()) throw std::runtime_error(problems.str());
    return names;
}

namespace {

// The speaker's own version line ("eSpeak NG text-to-speech: 1.51  Data at: ..."): another
// espeak-ng, or its data elsewhere, may say the same text otherwise, so a build folder kept
// across an upgrade must not keep the former recordings. Empty when it cannot be asked; the
// recording itself then says why.
std::string SpeakerVersion(const TVoice& voice) {
    int out[2];
    if (pipe(out) != 0) return {};
    TFileDescriptor from(out[0]), into(out[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's writing end, and the reading end is closed.
    posix_spawn_file_actions_adddup2(&actions, into.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, from.Get());
    std::string program = voice.Program, flag = "--version";
    char* argv[] = {program.data(), flag.data(), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    into.Close(); // the speaker's copy alone keeps it open: its end is the text's end
    std::string text;
    char buffer[256];
    // Reads until the pipe ends or a read fails; skipped when nothing was started.
    for (ssize_t n; started && (n = read(from.Get(), buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    from.Close();
    // Collected here, so that this child doesn't turn up later when waitOne waits for any child.
    if (started) waitpid(pid, nullptr, 0);
    // The text becomes part of a cache key, which must fit on one line.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

// What a voice file is made from: when this is unchanged, so is the file. The version
// changes with the way the recording is processed.
std::string CacheKey(const std::string& text, const TVoice& voice, const std::string& speaker) {
    // With the default voice: "2|", the speaker's version, "|fr+f3|130|60|", the target loudness,
    // then "|la vache". A change in any part gives another key and so a new recording.
    return "2|" + speaker + "|" + voice.Voice + "|" + std::to_string(voice.WordsPerMinute) + "|" +
           std::to_string(voice.Pitch) + "|" + std::to_string(TargetLoudnessDb) + "|" + text;
}

std::map<std::string, std::string> ReadCache(const std::string& path) {
    std::map<std::string, std::string> cache;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Split at the first tab only, so a tab inside the key survives. A missing cache file
        // gives an empty map, and everything is made again.
        const auto tab = line.find('\t');
        if (tab != std::string::npos) cache[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return cache;
}

void WriteCache(const std::map<std::string, std::string>& cache, const std::string& path) {
    {
        // Written beside the real cache and renamed over it, so an interrupted write leaves the
        // former one whole. The inner block closes the stream before the rename.
        std::ofstream out(path + ".part", std::ios::trunc);
        for (const auto& [file, key] : cache)
            out << file << '\t' << key << '\n';
        if (!out) throw std::runtime_error("cannot write " + path + ".part");
    }
    fs::rename(path + ".part", path);
}

// espeak-ng started with its arguments as they are, never through a shell: a name is only
// ever text to speak.
pid_t Speak(const TVoice& voice, const std::string& text, const std::string& wav) {
    std::vector<std::string> args = {voice.Program,
                                     "-v",
                                     voice.Voice,
                                     "-s",
                                     std::to_string(voice.WordsPerMinute),
                                     "-p",
                                     std::to_string(voice.Pitch),
                                     "-w",
                                     wav,
                                     "--",
                                     text};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn
    // returns. The list must end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, voice.Program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + voice.Program +
                                 " (is the espeak-ng package installed?)");
    return pid;
}

// The raw recording becomes a voice file: the program's rate, no silence around the word,
// the common loudness.
void Finish(const std::string& raw, const std::string& out) {
    TSignal signal = Resampled(ReadWav(raw), SoundRate);
    TrimSilence(signal);
    // Tested after trimming, since a recording of pure silence only becomes empty then.
    if (signal.Samples.empty()) throw std::runtime_error(raw + ": the voice said nothing");
    Normalise(signal);
    WriteWav(signal, out);
    // Reached only on success; a failure above leaves the raw recording in place.
    fs::remove(raw);
}

} // namespace

std::vector<TSpoken> SpokenNames(const std::vector<TName>& names) {
    std::vector<TSpoken> texts;
    for (const TName& name : names)
        texts.push_back({NameSoundPath(name.SceneIndex, name.ObjectIndex), name.Text});
    return texts;
}

int BuildSpokenSounds(const std::vector<TSpoken>& texts, const std::string& res,
                      const std::string& cachePath, const TVoice& voice, int jobs) {
    std::map<std::string, std::string> cache = ReadCache(cachePath);
    const std::string speaker = SpeakerVersion(voice);
    struct TJob {
        std::string Text, Raw, Out, Relative, Key;
    };
    std::vector<TJob> todo;
    std::set<std::string> wanted;
    for (const TSpoken& spoken : texts) {
        const std::string& relative = spoken.Relative;
        const std::string out = res + "/" + relative;
        const std::string key = CacheKey(spoken.Text, voice, speaker);
        wanted.insert(relative);
        // The file itself must exist too, so one deleted by hand is made again even though its key
        // still matches.
        if (cache.count(relative) && cache[relative] == key && fs::exists(out)) continue;
        fs::create_directories(fs::path(out).parent_path());
        todo.push_back({spoken.Text, out + ".voice.wav", out, relative, key});
        cache.erase(relative); // until it is made again
    }
    // Forgets texts no longer asked for; their sound files are not deleted.
    std::erase_if(cache, [&](const auto& entry) { return !wanted.count(entry.first); });

    std::map<pid_t, size_t> running;
    std::string failure;
    auto waitOne = [&] {
        int status = 0;
        // Takes whichever child ends first, so files are finished in any order.
        const pid_t pid = waitpid(-1, &status, 0);
        const auto at = running.find(pid);
        if (at == running.end()) return;
        const TJob& job = todo[at->second];
        running.erase(at);
        try {
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                throw std::runtime_error(voice.Program + " failed for " + job.Relative);
            Finish(job.Raw, job.Out);
            cache[job.Relative] = job.Key;
        } catch (const std::exception& e) {
            // Only the first failure is kept for the final message. Catching it here lets the
            // remaining children still be waited for.
            if (failure.empty()) failure = e.what();
        }
    };
    // A failure stops the launching of further texts, but not the recordings already under way.
    for (size_t next = 0; next < todo.size() && failure.empty(); ++next) {
        // With jobs at 4, the fifth text waits until one of the first four has ended.
        while (static_cast<int>(running.size()) >= jobs)
            waitOne();
        try {
            running[Speak(voice, todo[next].Text, todo[next].Raw)] = next;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    // Waits for the rest before the cache is written, so their files are recorded too.
    while (!running.empty())
        waitOne();
    WriteCache(cache, cachePath); // what was made stays made, even after a failure
    if (!failure.empty()) throw std::runtime_error(failure);
    return static_cast<int>(todo.size());
}

} // namespace mz::sound
