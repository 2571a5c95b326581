// The audio player on SDL's "disk" driver, which writes what the device would play into a
// file: names play over effects, and a new name, phrase or colour cuts what the voice still says.
#include "platform/Sound.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace mz;
using namespace mz::test;
namespace fs = std::filesystem;

namespace {

// A sound whose every sample tells which file it comes from: base + (i % 8), all above zero.
void WriteMarkedWav(const std::string& path, int samples, int base) {
    std::string b = "RIFF";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    const auto bytes = static_cast<std::uint32_t>(2 * samples);
    u32(36 + bytes);
    b += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(SoundRate), u32(2 * SoundRate), u16(2), u16(16);
    b += "data";
    u32(bytes);
    for (int i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(base + i % 8));
    fs::create_directories(fs::path(path).parent_path());
    WriteFileBytes(path, b);
}

std::vector<std::int16_t> Samples(const std::string& path) {
    const std::string b = fs::exists(path) ? ReadFileBytes(path) : "";
    std::vector<std::int16_t> s(b.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(static_cast<unsigned char>(b[2 * i]) |
                                         static_cast<unsigned char>(b[2 * i + 1]) << 8);
    return s;
}

// Until the condition holds; false after half a minute (a stuck device or a broken player,
// not a slow machine).
bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

constexpr int EffectBase = 100, FirstName = 1000, SecondName = 5000, Phrase = 7000, Colour = 9000;
bool From(int sample, int base) {
    return sample >= base && sample < base + 8;
}

} // namespace

TEST(SoundPlayerTest, NamesPlayOverEffectsAndANewNameCutsTheOneStillSpeaking) {
    TTempDir app;
    const std::string out = app / "device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    for (TSoundEffect effect : AllSoundEffects)
        WriteMarkedWav(app / ("res/" + EffectSoundPath(effect)), 2000, EffectBase);
    WriteMarkedWav(app / ("res/" + NameSoundPath(0, -1)), 4000, 3000);
    WriteMarkedWav(app / ("res/" + NameSoundPath(0, 0)), 3 * SoundRate, FirstName); // long
    WriteMarkedWav(app / ("res/" + NameSoundPath(0, 1)), 4000, SecondName);
    WriteMarkedWav(app / ("res/" + PhraseSoundPath(TPhrase::phSaved)), 3 * SoundRate, Phrase);
    WriteMarkedWav(app / ("res/" + ColourSoundPath(15)), 3000, Colour);

    TSoundPlayer& player = TSoundPlayer::Instance();
    player.Start(app.Path());
    ASSERT_TRUE(WaitFor([&] { return player.Ready(); })) << "the disk device did not open";
    player.PlayName(3, 0);  // no such scene: nothing, no harm
    player.PlayName(0, 12); // no such object
    player.PlayEffect(TSoundEffect::sePlace);
    player.PlayName(0, 0);
    // Well into the first name, beyond the effect: the second name comes.
    ASSERT_TRUE(WaitFor([&] {
        const auto s = Samples(out);
        return std::count_if(s.begin(), s.end(), [](int v) { return From(v, FirstName); }) > 4000;
    }));
    player.PlayName(0, 1);
    ASSERT_TRUE(WaitFor([&] {
        const auto s = Samples(out);
        const auto second =
            std::count_if(s.begin(), s.end(), [](int v) { return From(v, SecondName); });
        return second == 4000 && s.size() > 4000 * 3; // and the device went on past it
    }));
    // A phrase and a colour take the same voice: the colour cuts the phrase.
    player.PlayColour(16); // no such colour
    player.PlayPhrase(TPhrase::phSaved);
    const auto count = [&](int base) {
        const auto s = Samples(out);
        return std::count_if(s.begin(), s.end(), [&](int v) { return From(v, base); });
    };
    ASSERT_TRUE(WaitFor([&] { return count(Phrase) > 4000; }));
    player.PlayColour(15);
    ASSERT_TRUE(WaitFor([&] { return count(Colour) == 3000 && count(Phrase) > 0; }));
    const auto phraseSoFar = count(Phrase);
    const size_t heardSoFar = Samples(out).size(); // a second more of the device
    ASSERT_TRUE(WaitFor([&] { return Samples(out).size() > heardSoFar + SoundRate; }));
    EXPECT_EQ(count(Phrase), phraseSoFar) << "the phrase does not come back after the colour";
    EXPECT_LT(phraseSoFar, 3 * SoundRate) << "the phrase was cut short";
    const auto s = Samples(out);

    // Quiet for long enough, the device closes: it would wake the program at every chunk of
    // silence. The next sound opens it again, and is heard whole.
    ASSERT_TRUE(WaitFor([&] { return !player.DeviceOpen(); })) << "the device stayed open";
    player.PlayEffect(TSoundEffect::sePickUp);
    EXPECT_TRUE(player.DeviceOpen());
    ASSERT_TRUE(WaitFor([&] { return count(EffectBase) == 2000; })) << "not heard after reopening";
    player.Stop();
    // The effect's samples are all there, alone or summed with the name's where both play.
    const auto mixed = [](int v) {
        return v >= FirstName + EffectBase && v < FirstName + EffectBase + 15;
    };
    const auto inEffect = [&](int v) { return From(v, EffectBase) || mixed(v); };
    EXPECT_EQ(std::count_if(s.begin(), s.end(), inEffect), 2000);
    EXPECT_GT(std::count_if(s.begin(), s.end(), mixed), 1000)
        << "the name plays over the effect, mixed";
    const auto afterEffect = std::find_if(s.rbegin(), s.rend(), inEffect).base();
    const auto second = std::find_if(s.begin(), s.end(), [](int v) { return From(v, SecondName); });
    ASSERT_LT(afterEffect, second);
    ASSERT_LE(second + 4000, s.end());
    EXPECT_TRUE(std::all_of(afterEffect, second, [](int v) { return From(v, FirstName); }))
        << "the first name alone once the effect is over";
    EXPECT_TRUE(std::all_of(second, second + 4000, [](int v) { return From(v, SecondName); }))
        << "the second name cuts the first: nothing of it mixed in";
    const auto phrase = std::find_if(s.begin(), s.end(), [](int v) { return From(v, Phrase); });
    ASSERT_LE(second + 4000, phrase);
    EXPECT_TRUE(std::all_of(second + 4000, phrase, [](int v) { return v == 0; }))
        << "and the first does not come back after it";
    EXPECT_LT(std::count_if(s.begin(), s.end(), [](int v) { return From(v, FirstName); }),
              3 * SoundRate)
        << "the first name was cut short";
}

namespace {
// A WAV file's bytes from its chunks, each given as its four-letter name and its body.
std::string Wave(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string body = "WAVE";
    const auto u32 = [](std::string& to, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            to.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    for (const auto& [name, bytes] : chunks) {
        body += name;
        u32(body, static_cast<std::uint32_t>(bytes.size()));
        body += bytes;
        if (bytes.size() % 2) body.push_back('\0');
    }
    std::string file = "RIFF";
    u32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}
// A "fmt " body: format tag, channels, rate, block size, bits per sample.
std::string Format(int tag, int channels, int rate, int block, int bits) {
    std::string b;
    const auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    put(tag, 2), put(channels, 2), put(rate, 4), put(rate * block, 4), put(block, 2), put(bits, 2);
    return b;
}
} // namespace

// The samples a mapped sound plays from: only a file in the device's very format gives them,
// where they lie; anything else is left to the mixer's own loader, which converts.
TEST(SoundPlayerTest, SamplesInPlaceOnlyFromAFileInTheDevicesFormat) {
    const std::string pcm = Format(1, 1, SoundRate, 2, 16), samples = "abcdefgh";
    struct TCase {
        const char* What;
        std::string Bytes;
        bool Found;
    };
    std::string cut = Wave({{"fmt ", pcm}, {"data", samples}});
    cut.resize(cut.size() - 2);
    const std::vector<TCase> cases = {
        {"the format, then the samples", Wave({{"fmt ", pcm}, {"data", samples}}), true},
        {"an odd chunk between, padded", Wave({{"fmt ", pcm}, {"LIST", "abc"}, {"data", samples}}),
         true},
        {"stereo", Wave({{"fmt ", Format(1, 2, SoundRate, 4, 16)}, {"data", samples}}), false},
        {"another rate", Wave({{"fmt ", Format(1, 1, 44100, 2, 16)}, {"data", samples}}), false},
        {"8 bits", Wave({{"fmt ", Format(1, 1, SoundRate, 1, 8)}, {"data", samples}}), false},
        {"not PCM", Wave({{"fmt ", Format(3, 1, SoundRate, 2, 16)}, {"data", samples}}), false},
        {"samples before the format", Wave({{"data", samples}, {"fmt ", pcm}}), false},
        {"no samples", Wave({{"fmt ", pcm}}), false},
        {"half a sample", Wave({{"fmt ", pcm}, {"data", "abc"}}), false},
        {"cut short", cut, false},
        {"not a WAV file", "RIFX" + Wave({{"fmt ", pcm}, {"data", samples}}).substr(4), false},
    };
    for (const TCase& c : cases) {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(c.Bytes.data()), c.Bytes.size());
        const std::span<const std::uint8_t> found = SamplesInPlace(bytes);
        EXPECT_EQ(!found.empty(), c.Found) << c.What;
        if (c.Found && !found.empty()) {
            EXPECT_EQ(std::string(found.begin(), found.end()), samples) << c.What;
            EXPECT_GE(found.data(), bytes.data()) << "in place: " << c.What;
        }
    }
}
