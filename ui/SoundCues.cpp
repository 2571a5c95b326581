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
};

struct TSwitches {
    bool Effects = true;
    bool Names = true;
    bool SessionOn = true;
};

TDeviceSink DeviceSink;
ISoundSink* Sink = &DeviceSink;
TSwitches Switches;

} // namespace

ISoundSink* SetSoundSink(ISoundSink* sink) {
    ISoundSink* former = Sink;
    Sink = sink ? sink : &DeviceSink;
    return former == &DeviceSink ? nullptr : former;
}

void SetSoundSwitches(bool effectsOn, bool namesOn) {
    Switches = {effectsOn, namesOn, true};
}

void StartSoundDevice(const std::string& appDir) {
    // Nothing to hear: the device is left alone for other programs.
    if (Switches.Effects || Switches.Names) Sink->Start(appDir);
}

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
void Say(int sceneIndex, int objectIndex) {
    if (Switches.SessionOn && Switches.Names) Sink->Name(sceneIndex, objectIndex);
}
} // namespace

void CueSceneSet(int sceneIndex) {
    PlayEffect(TSoundEffect::seSceneSet);
    Say(sceneIndex, -1);
}

void CueObjectPlaced(int sceneIndex, int objectIndex) {
    PlayEffect(TSoundEffect::sePlace);
    Say(sceneIndex, objectIndex);
}

void CuePrintingOff() {
    PlayEffect(TSoundEffect::seNothing);
}
void CuePrintTooSoon() {
    PlayEffect(TSoundEffect::seNothing);
}
void CueQuitRefused() {
    PlayEffect(TSoundEffect::seNothing);
}

} // namespace mz
