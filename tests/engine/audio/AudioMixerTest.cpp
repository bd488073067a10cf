// The mixer on the real library: what it writes to a WAV is what a player would hear.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "common/AudioProbe.h"
#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace {

using audio_probe::Db;
using audio_probe::Frequency;
using audio_probe::Rms;
using audio_probe::Tone;
using engine::AudioChannel;
using engine::AudioClip;
using engine::AudioMixer;
using engine::ClipMode;

constexpr double DT = 1.0 / 60;

// Gives each test its own mixer writing to its own WAV. The process id and the test name in the
// file name keep parallel runs apart.
class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        wav_ = std::filesystem::temp_directory_path() /
               ("kelvane-audio-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
        mixer_ = std::make_unique<AudioMixer>(engine::AudioMixerDef{.output = engine::AudioOutput::File, .file = wav_}, log_);
    }
    void TearDown() override {
        // The mixer goes first, so that nothing is still writing to the file when it is removed.
        mixer_.reset();
        std::filesystem::remove(wav_);
    }
    void Run(double seconds) {
        // Rounded rather than truncated, so that a quotient just under a whole number does not
        // lose a step: 0.7 s is 42 steps.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / DT)); i < n; ++i) mixer_->Step(DT);
    }
    // Reads the whole file again at each call, while the mixer still has it open. Tests that
    // measure several spans keep one copy.
    engine::PcmBuffer Heard() { return engine::ReadWav(wav_); }

    // Declared before mixer_, which is built with it, so that it is destroyed after it.
    engine::Log log_{false};
    std::filesystem::path wav_;
    std::unique_ptr<AudioMixer> mixer_;
};

TEST_F(AudioMixerTest, StepsMixExactlyTheirTotalTime) {
    Run(1.0);
    mixer_->Step(0.25);
    // At 44100 frames a second, 60 steps of 735 frames make the first second and the long step
    // adds a quarter of one.
    EXPECT_EQ(mixer_->framesMixed(), 44100u + 11025u);
    EXPECT_EQ(Heard().frames(), 44100u + 11025u);
    EXPECT_LT(Rms(Heard(), 0, 1.25), 1e-4);  // nothing plays: silence, not noise
}

TEST_F(AudioMixerTest, SampleIsHeardAtItsFrequencyAndEnds) {
    AudioChannel channel(*mixer_);
    channel.SetClip(AudioClip::FromPcm(*mixer_, Tone(440, 0.5), ClipMode::Sample, "tone"));
    channel.Play();
    EXPECT_TRUE(channel.IsPlaying());
    Run(1.0);
    EXPECT_FALSE(channel.IsPlaying());
    const engine::PcmBuffer heard = Heard();
    // The window keeps 50 ms away from both ends of the half-second tone, so its edges do not
    // disturb the measurement.
    EXPECT_NEAR(Frequency(heard, 0.05, 0.45), 440, 1.0);
    EXPECT_GT(Db(Rms(heard, 0.05, 0.45)), -20);
    EXPECT_LT(Rms(heard, 0.55, 1.0), 1e-4);
}

// The pitch is what the listener hears: the tone's frequency moves with it.
TEST_F(AudioMixerTest, PitchScalesTheHeardFrequency) {
    for (const float pitch : {0.95f, 1.0f, 1.05f}) {
        SCOPED_TRACE(pitch);
        AudioChannel channel(*mixer_);
        channel.SetClip(AudioClip::FromPcm(*mixer_, Tone(1000, 0.6), ClipMode::Sample, "tone"));
        channel.SetPitch(pitch);
        // The three passes go into one growing file, so each is measured from the frame at which
        // its own playback starts.
        const double start = static_cast<double>(mixer_->framesMixed()) / mixer_->sampleRate();
        channel.Play();
        // Long enough for the slowest pass: at pitch 0.95 the 0.6 s tone lasts about 0.63 s. At
        // 1.05 it lasts about 0.57 s, so the window below ends at 0.5 s.
        Run(0.7);
        EXPECT_NEAR(Frequency(Heard(), start + 0.05, start + 0.5), 1000 * pitch, 2.0);
    }
}

