/*
 * Passes each sound request through the switches to one current sink, both kept as file-wide
 * state. Effects go through PlayEffect and spoken cues through VoiceOn, so a cue made of both can
 * lose one half and keep the other. SetSoundSwitches has to come before StartSoundDevice, which
 * reads the switches to decide whether to start the sink.
 */
#include "ui/SoundCues.h"

#include "platform/Application.h"

namespace mz {

namespace {

// The audio device, opened only where someone can hear it: the screen tests' off-screen
// display stays quiet.
class TDeviceSink : public ISoundSink {
  public:
    void Start(const std::string& appDir) override {
        if (HasRealDisplay()) TSoundPlayer::Instance().Start(appDir);
    }
    void Stop() override { TSoundPlayer::Instance().Stop(); }
    void Effect(TSoundEffect effect) override { TSoundPlayer::Instance().PlayEffect(effect); }
    void Name(int sceneIndex, int objectIndex) override {
        TSoundPlayer::Instance().PlayName(sceneIndex, objectIndex);
    }
    void Phrase(TPhrase phrase) override { TSoundPlayer::Instance().PlayPhrase(phrase); }
    void Colour(int swatchIndex) override { TSoundPlayer::Instance().PlayColour(swatchIndex); }
};

struct TSwitches {
    bool Effects = true;
    bool Names = true;
    bool SessionOn = true;
};

TDeviceSink DeviceSink;
// Not owned: a sink set from outside must outlive its use here.
ISoundSink* Sink = &DeviceSink;
TSwitches Switches;

} // namespace

// The built-in device is returned as nullptr, so handing the result back to this function restores
// the former sink.
ISoundSink* SetSoundSink(ISoundSink* sink) {
    ISoundSink* former = Sink;
    Sink = sink ? sink : &DeviceSink;
    return former == &DeviceSink ? nullptr : former;
}

void SetSoundSwitches(bool effectsOn, bool namesOn) {
    Switches = {effectsOn, namesOn, true};
}

// SessionOn is not looked at: a session muted before this call still gets its device, ready for
// when the mute is lifted.
void StartSoundDevice(const std::string& appDir) {
    // Nothing to hear: the device is left alone for other programs.
    if (Switches.Effects || Switches.Names) Sink->Start(appDir);
}

// Not gated by the switches, so the sink is told to stop even if it was never started.
void StopSound() {
    Sink->Stop();
}

void ToggleSessionSound() {
    Switches.SessionOn = !Switches.SessionOn;
}

bool SessionSoundOn() {
    return Switches.SessionOn;
}

void PlayEffect(TSoundEffect effect) {
    if (Switches.SessionOn && Switches.Effects) Sink->Effect(effect);
}

namespace {
// Names governs phrases and colour names too, not just scenes and objects.
bool VoiceOn() {
    return Switches.SessionOn && Switches.Names;
}
void Say(int sceneIndex, int objectIndex) {
    if (VoiceOn()) Sink->Name(sceneIndex, objectIndex);
}
void Say(TPhrase phrase) {
    if (VoiceOn()) Sink->Phrase(phrase);
}
} // namespace

// With Effects off and Names on, CueSceneSet(2) skips the effect but still asks the sink for
// Name(2, -1).
void CueSceneSet(int sceneIndex) {
    PlayEffect(TSoundEffect::seSceneSet);
    Say(sceneIndex, -1);
}

void CueObjectPlaced(int sceneIndex, int objectIndex) {
    PlayEffect(TSoundEffect::sePlace);
    Say(sceneIndex, objectIndex);
}

void CueColourChosen(int swatchIndex) {
    if (VoiceOn()) Sink->Colour(swatchIndex);
}

void CueSaveScreen() {
    Say(TPhrase::phSaveScreen);
}
void CueLoadScreen() {
    Say(TPhrase::phLoadScreen);
}
void CuePrintScreen() {
    Say(TPhrase::phPrintScreen);
}

void CueSaved() {
    PlayEffect(TSoundEffect::seSaveDone);
    Say(TPhrase::phSaved);
}
void CuePrintSent() {
    PlayEffect(TSoundEffect::sePrintSent);
    Say(TPhrase::phPrintSent);
}
void CueTrashArmed() {
    PlayEffect(TSoundEffect::seTrashArmed);
    Say(TPhrase::phTrashArmed);
}

void CueSlotArmed() {
    Say(TPhrase::phSlotArmed);
}
void CueChooseLayoutFirst() {
    PlayEffect(TSoundEffect::seNothing);
    Say(TPhrase::phChooseLayout);
}

void CuePrintingOff() {
    PlayEffect(TSoundEffect::seNothing);
    Say(TPhrase::phPrintingOff);
}
void CuePrintTooSoon() {
    PlayEffect(TSoundEffect::seNothing);
    Say(TPhrase::phPrintTooSoon);
}
// The effect does not depend on Names, so a refusal can still be heard with the voice off.
void CueQuitRefused() {
    PlayEffect(TSoundEffect::seNothing);
    Say(TPhrase::phQuitOff);
}

} // namespace mz
