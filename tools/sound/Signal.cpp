/*
 * Reads and writes PCM WAV files and brings sounds to a common rate and level, working on mono
 * samples held as doubles with full scale at 1. Resampled returns a new signal, while trimming,
 * fading and normalising change the one given. Levels are in decibels relative to full scale, with
 * -200 standing for silence. Normalise alternates Scale and LimitPeaks until loudness and peak
 * both fit; TrimSilence finishes with FadeEnds.
 */
#include "tools/sound/Signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mz::sound {

namespace {

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
// The caller must have checked that four bytes are there. The cast to unsigned char keeps a byte
// of 0x80 or more from being sign-extended over the others.
std::uint32_t GetU32(const std::string& b, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}
std::uint16_t GetU16(const std::string& b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

double ToDb(double v) {
    return v > 0 ? 20.0 * std::log10(v) : -200.0;
}

} // namespace

void WriteWav(const TSignal& signal, const std::string& path) {
    const auto n = static_cast<std::uint32_t>(signal.Samples.size());
    std::string out;
    out.reserve(44 + 2 * n);
    out += "RIFF";
    // 36 is the 44-byte header less the RIFF tag and this size field.
    PutU32(out, 36 + 2 * n);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // one channel
    PutU32(out, static_cast<std::uint32_t>(signal.Rate));
    PutU32(out, static_cast<std::uint32_t>(signal.Rate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, 2 * n);
    for (double s : signal.Samples) {
        // Samples out of range are clipped, not wrapped. 0.5 gives 16383.5, rounded to 16384; -1
        // gives -32767.
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    // Written beside and renamed: a build stopped half-way leaves no half file behind.
    const std::string part = path + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!file) throw std::runtime_error("cannot write " + part);
    }
    if (std::rename(part.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename " + part + " to " + path);
}

TSignal ReadWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path);
    const std::string b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto bad = [&](const std::string& why) { return std::runtime_error(path + ": " + why); };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        throw bad("not a WAV file");
    int channels = 0, bits = 0, rate = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        std::uint32_t size = GetU32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) throw bad("short format chunk");
            if (GetU16(b, body) != 1) throw bad("not PCM");
            channels = GetU16(b, body + 2);
            rate = static_cast<int>(GetU32(b, body + 4));
            bits = GetU16(b, body + 14);
        } else if (id == "data") {
            // These are still 0 if no format chunk came first, so such a file is refused here.
            if (channels < 1 || rate < 1 || (bits != 8 && bits != 16))
                throw bad("unsupported format");
            // A program writing to a stream may leave the size at zero or far too big; the rest of
            // the file is then taken as sound.
            if (size == 0 || body + size > b.size())
                size = static_cast<std::uint32_t>(b.size() - body);
            const size_t frame = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
            TSignal s;
            s.Rate = rate;
            for (size_t f = body; f + frame <= body + size; f += frame) {
                double sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const size_t p = f + static_cast<size_t>(c * bits / 8);
                    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255
                    // about 0.99.
                    sum += bits == 16 ? static_cast<std::int16_t>(GetU16(b, p)) / 32768.0
                                      : (static_cast<unsigned char>(b[p]) - 128) / 128.0;
                }
                s.Samples.push_back(sum / channels);
            }
            return s;
        }
        // Chunks start on even offsets: a body of 5 bytes is followed by one of padding.
        at = body + size + (size & 1);
    }
    throw bad("no sound data");
}

TSignal Resampled(const TSignal& signal, int rate) {
    // Returning early on an empty signal also keeps size() - 1 below from wrapping round.
    if (signal.Rate == rate || signal.Samples.empty()) {
        TSignal same = signal;
        same.Rate = rate;
        return same;
    }
    TSignal out;
    out.Rate = rate;
    // From 22050 to 44100 the step is 0.5, so samples 0, 1, 0 become 0, 0.5, 1, 0.5, 0.
    const double step = static_cast<double>(signal.Rate) / rate;
    const size_t last = signal.Samples.size() - 1;
    for (double t = 0; t <= static_cast<double>(last); t += step) {
        const auto i = static_cast<size_t>(t);
        const double frac = t - static_cast<double>(i);
        const double next = signal.Samples[std::min(i + 1, last)];
        out.Samples.push_back(signal.Samples[i] * (1 - frac) + next * frac);
    }
    return out;
}

double LoudnessDb(const TSignal& signal) {
    if (signal.Samples.empty()) return -200.0;
    // The average runs over the whole signal, pauses included: a steady 0.1 measures -20 dB, and
    // less with silence around it.
    double sum = 0;
    for (double s : signal.Samples)
        sum += s * s;
    return ToDb(std::sqrt(sum / static_cast<double>(signal.Samples.size())));
}

