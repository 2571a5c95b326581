// Sound: short effects that answer the child's actions and the spoken names of scenes and
// objects, played through the computer's audio device. Everything is optional: without a
// device the program is simply silent.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace mz {

enum class TSoundEffect {
    sePickUp,       // an object or a scene taken in hand, a placed object picked up
    sePlace,        // an object put down on the drawing
    seFill,         // a region filled with a colour
    seTrashArmed,   // the first press on the trash
    seTrashEmptied, // the drawing cleared, or an object thrown away
    seUndo,         // the last change taken back
    seSceneSet,     // a scene set as the background
    seSaveDone,     // a drawing saved in its slot
    sePrintSent,    // a page sent to the printer
    seNothing,      // a click on the drawing that changes nothing
};

constexpr std::array<TSoundEffect, 10> AllSoundEffects = {
    TSoundEffect::sePickUp,     TSoundEffect::sePlace,        TSoundEffect::seFill,
    TSoundEffect::seTrashArmed, TSoundEffect::seTrashEmptied, TSoundEffect::seUndo,
    TSoundEffect::seSceneSet,   TSoundEffect::seSaveDone,     TSoundEffect::sePrintSent,
    TSoundEffect::seNothing,
};

// What the voice says besides the names: a sentence for a screen or an outcome. Each has one
// text in the assets' voice manifest and one file "sons/voix/<stem>.wav".
enum class TPhrase {
    phSaveScreen,   // the save screen is entered
    phLoadScreen,   // the load screen is entered
    phPrintScreen,  // the print screen is entered
    phSaved,        // a drawing saved in its slot
    phPrintSent,    // a page sent to the printer
    phSlotArmed,    // the first click on an occupied slot: the next one replaces its drawing
    phTrashArmed,   // the trash armed: the next click clears everything
    phChooseLayout, // the print button pressed before a way to print was chosen
    phPrintingOff,  // printing is switched off on this computer
    phPrintTooSoon, // a print refused: the last one was too recent
    phQuitOff,      // quitting is switched off on this computer
};

constexpr std::array<TPhrase, 11> AllPhrases = {
    TPhrase::phSaveScreen,   TPhrase::phLoadScreen,   TPhrase::phPrintScreen,
    TPhrase::phSaved,        TPhrase::phPrintSent,    TPhrase::phSlotArmed,
    TPhrase::phTrashArmed,   TPhrase::phChooseLayout, TPhrase::phPrintingOff,
    TPhrase::phPrintTooSoon, TPhrase::phQuitOff,
};

// The palette colours are spoken too, each by its own file, in the palette's order.
constexpr int SpokenColourCount = 16;

// Where the sounds lie, relative to the resource tree res/. The sound builder writes them
// there and the player reads them from there.
std::string EffectSoundPath(TSoundEffect effect); // "sons/poser.wav"
// A scene's spoken name (objectIndex -1) or one of its objects' (indexes 0-based):
// "sons/sc1/S.wav", "sons/sc1/P1.wav".
std::string NameSoundPath(int sceneIndex, int objectIndex);
// The key of a phrase in the voice manifest, and its file: "enregistre",
// "sons/voix/enregistre.wav".
std::string PhraseKey(TPhrase phrase);
std::string PhraseSoundPath(TPhrase phrase);
// A palette colour's spoken name, swatchIndex 0-based: key "couleur1", "sons/voix/couleur1.wav".
std::string ColourKey(int swatchIndex);
std::string ColourSoundPath(int swatchIndex);

// The one format of every sound file, so the mixer plays them without converting.
constexpr int SoundRate = 22050; // samples per second, one channel, signed 16 bits

// The samples of a WAV file's bytes, where they lie, when the file holds exactly that format
// (PCM, one channel, SoundRate, 16 bits) in whole chunks; empty for anything else.
std::span<const std::uint8_t> SamplesInPlace(std::span<const std::uint8_t> wave);

// The audio device and the sounds loaded into memory. Start opens the device and loads every
// sound on a thread of its own, so the window never waits for a slow or busy device; until
// that is done, and for good when it failed (one line on standard error says why), sounds are
// not played. Play calls never wait.
class TSoundPlayer {
  public:
    static TSoundPlayer& Instance();

    // Once per run; later calls do nothing. appDir holds res/.
    void Start(const std::string& appDir);
    // Closes the device (at the end of the run). A device still being opened is left to
    // close itself when its thread ends.
    void Stop();
    bool Ready() const;
    // Whether the device is open now: it is closed once nothing has played for a few seconds,
    // and opened again by the next sound.
    bool DeviceOpen() const;

    // Cuts the effect still playing.
    void PlayEffect(TSoundEffect effect);
    // Cuts the name still being spoken: names never queue up.
    void PlayName(int sceneIndex, int objectIndex);
    // Spoken in the names' voice, and like them cutting whatever the voice still says.
    void PlayPhrase(TPhrase phrase);
    void PlayColour(int swatchIndex);

    struct TState;

  private:
    TSoundPlayer() = default;
    std::shared_ptr<TState> FState;
};

} // namespace mz
