#include "tools/sound/Effects.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace mz::sound {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// A buffer being written, with the time of each sample.
struct TTrack {
    TSignal Signal;
    explicit TTrack(double seconds) {
        Signal.Rate = SoundRate;
        Signal.Samples.assign(static_cast<size_t>(seconds * SoundRate), 0.0);
    }
    size_t At(double t) const { return static_cast<size_t>(t * Signal.Rate); }
};

// Rises in `attack` seconds, then dies away with time constant `decay`; always ends at zero
// in the last 8 ms of `length`, so nothing clicks.
double Envelope(double t, double length, double attack, double decay) {
    if (t < 0 || t >= length) return 0;
    const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    const double fall = std::exp(-std::max(0.0, t - attack) / decay);
    const double tail = std::min(1.0, (length - t) / 0.008);
    return rise * fall * tail;
}

struct TTone {
    double Start = 0, Length = 0.15;
    double From = 440, To = 440; // Hz, glided along an exponential curve
    double Amplitude = 1;
    double Attack = 0.005, Decay = 0.06;
    double Overtone = 0.12; // a little second harmonic: warm, not hollow
};

void AddTone(TTrack& track, const TTone& tone) {
    double phase = 0;
    const size_t first = track.At(tone.Start);
    const size_t count = track.At(tone.Length);
    for (size_t i = 0; i < count && first + i < track.Signal.Samples.size(); ++i) {
        const double t = static_cast<double>(i) / track.Signal.Rate;
        const double f = tone.From * std::pow(tone.To / tone.From, t / tone.Length);
        phase += TwoPi * f / track.Signal.Rate;
        const double wave = std::sin(phase) + tone.Overtone * std::sin(2 * phase);
        track.Signal.Samples[first + i] +=
            tone.Amplitude * Envelope(t, tone.Length, tone.Attack, tone.Decay) * wave;
    }
}

struct TNoise {
    double Start = 0, Length = 0.1;
    double From = 1000, To = 1000; // cut-off (low-pass) or centre (band-pass), Hz
    bool BandPass = false;
    double Amplitude = 1;
    double Attack = 0.005, Decay = 0.05;
};

// White noise from a fixed seed through a resonance-free two-pole filter whose frequency
// glides: a breath or a swish rather than a hiss.
void AddNoise(TTrack& track, const TNoise& noise, std::uint32_t seed) {
    std::uint32_t state = seed;
    auto white = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    };
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    const size_t first = track.At(noise.Start);
    const size_t count = track.At(noise.Length);
    const double q = noise.BandPass ? 1.2 : std::numbers::sqrt2 / 2;
    for (size_t i = 0; i < count && first + i < track.Signal.Samples.size(); ++i) {
        const double t = static_cast<double>(i) / track.Signal.Rate;
        const double f = noise.From * std::pow(noise.To / noise.From, t / noise.Length);
        const double w = TwoPi * f / track.Signal.Rate, alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w), a0 = 1 + alpha;
        double b0, b1, b2;
        if (noise.BandPass) {
            b0 = alpha, b1 = 0, b2 = -alpha;
        } else {
            b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        }
        const double x = white();
        const double y = (b0 * x + b1 * x1 + b2 * x2 + 2 * c * y1 - (1 - alpha) * y2) / a0;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        track.Signal.Samples[first + i] +=
            noise.Amplitude * Envelope(t, noise.Length, noise.Attack, noise.Decay) * y;
    }
}

// Notes of the scale the chimes use.
constexpr double E4 = 329.63, G4 = 392.00, A4 = 440.00, C5 = 523.25, D5 = 587.33, E5 = 659.26,
                 G5 = 783.99, C6 = 1046.50;

} // namespace

