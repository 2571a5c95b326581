#include "platform/Sound.h"

#include "platform/Error.h"
#include "platform/MappedFile.h"
#include "platform/ProgramTree.h"
#include "platform/SharedLibrary.h"
#include "platform/WholeFile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace mz {

namespace fs = std::filesystem;

namespace {

const char* EffectFileName(TSoundEffect effect) {
    switch (effect) {
    case TSoundEffect::sePickUp:
        return "prendre";
    case TSoundEffect::sePlace:
        return "poser";
    case TSoundEffect::seFill:
        return "remplir";
    case TSoundEffect::seTrashArmed:
        return "poubelle_prete";
    case TSoundEffect::seTrashEmptied:
        return "poubelle_videe";
    case TSoundEffect::seUndo:
        return "annuler";
    case TSoundEffect::seSceneSet:
        return "scene";
    case TSoundEffect::seSaveDone:
        return "enregistre";
    case TSoundEffect::sePrintSent:
        return "imprime";
    case TSoundEffect::seNothing:
        return "rien";
    }
    return "rien";
}

const char* PhraseStem(TPhrase phrase) {
    switch (phrase) {
    case TPhrase::phSaveScreen:
        return "ecran_enregistrer";
    case TPhrase::phLoadScreen:
        return "ecran_charger";
    case TPhrase::phPrintScreen:
        return "ecran_imprimer";
    case TPhrase::phSaved:
        return "enregistre";
    case TPhrase::phPrintSent:
        return "imprime";
    case TPhrase::phSlotArmed:
        return "remplacer";
    case TPhrase::phTrashArmed:
        return "tout_effacer";
    case TPhrase::phChooseLayout:
        return "choisir_d_abord";
    case TPhrase::phPrintingOff:
        return "imprimante_fermee";
    case TPhrase::phPrintTooSoon:
        return "attendre";
    case TPhrase::phQuitOff:
        return "quitter_ferme";
    }
    return "enregistre";
}

// The mixer and what it drags in (the decoders of every sound format) are loaded by the
// sound's own thread, not at program start.
struct TMixer {
    decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoadRaw = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
};
TSharedLibrary MixerLibrary("libSDL2_mixer-2.0.so.0");
TMixer Mixer;

// Whether the mixer is there; loads it at the first call (why says what is missing).
bool LoadMixer(std::string& why) {
    static std::once_flag once;
    static bool bound = false;
    std::call_once(once, [] {
        TMixer m;
        bound = MixerLibrary.Open() &&
                MixerLibrary.Bind(m.OpenAudioDevice, "Mix_OpenAudioDevice") &&
                MixerLibrary.Bind(m.AllocateChannels, "Mix_AllocateChannels") &&
                MixerLibrary.Bind(m.LoadWAV_RW, "Mix_LoadWAV_RW") &&
                MixerLibrary.Bind(m.QuickLoadRaw, "Mix_QuickLoad_RAW") &&
                MixerLibrary.Bind(m.PlayChannelTimed, "Mix_PlayChannelTimed") &&
                MixerLibrary.Bind(m.HaltChannel, "Mix_HaltChannel") &&
                MixerLibrary.Bind(m.FreeChunk, "Mix_FreeChunk") &&
                MixerLibrary.Bind(m.CloseAudio, "Mix_CloseAudio") &&
                MixerLibrary.Bind(m.Playing, "Mix_Playing");
        if (bound) Mixer = m;
    });
    if (!bound) why = MixerLibrary.Error();
    return bound;
}

// One channel for the effects and one for the voice (names, phrases, colours): a new sound of
// either kind cuts the one of its kind still playing, and an effect never cuts the voice short.
constexpr int EffectChannel = 0, NameChannel = 1;
// 512 samples at 22050 per second: a sound starts within about 25 ms of being asked for.
constexpr int ChunkSamples = 512;
// An open device wakes the process at every chunk, even for silence, and keeps a sound
// server (and a laptop) busy: it is closed once nothing has played for this long, and opened
// again by the next sound. Sounds that follow each other closer than that find it open.
constexpr std::chrono::seconds QuietBeforeClosing{5};

using TClock = std::chrono::steady_clock;

// Exactly the sound files' format: SDL converts for the hardware, the mixer never does.
bool OpenDevice() {
    if (Mixer.OpenAudioDevice(SoundRate, AUDIO_S16SYS, 1, ChunkSamples, nullptr, 0) != 0)
        return false;
    Mixer.AllocateChannels(2);
    return true;
}

// A chunk of the mixer's, with the mapped file it plays from, if any (the chunk goes first).
struct TChunk {
    Mix_Chunk* Chunk = nullptr;
    std::shared_ptr<const TMappedFile> File;
    explicit TChunk(Mix_Chunk* c = nullptr, std::shared_ptr<const TMappedFile> file = nullptr)
        : Chunk(c), File(std::move(file)) {}
    TChunk(TChunk&& o) noexcept : Chunk(o.Chunk), File(std::move(o.File)) { o.Chunk = nullptr; }
    TChunk& operator=(TChunk&&) = delete;
    TChunk(const TChunk&) = delete;
    ~TChunk() {
        if (Chunk) Mixer.FreeChunk(Chunk);
    }
};

std::uint32_t Le32(std::span<const std::uint8_t> b, size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t Le16(std::span<const std::uint8_t> b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// A sound of the program lasts a second or two; a file far beyond is not one.
constexpr std::size_t MaxSoundFileBytes = std::size_t{16} << 20;

} // namespace

std::span<const std::uint8_t> SamplesInPlace(std::span<const std::uint8_t> wave) {
    if (wave.size() < 12 || std::memcmp(wave.data(), "RIFF", 4) != 0 ||
        std::memcmp(wave.data() + 8, "WAVE", 4) != 0)
        return {};
    bool formatFits = false;
    for (size_t at = 12; wave.size() - at >= 8;) {
        const std::uint32_t length = Le32(wave, at + 4);
        const size_t body = at + 8;
        if (length > wave.size() - body) return {};
        if (std::memcmp(wave.data() + at, "fmt ", 4) == 0) {
            if (length < 16) return {};
            // PCM, one channel, the device's rate, two bytes a sample.
            formatFits = Le16(wave, body) == 1 && Le16(wave, body + 2) == 1 &&
                         Le32(wave, body + 4) == SoundRate && Le16(wave, body + 12) == 2 &&
                         Le16(wave, body + 14) == 16;
        } else if (std::memcmp(wave.data() + at, "data", 4) == 0) {
            if (!formatFits || length == 0 || length % 2 != 0) return {};
            return wave.subspan(body, length);
        }
        at = body + length + (length & 1); // chunks are padded to an even length
        if (at > wave.size()) return {};
    }
    return {};
}

std::string EffectSoundPath(TSoundEffect effect) {
    return std::string("sons/") + EffectFileName(effect) + ".wav";
}

std::string NameSoundPath(int sceneIndex, int objectIndex) {
    const std::string folder = "sons/sc" + std::to_string(sceneIndex + 1) + "/";
    return folder + (objectIndex < 0 ? std::string("S") : "P" + std::to_string(objectIndex + 1)) +
           ".wav";
}

std::string PhraseKey(TPhrase phrase) {
    return PhraseStem(phrase);
}

std::string PhraseSoundPath(TPhrase phrase) {
    return "sons/voix/" + PhraseKey(phrase) + ".wav";
}

std::string ColourKey(int swatchIndex) {
    return "couleur" + std::to_string(swatchIndex + 1);
}

std::string ColourSoundPath(int swatchIndex) {
    return "sons/voix/" + ColourKey(swatchIndex) + ".wav";
}

// Shared by the player and its loading thread, so that a thread still opening a slow device
// when the program ends finds its state alive and closes what it opened.
struct TSoundPlayer::TState {
    std::thread Loader;
    std::atomic<bool> Ready{false};    // device open and every sound loaded: play calls act
    std::atomic<bool> Finished{false}; // the loader has ended, whatever the outcome
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> Keeping{false}; // the loader now closes the device when it falls quiet
    std::mutex Closing; // the loader's end and Stop do not close the device twice; held by
                        // whoever plays, opens or closes the device
    std::condition_variable Wake; // a sound played, or the end
    bool Open = false;            // the mixer and its sounds set up, until Close
    bool DeviceOpen = false;      // the device itself, closed while nothing plays
    TClock::time_point QuietFrom; // when the last sound asked for ends
    std::vector<TChunk> Effects;
    // Names by scene, the scene's own first, then its objects in order.
    std::vector<std::vector<TChunk>> Names;
    std::vector<TChunk> Phrases; // in the order of AllPhrases
    std::vector<TChunk> Colours; // in the palette's order

    ~TState() {
        // The last owner may be the loader itself, ending.
        if (Loader.joinable()) Loader.detach();
    }
    void Load(const std::string& appDir);
    // Until the end: closes the device each time it has been quiet long enough.
    void Keep();
    // Plays on a channel, the device opened first when it was closed.
    void Play(int channel, Mix_Chunk* chunk);
    void Close();
};

void TSoundPlayer::TState::Load(const std::string& appDir) {
    // The names a desktop's mixer shows for the stream.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Mazurelle");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Sons et noms");
    std::string why;
    if (!LoadMixer(why)) {
        std::fprintf(stderr, "Mazurelle : pas de son (%s).\n", why.c_str());
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "Mazurelle : pas de son (%s).\n", SDL_GetError());
        return;
    }
    if (!OpenDevice()) {
        std::fprintf(stderr, "Mazurelle : pas de son (%s).\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(Closing);
        Open = DeviceOpen = true;
        QuietFrom = TClock::now();
    }
    const std::string base = appDir + "/res/";
    // An installation's sounds are played from their files, mapped: the copies running on one
    // machine then share them (they are most of a copy's memory once decoded).
    const TProgramTree tree = FindProgramTree();
    std::error_code ignored;
    const bool installed = tree.Installed && fs::equivalent(tree.Folder, appDir, ignored);
    int missing = 0;
    // Otherwise read as every file of the program is (WholeFile.h): a FIFO or a device at a
    // sound's name never holds the thread, a stick pulled out only makes a sound missing. The
    // chunk then keeps its own decoded copy.
    auto load = [&](const std::string& relative) {
        if (installed)
            if (auto file = TMappedFile::Open(base + relative, MaxSoundFileBytes)) {
                const std::span<const std::uint8_t> samples = SamplesInPlace(file->Bytes());
                // The mixer only ever reads a chunk's samples.
                Mix_Chunk* chunk = samples.empty()
                                       ? nullptr
                                       : Mixer.QuickLoadRaw(const_cast<Uint8*>(samples.data()),
                                                            static_cast<Uint32>(samples.size()));
                if (chunk) return TChunk(chunk, std::move(file));
            }
        Mix_Chunk* chunk = nullptr;
        try {
            const std::vector<std::uint8_t> bytes =
                ReadWholeFile(base + relative, MaxSoundFileBytes);
            chunk = Mixer.LoadWAV_RW(
                SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        } catch (const EPlatformError&) {
        }
        if (!chunk) ++missing;
        return TChunk(chunk);
    };
    for (TSoundEffect effect : AllSoundEffects)
        Effects.push_back(load(EffectSoundPath(effect)));
    for (TPhrase phrase : AllPhrases)
        Phrases.push_back(load(PhraseSoundPath(phrase)));
    for (int colour = 0; colour < SpokenColourCount; ++colour)
        Colours.push_back(load(ColourSoundPath(colour)));
    // Names are looked up by number: as many scenes and objects as there are files.
    for (int scene = 0; !Cancelled && fs::exists(base + NameSoundPath(scene, -1)); ++scene) {
        std::vector<TChunk> names;
        names.push_back(load(NameSoundPath(scene, -1)));
        for (int object = 0; fs::exists(base + NameSoundPath(scene, object)); ++object)
            names.push_back(load(NameSoundPath(scene, object)));
        Names.push_back(std::move(names));
    }
    if (missing)
        std::fprintf(stderr, "Mazurelle : %d sons illisibles dans %ssons.\n", missing,
                     base.c_str());
    Ready = !Cancelled;
}

void TSoundPlayer::TState::Keep() {
    std::unique_lock<std::mutex> lock(Closing);
    while (!Cancelled) {
        if (!DeviceOpen) {
            Wake.wait(lock, [this] { return Cancelled || DeviceOpen; });
            continue;
        }
        // One wake-up when the quiet is long enough, none before unless a sound comes.
        const TClock::time_point until = QuietFrom + QuietBeforeClosing;
        if (Wake.wait_until(lock, until, [this, until] {
                return Cancelled || QuietFrom + QuietBeforeClosing != until;
            }))
            continue;
        // A sound may outlast its expected end (a slow device): then the quiet starts anew.
        if (Mixer.Playing(-1) > 0) {
            QuietFrom = TClock::now();
            continue;
        }
        Mixer.CloseAudio();
        DeviceOpen = false;
    }
}

void TSoundPlayer::TState::Play(int channel, Mix_Chunk* chunk) {
    {
        const std::lock_guard<std::mutex> lock(Closing);
        if (!Open) return;
        if (!DeviceOpen) {
            if (!OpenDevice()) return; // gone since (unplugged, taken): silent, as without one
            DeviceOpen = true;
        }
        Mixer.PlayChannelTimed(channel, chunk, 0, -1);
        // The files' format: two bytes a sample, one channel.
        const auto length = std::chrono::duration_cast<TClock::duration>(
            std::chrono::duration<double>(chunk->alen / (2.0 * SoundRate)));
        QuietFrom = std::max(QuietFrom, TClock::now() + length);
    }
    Wake.notify_all();
}

void TSoundPlayer::TState::Close() {
    const std::lock_guard<std::mutex> lock(Closing);
    if (!Open) return;
    Ready = false;
    if (DeviceOpen) Mixer.HaltChannel(-1);
    Effects.clear();
    Names.clear();
    Phrases.clear();
    Colours.clear();
    if (DeviceOpen) Mixer.CloseAudio();
    DeviceOpen = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Open = false;
}

TSoundPlayer& TSoundPlayer::Instance() {
    static TSoundPlayer player;
    return player;
}

void TSoundPlayer::Start(const std::string& appDir) {
    if (FState) return;
    FState = std::make_shared<TState>();
    // The thread holds the state too: Stop may let it go on alone.
    FState->Loader = std::thread([state = FState, appDir] {
        state->Load(appDir);
        if (state->Ready) {
            state->Keeping = true;
            state->Keep();
        }
        state->Finished = true;
        if (state->Cancelled) state->Close();
    });
}

void TSoundPlayer::Stop() {
    if (!FState) return;
    {
        const std::lock_guard<std::mutex> lock(FState->Closing);
        FState->Cancelled = true;
    }
    FState->Wake.notify_all();
    if (FState->Finished || FState->Keeping) {
        FState->Loader.join();
        FState->Close();
    } else {
        // A device that takes its time must not hold up the end of the program.
        FState->Loader.detach();
    }
    FState->Ready = false;
}

bool TSoundPlayer::Ready() const {
    return FState && FState->Ready && !FState->Cancelled;
}

bool TSoundPlayer::DeviceOpen() const {
    if (!FState) return false;
    const std::lock_guard<std::mutex> lock(FState->Closing);
    return FState->DeviceOpen;
}

void TSoundPlayer::PlayEffect(TSoundEffect effect) {
    if (!Ready()) return;
    const auto i = static_cast<size_t>(effect);
    if (i >= FState->Effects.size() || !FState->Effects[i].Chunk) return;
    FState->Play(EffectChannel, FState->Effects[i].Chunk);
}

namespace {
// The voice's channel taken over from whatever it still says.
void Speak(TSoundPlayer::TState& state, const TChunk& clip) {
    if (clip.Chunk) state.Play(NameChannel, clip.Chunk);
}
} // namespace

void TSoundPlayer::PlayName(int sceneIndex, int objectIndex) {
    if (!Ready() || sceneIndex < 0) return;
    const auto s = static_cast<size_t>(sceneIndex), o = static_cast<size_t>(objectIndex + 1);
    if (s >= FState->Names.size() || o >= FState->Names[s].size()) return;
    Speak(*FState, FState->Names[s][o]);
}

void TSoundPlayer::PlayPhrase(TPhrase phrase) {
    const auto i = static_cast<size_t>(phrase);
    if (Ready() && i < FState->Phrases.size()) Speak(*FState, FState->Phrases[i]);
}

void TSoundPlayer::PlayColour(int swatchIndex) {
    const auto i = static_cast<size_t>(swatchIndex);
    if (Ready() && swatchIndex >= 0 && i < FState->Colours.size())
        Speak(*FState, FState->Colours[i]);
}

} // namespace mz
