// espeak-ng on the system's voice data: the samples it makes are speech of a length that
// follows the text, in each of the game's languages.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <string_view>

#include "common/AudioProbe.h"
#include "engine/core/Log.h"
#include "engine/speech/SpeechSynth.h"

namespace {

using audio_probe::Db;
using audio_probe::HeardSpan;
using audio_probe::Rms;
using engine::SpeechSynth;

struct LanguageRow {
    const char* language;
    const char* shortLine;
    const char* longLine;
};

// Each long line is about five times its short one.
const LanguageRow kLanguages[] = {
    {"en", "The door opens.",
     "The door opens onto a long corridor, and somewhere far below the engines of the ship begin to hum again."},
    {"bg", "Вратата се отваря.",
     "Вратата се отваря към дълъг коридор, а някъде далеч долу двигателите на кораба отново започват да бучат."},
    {"ru", "Дверь открывается.",
     "Дверь открывается в длинный коридор, и где-то далеко внизу двигатели корабля снова начинают гудеть."},
};

// Code points: Cyrillic letters take two bytes each.
std::size_t Characters(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

class SpeechSynthTest : public ::testing::Test {
protected:
    engine::Log log_{false};
};

TEST_F(SpeechSynthTest, EachLanguageSpeaksForATimeThatFollowsTheText) {
    SpeechSynth synth({}, log_);
    ASSERT_TRUE(synth.available()) << synth.problem();
    for (const LanguageRow& row : kLanguages) {
        SCOPED_TRACE(row.language);
        ASSERT_TRUE(synth.HasVoice(row.language));
        double secondsPerChar[2] = {};
        int i = 0;
        for (const char* line : {row.shortLine, row.longLine}) {
            const engine::PcmBuffer pcm = synth.Synthesize(line, {.language = row.language});
            EXPECT_EQ(pcm.channels, 1);
            EXPECT_GT(pcm.sampleRate, 8000);
            const audio_probe::Heard heard = HeardSpan(pcm);
            // Speech, not a click or noise: loud enough, sounding most of its span and
            // with pauses between words.
            EXPECT_GT(Db(Rms(pcm, heard.start, heard.end)), -30);
            EXPECT_GT(heard.voiced, 0.5 * (heard.end - heard.start));
            EXPECT_LT(heard.voiced, 0.98 * (heard.end - heard.start));
            secondsPerChar[i++] = (heard.end - heard.start) / static_cast<double>(Characters(line));
        }
        // A plausible speaking pace at the default rate: 8 to 30 characters a second.
        for (double pace : secondsPerChar) {
            EXPECT_GT(pace, 1.0 / 30);
            EXPECT_LT(pace, 1.0 / 8);
        }
        // The long line takes longer in proportion, not a fixed time.
        EXPECT_NEAR(secondsPerChar[1] / secondsPerChar[0], 1.0, 0.45);
    }
}

TEST_F(SpeechSynthTest, RateAndVoiceChangeTheSpeech) {
    SpeechSynth synth({}, log_);
    ASSERT_TRUE(synth.available()) << synth.problem();
    const char* line = kLanguages[0].longLine;
    const double normal = synth.Synthesize(line, {.wordsPerMinute = 175}).seconds();
    const double fast = synth.Synthesize(line, {.wordsPerMinute = 300}).seconds();
    EXPECT_LT(fast, normal * 0.75);
    // Out-of-range rates are clamped, not refused.
    EXPECT_NEAR(synth.Synthesize(line, {.wordsPerMinute = 5000}).seconds(),
                synth.Synthesize(line, {.wordsPerMinute = SpeechSynth::MAX_WORDS_PER_MINUTE}).seconds(), 0.05);
    const engine::PcmBuffer male = synth.Synthesize(line, {.gender = engine::VoiceGender::Male});
    const engine::PcmBuffer female = synth.Synthesize(line, {.gender = engine::VoiceGender::Female});
    EXPECT_NE(male.samples, female.samples);
    EXPECT_TRUE(synth.Synthesize("", {}).samples.empty());
}

// A stop asked for between chunks ends the synthesis with what was made so far.
TEST_F(SpeechSynthTest, AStopRequestEndsSynthesisEarly) {
    SpeechSynth synth({}, log_);
    ASSERT_TRUE(synth.available()) << synth.problem();
    const char* line = kLanguages[0].longLine;
    const double whole = synth.Synthesize(line, {}).seconds();
    int asked = 0;
    const engine::PcmBuffer cut = synth.Synthesize(line, {}, [&] { return ++asked < 2; });
    EXPECT_EQ(asked, 2) << "asked until it said stop, not after";
    EXPECT_LT(cut.seconds(), whole / 3);
    // The next line is whole again.
    EXPECT_NEAR(synth.Synthesize(line, {}).seconds(), whole, 0.01);
}

// Synths made and destroyed one after another in one process, and a new one made before
// the old one goes (as the scenes' fixtures do): each speaks, the library is shut down
// when the last one goes, and no shutdown hangs. Run on a thread so that a hang fails the
// test instead of stalling the run.
TEST_F(SpeechSynthTest, SynthsComeAndGoInOneProcessAndShutDownCleanly) {
    // Detached, so that a hung thread cannot hold the test up on its way out either.
    auto done = std::make_shared<std::promise<std::vector<double>>>();
    std::future<std::vector<double>> rounds = done->get_future();
    std::thread([done] {
        engine::Log log(false);
        std::vector<double> heard;
        for (int round = 0; round < 3; ++round) {
            auto first = std::make_unique<SpeechSynth>(engine::SpeechSynthDef{}, log);
            auto second = std::make_unique<SpeechSynth>(engine::SpeechSynthDef{}, log);
            heard.push_back(first->Synthesize("First.", {}).seconds());
            first.reset();
            heard.push_back(second->Synthesize("Second.", {.language = "ru"}).seconds());
        }
        done->set_value(std::move(heard));
    }).detach();
    ASSERT_EQ(rounds.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "a shutdown hangs";
    for (double seconds : rounds.get()) EXPECT_GT(seconds, 0.2);
}

TEST_F(SpeechSynthTest, UnknownVoiceIsRefusedWithItsName) {
    SpeechSynth synth({}, log_);
    ASSERT_TRUE(synth.available()) << synth.problem();
    EXPECT_FALSE(synth.HasVoice("zz-nowhere"));
    try {
        synth.Synthesize("Hello.", {.language = "zz-nowhere"});
        FAIL() << "an unknown voice spoke";
    } catch (const engine::SpeechError& e) {
        EXPECT_NE(std::string(e.what()).find("zz-nowhere"), std::string::npos) << e.what();
    }
    // The synth still speaks afterwards.
    EXPECT_GT(synth.Synthesize("Hello.", {.language = "en"}).seconds(), 0.2);
}

TEST_F(SpeechSynthTest, WithoutVoiceDataItIsUnavailableAndSaysWhere) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("kelvane-no-voices-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    for (const std::filesystem::path& dir : {empty, empty / "missing"}) {
        SCOPED_TRACE(dir.string());
        log_.Clear();
        SpeechSynth synth({.dataDir = dir}, log_);
        EXPECT_FALSE(synth.available());
        EXPECT_NE(synth.problem().find(dir.string()), std::string::npos) << synth.problem();
        EXPECT_TRUE(log_.Contains("Speech: no espeak-ng voice data in \"" + dir.string() + "\"", engine::LogLevel::Warning));
        EXPECT_FALSE(synth.HasVoice("en"));
        EXPECT_THROW(synth.Synthesize("Hello.", {}), engine::SpeechError);
    }
    std::filesystem::remove_all(empty);
}

}  // namespace