TEST_F(AudioMixerTest, VolumeAndMuteSetTheLevelWithoutStoppingPlayback) {
    AudioChannel channel(*mixer_);
    // Four seconds, so that the tone spans all four one-second phases and silence in the third can
    // come only from the mute.
    channel.SetClip(AudioClip::FromPcm(*mixer_, Tone(500, 4.0), ClipMode::Sample, "tone"));
    channel.Play();
    Run(1.0);
    channel.SetVolume(0.5f);
    Run(1.0);
    channel.SetMute(true);
    Run(1.0);
    EXPECT_TRUE(channel.IsPlaying());
    channel.SetMute(false);
    Run(1.0);
    const engine::PcmBuffer heard = Heard();
    // Later levels are compared with this one, which makes the test independent of the absolute
    // level of the tone.
    const double full = Db(Rms(heard, 0.1, 0.9));
    // Half the amplitude is 20 * log10(0.5) = -6.02 dB. The windows leave out 0.1 s on each side
    // of a change.
    EXPECT_NEAR(Db(Rms(heard, 1.1, 1.9)) - full, -6.02, 0.3);
    EXPECT_LT(Rms(heard, 2.1, 2.9), 1e-4);
    EXPECT_NEAR(Db(Rms(heard, 3.1, 3.9)) - full, -6.02, 0.3);  // resumed at the volume set
}

TEST_F(AudioMixerTest, StreamPlaysToItsEndThenStops) {
    AudioChannel channel(*mixer_);
    channel.SetClip(AudioClip::FromPcm(*mixer_, Tone(330, 1.5, 0.5, 2), ClipMode::Stream, "song"));
    channel.Play();
    // Just short of the 1.5 s end; the next run goes past it to 1.7 s.
    Run(1.4);
    EXPECT_TRUE(channel.IsPlaying());
    Run(0.3);
    EXPECT_FALSE(channel.IsPlaying());
    const engine::PcmBuffer heard = Heard();
    EXPECT_NEAR(Frequency(heard, 0.1, 1.4), 330, 1.0);
    EXPECT_LT(Rms(heard, 1.52, 1.7), 1e-4);
}

// A looping stream goes on past its end with no gap at the join: with a tone whose
// length holds a whole number of periods, no 10 ms slice around the join is quieter than
// the steady tone.
TEST_F(AudioMixerTest, LoopingStreamJoinsWithoutAGap) {
    // 441 Hz for one second is 441 whole periods of 100 frames, so the last sample leads straight
    // into the first.
    engine::PcmBuffer pcm = Tone(441, 1.0, 0.5, 2);
    // No fades for this one: the ends of the tone meet exactly.
    for (std::size_t i = 0; i < pcm.frames(); ++i)
        pcm.samples[2 * i] = pcm.samples[2 * i + 1] =
            static_cast<std::int16_t>(std::lround(0.5 * 32767 * std::sin(2 * 3.14159265358979 * 441 * i / 44100.0)));
    AudioChannel channel(*mixer_);
    channel.SetClip(AudioClip::FromPcm(*mixer_, std::move(pcm), ClipMode::Stream, "loop"));
    channel.SetLoop(true);
    channel.Play();
    // Passes the join twice, at 1.0 and 2.0 s, and the two checks below are centred on those
    // times.
    Run(2.5);
    EXPECT_TRUE(channel.IsPlaying());
    const engine::PcmBuffer heard = Heard();
    const double steady = Db(Rms(heard, 0.2, 0.8));
    EXPECT_GT(audio_probe::QuietestDb(heard, 0.9, 1.1), steady - 0.5);
    EXPECT_GT(audio_probe::QuietestDb(heard, 1.9, 2.1), steady - 0.5);
}

