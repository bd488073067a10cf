// Speech through the game's mixer into a WAV, as a player would hear it: the whole
// utterance, cut off by the next one, at the channel's volume.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "common/AudioProbe.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/speech/Speaker.h"

namespace {

using audio_probe::Db;
using audio_probe::HeardSpan;
using audio_probe::Rms;

constexpr double DT = 1.0 / 60;
constexpr const char* LONG_LINE =
    "The door opens onto a long corridor, and somewhere far below the engines of the ship begin to hum again.";

class SpeakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        wav_ = std::filesystem::temp_directory_path() /
               ("kelvane-speech-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
        mixer_ = std::make_unique<engine::AudioMixer>(
            engine::AudioMixerDef{.output = engine::AudioOutput::File, .file = wav_}, log_);
        synth_ = std::make_unique<engine::SpeechSynth>(engine::SpeechSynthDef{}, log_);
        ASSERT_TRUE(synth_->available()) << synth_->problem();
        speaker_ = std::make_unique<engine::Speaker>(*mixer_, *synth_);
    }
    void TearDown() override {
        speaker_.reset();
        mixer_.reset();
        std::filesystem::remove(wav_);
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / DT)); i < n; ++i) mixer_->Step(DT);
    }
    // Steps until the speaker is done (at most `limit` seconds), then a little more.
    void RunOut(double limit = 15) {
        for (double t = 0; speaker_->IsSpeaking() && t < limit; t += DT) mixer_->Step(DT);
        Run(0.3);
    }
    engine::PcmBuffer Heard() { return engine::ReadWav(wav_); }

    engine::Log log_{false};
    std::filesystem::path wav_;
    std::unique_ptr<engine::AudioMixer> mixer_;
    std::unique_ptr<engine::SpeechSynth> synth_;
    std::unique_ptr<engine::Speaker> speaker_;
};

TEST_F(SpeakerTest, TheWholeLineIsHeardInTheMixThenSilence) {
    speaker_->Speak(LONG_LINE, {.language = "en"});
    const double length = speaker_->seconds();
    EXPECT_GT(length, 3.0);
    EXPECT_TRUE(speaker_->IsSpeaking());
    RunOut();
    EXPECT_FALSE(speaker_->IsSpeaking());
    const engine::PcmBuffer heard = Heard();
    const audio_probe::Heard span = HeardSpan(heard);
    EXPECT_LT(span.start, 0.3);
    // The recording holds the whole utterance (espeak-ng ends on a short pause).
    EXPECT_NEAR(span.end, length, 0.4);
    EXPECT_GT(Db(Rms(heard, span.start, span.end)), -30);
    EXPECT_LT(Db(Rms(heard, span.end + 0.05, heard.seconds())), -60);
}

// A new utterance cuts the old one off: the sound stops where the short one ends, long
// before the long one would have.
TEST_F(SpeakerTest, ANewLineInterruptsTheOldOne) {
    speaker_->Speak(LONG_LINE, {.language = "en"});
    const double longLength = speaker_->seconds();
    Run(1.0);
    speaker_->Speak("Stop.", {.language = "en"});
    const double shortLength = speaker_->seconds();
    ASSERT_LT(1.0 + shortLength + 1.0, longLength);
    RunOut();
    const engine::PcmBuffer heard = Heard();
    const audio_probe::Heard span = HeardSpan(heard);
    EXPECT_LT(span.start, 0.3);
    EXPECT_LT(span.end, 1.0 + shortLength + 0.05);
    EXPECT_GT(span.end, 1.0 + shortLength * 0.5);  // the new word is heard
    EXPECT_LT(Db(Rms(heard, 1.0 + shortLength + 0.05, heard.seconds())), -60);
    // Something is said on both sides of the cut.
    EXPECT_GT(Db(Rms(heard, 0.2, 1.0)), -35);
    EXPECT_GT(Db(Rms(heard, 1.0, 1.0 + shortLength)), -35);
}

TEST_F(SpeakerTest, VolumeScalesTheLevelAndMuteSilences) {
    struct Row {
        float volume;
        bool mute;
        double expectedDb;  // against full volume; -inf: silent
    };
    const Row rows[] = {{1.0f, false, 0}, {0.5f, false, -6.02}, {0.25f, false, -12.04}, {1.0f, true, -INFINITY}};
    double levels[std::size(rows)] = {};
    double t = 0;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        speaker_->SetVolume(rows[i].volume);
        speaker_->SetMute(rows[i].mute);
        speaker_->Speak("Level check, one two three.", {.language = "en"});
        const double length = speaker_->seconds();
        RunOut();
        levels[i] = Rms(Heard(), t, t + length);
        t = Heard().seconds();
    }
    for (std::size_t i = 1; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        if (std::isinf(rows[i].expectedDb)) {
            EXPECT_LT(Db(levels[i]), -80);
        } else {
            EXPECT_NEAR(Db(levels[i]) - Db(levels[0]), rows[i].expectedDb, 0.5);
        }
    }
}

}  // namespace
