// Sounds as plain sample buffers: reading and writing WAV files, and the level rules every
// sound of the program follows, so the effects and the spoken names sound equally loud.
#pragma once

#include <string>
#include <vector>

namespace mz::sound {

// One channel, samples in [-1, 1], at `Rate` samples per second.
struct TSignal {
    int Rate = 0;
    std::vector<double> Samples;
    double Seconds() const { return Rate ? static_cast<double>(Samples.size()) / Rate : 0.0; }
};

// 16-bit PCM, one channel. Throws std::runtime_error naming the file on any failure.
void WriteWav(const TSignal& signal, const std::string& path);
// 8/16-bit PCM, any number of channels (mixed down). A data size left unknown by a writer
// that streamed the file (0 or beyond the end) reads to the end of the file.
TSignal ReadWav(const std::string& path);

// Linear interpolation; enough for speech made at another rate.
TSignal Resampled(const TSignal& signal, int rate);

// Loudness: the RMS level of the whole sound, in dBFS (a full-scale sine is -3 dBFS). Every
// sound is cut to what is heard (no silence around it), so this is the level while it plays.
double LoudnessDb(const TSignal& signal);
double PeakDb(const TSignal& signal);

// Every sound of the program is brought to this loudness (the level broadcasters use for
// speech), its peaks never above the ceiling.
constexpr double TargetLoudnessDb = -23.0;
constexpr double PeakCeilingDb = -6.5;

// Scales the signal to TargetLoudnessDb. Peaks that would then pass PeakCeilingDb are brought
// down smoothly (a limiter: a few milliseconds ahead, recovering over 60 ms), which keeps the
// word or the effect whole and just as loud.
void Normalise(TSignal& signal);
// Cuts the silence before and after (below -50 dBFS), keeping a few milliseconds, and fades
// both ends in and out so the first and last samples are zero (no click).
void TrimSilence(TSignal& signal);
void FadeEnds(TSignal& signal, double seconds);

} // namespace mz::sound
