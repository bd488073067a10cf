// The music and effects as built into build/assets, played through the mixer: the tracks
// last 1 to 3 minutes, everything stands at one loudness, and a looping track joins its
// end to its start without a click.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "Mastering.h"
#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {

const std::filesystem::path kAssets = KELVANE_ASSETS_DIR;
constexpr double kTargetLufs = -18;

struct Heard {
    engine::PcmBuffer pcm;
    std::size_t clipFrames = 0;
};

// Plays the file at full volume into a WAV and reads it back.
Heard Play(const std::filesystem::path& file, engine::ClipMode mode, bool loop, double extraSeconds) {
    const auto wav = std::filesystem::temp_directory_path() /
                     ("kelvane-built-" + std::to_string(::getpid()) + "-" + file.stem().string() + ".wav");
    engine::Log log(false);
    Heard heard;
    {
        engine::AudioMixer mixer({.output = engine::AudioOutput::File, .file = wav, .sampleRate = 44100}, log);
        auto clip = engine::AudioClip::Load(mixer, file, mode);
        heard.clipFrames = static_cast<std::size_t>(std::lround(clip->seconds() * 44100));
        engine::AudioChannel channel(mixer);
        channel.SetClip(clip);
        channel.SetLoop(loop);
        channel.Play();
        mixer.Step(clip->seconds() + extraSeconds);
    }
    heard.pcm = engine::ReadWav(wav);
    std::filesystem::remove(wav);
    return heard;
}

int Jump(const engine::PcmBuffer& pcm, std::size_t frame, int channel) {
    return std::abs(pcm.samples[frame * 2 + channel] - pcm.samples[(frame - 1) * 2 + channel]);
}

class BuiltMusicTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltMusicTest, LastsOneToThreeMinutesAtTheCommonLoudnessAndLoopsWithoutAClick) {
    const auto file = kAssets / "music" / (std::string(GetParam()) + ".ogg");
    ASSERT_TRUE(std::filesystem::exists(file)) << file << " is built with the game";
    const Heard heard = Play(file, engine::ClipMode::Stream, true, 1.0);
    ASSERT_GE(heard.pcm.frames(), heard.clipFrames + 22050) << "the mix covers the track and half a second more";
    const double seconds = static_cast<double>(heard.clipFrames) / 44100;
    EXPECT_GE(seconds, 60);
    EXPECT_LE(seconds, 180);
    engine::PcmBuffer once = heard.pcm;
    once.samples.resize(heard.clipFrames * 2);
    EXPECT_NEAR(sound::IntegratedLoudness(once), kTargetLufs, 1.0);
    EXPECT_LE(sound::PeakDb(once), -1.0);
    // At the join the wave moves no more than the music itself does from one sample to the
    // next elsewhere: a click would be a jump far larger than any in the track.
    int largest = 0;
    for (std::size_t f = 1; f < heard.clipFrames; ++f) largest = std::max({largest, Jump(once, f, 0), Jump(once, f, 1)});
    const std::size_t join = heard.clipFrames;
    EXPECT_LE(std::max(Jump(heard.pcm, join, 0), Jump(heard.pcm, join, 1)), largest);
    // And the music goes on past the join (no gap of silence).
    engine::PcmBuffer after;
    after.samples.assign(heard.pcm.samples.begin() + static_cast<std::ptrdiff_t>(join * 2),
                         heard.pcm.samples.begin() + static_cast<std::ptrdiff_t>((join + 22050) * 2));
    EXPECT_GT(sound::IntegratedLoudness(after), kTargetLufs - 12);
}

INSTANTIATE_TEST_SUITE_P(Tracks, BuiltMusicTest,
                         ::testing::Values("menu-dawn", "menu-orbit", "story-lamp", "story-settlements",
                                           "battle-engines", "battle-breach"));

class BuiltEffectTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltEffectTest, IsShortAndAtTheCommonLoudness) {
    const auto file = kAssets / "sound" / (std::string(GetParam()) + ".ogg");
    ASSERT_TRUE(std::filesystem::exists(file)) << file << " is built with the game";
    const Heard heard = Play(file, engine::ClipMode::Sample, false, 0.0);
    EXPECT_LE(heard.pcm.seconds(), 8.0);
    // At the target, or below it where a sharp attack reaches the peak limit first.
    const double loudness = sound::IntegratedLoudness(heard.pcm);
    const double peak = sound::PeakDb(heard.pcm);
    EXPECT_LE(loudness, kTargetLufs + 1.0);
    EXPECT_TRUE(loudness >= kTargetLufs - 1.0 || peak >= -4.0) << loudness << " LUFS, peak " << peak;
    EXPECT_LE(peak, -1.0);
}

INSTANTIATE_TEST_SUITE_P(Effects, BuiltEffectTest,
                         ::testing::Values("click", "step", "pickup", "chop", "hit", "victory", "defeat"));

}  // namespace