TSignal SynthesiseEffect(TSoundEffect effect) {
    switch (effect) {
    case TSoundEffect::sePickUp: { // a small rising "bloop"
        TTrack t(0.18);
        AddTone(t, {.Length = 0.16, .From = 420, .To = 780, .Attack = 0.01, .Decay = 0.07});
        return t.Signal;
    }
    case TSoundEffect::sePlace: { // a soft falling "plop" with a muffled thump under it
        TTrack t(0.2);
        AddTone(t, {.Length = 0.18, .From = 620, .To = 300, .Attack = 0.004, .Decay = 0.06});
        AddNoise(t, {.Length = 0.06, .From = 700, .To = 300, .Amplitude = 0.8, .Decay = 0.02}, 7);
        return t.Signal;
    }
    case TSoundEffect::seFill: { // paint swishes on, then a little bell
        TTrack t(0.36);
        AddNoise(t,
                 {.Length = 0.2,
                  .From = 500,
                  .To = 2500,
                  .Amplitude = 1.6,
                  .Attack = 0.06,
                  .Decay = 0.08},
                 11);
        AddTone(t, {.Start = 0.08,
                    .Length = 0.27,
                    .From = A4 * 2,
                    .To = A4 * 2,
                    .Amplitude = 0.5,
                    .Decay = 0.09,
                    .Overtone = 0.05});
        AddTone(t, {.Start = 0.08,
                    .Length = 0.27,
                    .From = E5 * 2,
                    .To = E5 * 2,
                    .Amplitude = 0.25,
                    .Decay = 0.07,
                    .Overtone = 0});
        return t.Signal;
    }
    case TSoundEffect::seTrashArmed: { // two low notes, down: "careful"
        TTrack t(0.34);
        AddTone(t, {.Length = 0.15, .From = G4, .To = G4, .Attack = 0.01, .Decay = 0.08});
        AddTone(
            t,
            {.Start = 0.16, .Length = 0.17, .From = E4, .To = E4, .Attack = 0.01, .Decay = 0.08});
        return t.Signal;
    }
    case TSoundEffect::seTrashEmptied: { // a whoosh falling away
        TTrack t(0.36);
        AddNoise(t,
                 {.Length = 0.34,
                  .From = 2500,
                  .To = 250,
                  .Amplitude = 1.4,
                  .Attack = 0.02,
                  .Decay = 0.12},
                 23);
        AddTone(t, {.Length = 0.3,
                    .From = 300,
                    .To = 110,
                    .Amplitude = 0.35,
                    .Attack = 0.02,
                    .Decay = 0.1,
                    .Overtone = 0});
        return t.Signal;
    }
    case TSoundEffect::seUndo: { // a tone that swells and falls back, like a sound played
                                 // backwards
        TTrack t(0.28);
        AddTone(t, {.Length = 0.26, .From = 880, .To = 520, .Attack = 0.17, .Decay = 0.05});
        return t.Signal;
    }
    case TSoundEffect::seSceneSet: { // three notes rising: a new place to play in
        TTrack t(0.38);
        AddTone(t, {.Length = 0.18, .From = C5, .To = C5, .Amplitude = 0.8, .Decay = 0.07});
        AddTone(
            t,
            {.Start = 0.09, .Length = 0.18, .From = E5, .To = E5, .Amplitude = 0.8, .Decay = 0.07});
        AddTone(
            t,
            {.Start = 0.18, .Length = 0.19, .From = G5, .To = G5, .Amplitude = 0.8, .Decay = 0.08});
        return t.Signal;
    }
    case TSoundEffect::seSaveDone: { // a two-note chime up: kept safe
        TTrack t(0.38);
        AddTone(t, {.Length = 0.2,
                    .From = G5,
                    .To = G5,
                    .Amplitude = 0.8,
                    .Decay = 0.09,
                    .Overtone = 0.2});
        AddTone(t, {.Start = 0.12,
                    .Length = 0.25,
                    .From = C6,
                    .To = C6,
                    .Amplitude = 0.8,
                    .Decay = 0.1,
                    .Overtone = 0.2});
        return t.Signal;
    }
    case TSoundEffect::sePrintSent: { // three soft ticks of paper, then a note
        TTrack t(0.38);
        for (int k = 0; k < 3; ++k)
            AddNoise(t,
                     {.Start = 0.07 * k,
                      .Length = 0.045,
                      .From = 1800,
                      .To = 1500,
                      .BandPass = true,
                      .Amplitude = 2.2,
                      .Attack = 0.003,
                      .Decay = 0.015},
                     31u + static_cast<std::uint32_t>(k));
        AddTone(
            t,
            {.Start = 0.22, .Length = 0.15, .From = D5, .To = D5, .Amplitude = 0.7, .Decay = 0.06});
        return t.Signal;
    }
    case TSoundEffect::seNothing: { // a low, muffled "bup": no harm done
        TTrack t(0.17);
        AddTone(t, {.Length = 0.15,
                    .From = 260,
                    .To = 220,
                    .Attack = 0.012,
                    .Decay = 0.05,
                    .Overtone = 0});
        return t.Signal;
    }
    }
    return TTrack(0.1).Signal;
}

} // namespace mz::sound
