// What the screens ask to hear, in one place: each action's hook is one call here. The
// grown-ups' switches (settings keys "Son" and "Voix", F2 for the session) are applied here,
// before anything reaches the audio device.
#pragma once

#include "platform/Sound.h"

#include <string>

namespace mz {

// Where the requested sounds go: the audio device, or a recorder in the screen tests.
class ISoundSink {
  public:
    virtual ~ISoundSink() = default;
    virtual void Start(const std::string& appDir) = 0;
    virtual void Stop() = 0;
    virtual void Effect(TSoundEffect effect) = 0;
    // objectIndex -1: the scene's own name.
    virtual void Name(int sceneIndex, int objectIndex) = 0;
    virtual void Phrase(TPhrase phrase) = 0;
    virtual void Colour(int swatchIndex) = 0;
};

// Replaces where sounds go (nullptr: the audio device again); returns the former sink.
ISoundSink* SetSoundSink(ISoundSink* sink);

// At start-up, with the settings' switches; the session's mute is lifted. The device and the
// sound files are taken only at StartSoundDevice, and only when something is to be heard.
void SetSoundSwitches(bool effectsOn, bool namesOn);
void StartSoundDevice(const std::string& appDir);
void StopSound();
// F2: every sound off for the rest of the session, or back as the settings have it.
void ToggleSessionSound();
bool SessionSoundOn();

void PlayEffect(TSoundEffect effect);
// The scene set as background: its effect, then its name.
void CueSceneSet(int sceneIndex);
// An object taken from the selector and placed: its effect, then its name.
void CueObjectPlaced(int sceneIndex, int objectIndex);

// The voice, besides the names: like them it is switched by "Voix" and F2, and each thing it
// says cuts what it still said. Nothing here is for a pointer move.
//
// A palette colour chosen (0-based, in the palette's order): its name.
void CueColourChosen(int swatchIndex);
// A screen entered: what it is for.
void CueSaveScreen();
void CueLoadScreen();
void CuePrintScreen();
// The outcomes: the effect, then the words.
void CueSaved();
void CuePrintSent();
void CueTrashArmed();
// Nothing happened yet: what the next click does, or what to do first.
void CueSlotArmed();
void CueChooseLayoutFirst();
// What a grown-up switched off, each with the nothing-happened effect: printing, printing
// again so soon, quitting.
void CuePrintingOff();
void CuePrintTooSoon();
void CueQuitRefused();

} // namespace mz
