// Speech through the game's mixer into a WAV, as a player would hear it: the whole
// utterance, cut off by the next one, at the channel's volume; and the frame that starts
// a line does not wait for its synthesis.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <chrono>
#include <thread>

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
    // One frame as the game runs it: the speaker's hand-off, then the mix.
    void Frame() {
        speaker_->Update();
        mixer_->Step(DT);
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / DT)); i < n; ++i) Frame();
    }
    // Steps until the speaker is done (at most `limit` seconds), then a little more.
    void RunOut(double limit = 15) {
        for (double t = 0; speaker_->IsSpeaking() && t < limit; t += DT) Frame();
        Run(0.3);
    }
    // Speak, then the hand-off of the same frame: into a WAV it waits for the audio, so
    // the length is known at once.
    double SpeakNow(const char* text) {
        speaker_->Speak(text, {.language = "en"});
        const engine::SpeakerUpdate update = speaker_->Update();
        EXPECT_EQ(update.kind, engine::SpeakerUpdate::Kind::Started) << update.error;
        return update.seconds;
    }
    engine::PcmBuffer Heard() { return engine::ReadWav(wav_); }

    engine::Log log_{false};
    std::filesystem::path wav_;
    std::unique_ptr<engine::AudioMixer> mixer_;
    std::unique_ptr<engine::SpeechSynth> synth_;
    std::unique_ptr<engine::Speaker> speaker_;
};

TEST_F(SpeakerTest, TheWholeLineIsHeardInTheMixThenSilence) {
    ASSERT_TRUE(speaker_->waitsForSynthesis()) << "a WAV follows frame time";
    const double length = SpeakNow(LONG_LINE);
    EXPECT_EQ(length, speaker_->seconds());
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
    const double longLength = SpeakNow(LONG_LINE);
    Run(1.0);
    const double shortLength = SpeakNow("Stop.");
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
        const double length = SpeakNow("Level check, one two three.");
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

// On a sound device the hand-off never waits: the Update of the frame that starts a long
// line (some hundred milliseconds of synthesis) returns while the worker is still making
// it, and a later frame starts the audio. Stopping while it is made drops it.
TEST_F(SpeakerTest, AFrameDoesNotWaitForSynthesis) {
    speaker_ = std::make_unique<engine::Speaker>(*mixer_, *synth_, engine::SpeakerDef{.handOff = engine::SpeechHandOff::Free});
    EXPECT_FALSE(speaker_->waitsForSynthesis());
    std::string longText;
    for (int i = 0; i < 20; ++i) longText += std::string(LONG_LINE) + " ";
    const auto started = [&](const std::string& text) {
        speaker_->Speak(text, {.language = "en"});
        const engine::SpeakerUpdate first = speaker_->Update();
        EXPECT_EQ(first.kind, engine::SpeakerUpdate::Kind::None) << "the first frame waited for the audio";
        EXPECT_TRUE(speaker_->IsSynthesizing());
        EXPECT_TRUE(speaker_->IsSpeaking());
    };
    started(longText);
    speaker_->Stop();
    EXPECT_FALSE(speaker_->IsSpeaking());
    started(longText);
    int frames = 1;
    engine::SpeakerUpdate update;
    // A guard against a lost hand-off, not a measure of speed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (update.kind == engine::SpeakerUpdate::Kind::None && std::chrono::steady_clock::now() < deadline) {
        update = speaker_->Update();
        mixer_->Step(DT);
        ++frames;
        std::this_thread::yield();
    }
    ASSERT_EQ(update.kind, engine::SpeakerUpdate::Kind::Started) << update.error;
    EXPECT_GT(frames, 1);
    EXPECT_GT(update.seconds, 60.0) << "the whole long text, not the stopped one's start";
    EXPECT_FALSE(speaker_->IsSynthesizing());
    EXPECT_TRUE(speaker_->IsSpeaking());
}

}  // namespace