// Over a long step (a stalled frame) the stream is refilled between slices.
TEST_F(AudioMixerTest, LongStepDoesNotRunAStreamDry) {
    AudioChannel channel(*mixer_);
    channel.SetClip(AudioClip::FromPcm(*mixer_, Tone(250, 3.0, 0.5, 2), ClipMode::Stream, "song"));
    channel.Play();
    // One call instead of 120 frames, so nothing outside the mixer gets a chance to refill the
    // stream.
    mixer_->Step(2.0);
    EXPECT_GT(audio_probe::QuietestDb(Heard(), 0.1, 1.9, 0.05), -12);
}

TEST_F(AudioMixerTest, ClipsFromFilesNameTheFileWhenDamaged) {
    // Built from this test's own WAV name, so it is just as distinct between runs.
    const std::filesystem::path bad = wav_.string() + ".ogg";
    {
        std::FILE* f = std::fopen(bad.c_str(), "wb");
        std::fputs("not a sound", f);
        // Closed before loading, so that the buffered bytes are in the file when it is read.
        std::fclose(f);
    }
    try {
        AudioClip::Load(*mixer_, bad, ClipMode::Sample);
        ADD_FAILURE() << "a damaged file was accepted";
    } catch (const engine::AudioError& e) {
        EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
    std::filesystem::remove(bad);
}

// The built effects decode and play (Ogg Vorbis through libvorbisfile).
TEST_F(AudioMixerTest, BuiltOggEffectPlays) {
    const std::filesystem::path click = std::filesystem::path(KELVANE_ASSETS_DIR) / "sound" / "click.ogg";
    ASSERT_TRUE(std::filesystem::exists(click)) << click << " is built with the game";
    auto clip = AudioClip::Load(*mixer_, click, ClipMode::Sample);
    EXPECT_GT(clip->seconds(), 0.01);
    EXPECT_LT(clip->seconds(), 1.0);
    AudioChannel channel(*mixer_);
    channel.SetClip(clip);
    channel.Play();
    Run(0.5);
    // Measured over the clip's own length, because the silence after so short a sound would pull
    // the level down.
    EXPECT_GT(Db(Rms(Heard(), 0, clip->seconds())), -40);
}

TEST(AudioMixerDeviceTest, WithoutASoundDeviceWarnsOnceAndPlaysSilently) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string keep = previous ? previous : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Log log(false);
    {
        AudioMixer mixer(engine::AudioMixerDef{.output = engine::AudioOutput::Device, .file = {}}, log);
        // A device was asked for; when none opens, the mixer falls back to no output instead of
        // throwing.
        EXPECT_EQ(mixer.output(), engine::AudioOutput::None);
        AudioChannel channel(mixer);
        channel.SetClip(AudioClip::FromPcm(mixer, Tone(440, 0.2), ClipMode::Sample, "tone"));
        channel.Play();
        // Half a second of steps for a 0.2 s tone, enough for it to end and for a repeated warning
        // to show up in the count below.
        for (int i = 0; i < 30; ++i) mixer.Step(DT);
        EXPECT_FALSE(channel.IsPlaying());  // time still passes for the sounds
    }
    // The environment belongs to the whole process, so later tests would see the change. A
    // variable that was not set before is removed, not left empty.
    if (previous) ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1); else ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains("no sound device", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

// The dummy driver of SDL opens without any hardware, so the device path can be tested on a
// machine with no sound card.
TEST(AudioMixerDeviceTest, DummyDriverIsADevice) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string keep = previous ? previous : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Log log(false);
    {
        AudioMixer mixer(engine::AudioMixerDef{.output = engine::AudioOutput::Device, .file = {}}, log);
        EXPECT_EQ(mixer.output(), engine::AudioOutput::Device);
        mixer.Step(DT);
    }
    if (previous) ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1); else ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

}  // namespace