double PeakDb(const TSignal& signal) {
    double peak = 0;
    for (double s : signal.Samples)
        peak = std::max(peak, std::abs(s));
    return ToDb(peak);
}

namespace {

void Scale(TSignal& signal, double db) {
    const double gain = std::pow(10.0, db / 20.0);
    for (double& s : signal.Samples)
        s *= gain;
}

// The gain each sample needs to stay under the ceiling, taken at its smallest over the next
// few milliseconds (so the gain is already down when a peak comes) and let back up slowly.
void LimitPeaks(TSignal& signal, double ceiling) {
    const size_t n = signal.Samples.size();
    std::vector<double> needed(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = std::abs(signal.Samples[i]);
        needed[i] = a > ceiling ? ceiling / a : 1.0;
    }
    // At 44100 samples a second this looks 132 samples ahead. The release factor shrinks the
    // remaining gap to about 37% every 60 ms.
    const auto ahead = static_cast<size_t>(0.003 * signal.Rate);
    const double release = std::exp(-1.0 / (0.06 * signal.Rate));
    double gain = 1.0;
    for (size_t i = 0; i < n; ++i) {
        double want = 1.0;
        for (size_t j = i; j < std::min(n, i + ahead + 1); ++j)
            want = std::min(want, needed[j]);
        // The gain drops at once and recovers gradually: from 0.5 towards 1 with a release of
        // 0.99, the next gain is 0.505. It stays at or below want, which covers sample i itself,
        // so the output keeps under the ceiling.
        gain = want < gain ? want : want - (want - gain) * release;
        signal.Samples[i] *= gain;
    }
}

} // namespace

void Normalise(TSignal& signal) {
    if (LoudnessDb(signal) < -150) return; // silence stays silence
    const double ceiling = std::pow(10.0, PeakCeilingDb / 20.0);
    // Limiting lowers the level a little, which the next round makes up for.
    for (int round = 0; round < 4; ++round) {
        Scale(signal, TargetLoudnessDb - LoudnessDb(signal));
        if (PeakDb(signal) <= PeakCeilingDb) return;
        // The 2% margin lets the next round raise the level by up to about 0.17 dB and still pass
        // the peak test.
        LimitPeaks(signal, ceiling * 0.98);
    }
    // After four rounds the limiter has run last, so the sound may stay quieter than the target:
    // the ceiling comes before the loudness.
    if (PeakDb(signal) > PeakCeilingDb) Scale(signal, PeakCeilingDb - PeakDb(signal));
}

void FadeEnds(TSignal& signal, double seconds) {
    const size_t n = signal.Samples.size();
    // Half the length at most, so the two ramps do not overlap; with fewer than two samples
    // nothing changes.
    const size_t fade = std::min(n / 2, static_cast<size_t>(seconds * signal.Rate));
    for (size_t i = 0; i < fade; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(fade);
        signal.Samples[i] *= g;
        signal.Samples[n - 1 - i] *= g;
    }
}

void TrimSilence(TSignal& signal) {
    const double threshold = std::pow(10.0, -50.0 / 20.0);
    auto loud = [&](double s) { return std::abs(s) > threshold; };
    const auto first = std::find_if(signal.Samples.begin(), signal.Samples.end(), loud);
    if (first == signal.Samples.end()) {
        // An empty signal is how Finish in Names.cpp tells that nothing was spoken.
        signal.Samples.clear();
        return;
    }
    const auto last = std::find_if(signal.Samples.rbegin(), signal.Samples.rend(), loud);
    const auto keep = static_cast<std::ptrdiff_t>(0.01 * signal.Rate);
    const std::ptrdiff_t size = std::ssize(signal.Samples);
    // At 44100, 441 samples are kept each side: a first loud sample at 1000 starts the cut at 559,
    // one at 300 starts it at 0.
    const std::ptrdiff_t begin = std::max<std::ptrdiff_t>(0, first - signal.Samples.begin() - keep);
    const std::ptrdiff_t end = std::min(size, last.base() - signal.Samples.begin() + keep);
    signal.Samples =
        std::vector<double>(signal.Samples.begin() + begin, signal.Samples.begin() + end);
    // The fade is shorter than the 10 ms kept, so it falls on the quiet margin unless the sound
    // lay too near the edge to have one.
    FadeEnds(signal, 0.008);
}

} // namespace mz::sound
