// Reading aloud on the real main scene with the real synth and mixer: every revealed
// line and then the numbered choices are spoken in the reader's language, the spoken one
// is marked, a choice cuts the old speech off, the level follows the sound settings, and
// without espeak-ng's data the option is locked with a message while the game goes on.

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "MainSceneFixture.h"
#include "common/AudioProbe.h"
#include "engine/audio/AudioMixer.h"
#include "engine/speech/SpeechSynth.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/Toggle.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/shell/OptionsView.h"
#include "game/shell/SpeechManager.h"
#include "game/storage/SettingsManager.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {
namespace {

using audio_probe::Db;
using audio_probe::HeardSpan;
using audio_probe::Rms;

std::size_t Characters(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// One change of what is heard, with the page's marks at that moment.
struct Heard {
    int tag;
    std::string text;
    std::vector<int> markedLines;    // positions in renderedText with the marker shown
    std::vector<int> markedChoices;  // positions in renderedChoices
};

class SpeechTest : public MainSceneTest {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        wav_ = dir / "heard.wav";
        beforeLoad = [this] {
            mixer_ = std::make_unique<engine::AudioMixer>(
                engine::AudioMixerDef{.output = engine::AudioOutput::File, .file = wav_}, world->log());
            synth_ = std::make_unique<engine::SpeechSynth>(engine::SpeechSynthDef{.dataDir = speechData_}, world->log());
            world->services().Provide(*mixer_);
            world->services().Provide(*synth_);
            world->services().Provide(launch_);
            if (!language_.empty()) prefs->SetLanguage(language_);
        };
        beforeStep = [this] { mixer_->Step(DT); };
    }
    void TearDown() override {
        MainSceneTest::TearDown();
        synth_.reset();
        mixer_.reset();
    }
    // The settings file the next scene starts with: no music (it would drown the
    // measures). The open scene is closed first, or its own settings would be saved over it.
    void StoreSettings(const std::function<void(Settings&)>& change = {}) {
        Close();
        Settings settings;
        settings.musicValue = false;
        settings.speechValue = true;
        if (change) change(settings);
        engine::Log log(false);
        FileManager(dir, log).Save(settings, SettingsManager::FILE_NAME);
    }
    // A fresh scene on a fresh recording (the last one's mixer is closed first).
    void OpenFresh(const std::filesystem::path& story) {
        Close();
        mixer_.reset();
        std::filesystem::remove(wav_);
        Open(story);
        spy_ = SpeechManager::Instance->SpeakingChanged.Subscribe([this](int tag) { Record(tag); });
        if (speech().SpeakingTag() != SpeechManager::NO_TAG) Record(speech().SpeakingTag());  // began on the first frame
    }
    void Record(int tag) {
        Heard h{tag, SpeechManager::Instance->SpeakingText(), {}, {}};
        const StoryView& p = page();
        for (std::size_t i = 0; i < p.renderedText.size(); ++i)
            if (p.renderedText[i] && HasSpeakingMarker(*p.renderedText[i])) h.markedLines.push_back(static_cast<int>(i));
        for (std::size_t i = 0; i < p.renderedChoices.size(); ++i)
            if (p.renderedChoices[i] && HasSpeakingMarker(p.renderedChoices[i]->gameObject()))
                h.markedChoices.push_back(static_cast<int>(i));
        heard_.push_back(std::move(h));
    }
    SpeechManager& speech() const { return *SpeechManager::Instance; }
    engine::PcmBuffer Recording() const { return engine::ReadWav(wav_); }
    static std::filesystem::path StoryOf(const std::string& language) {
        return std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (language + ".json");
    }

    std::filesystem::path wav_;
    std::filesystem::path speechData_;  // empty: the system's
    std::string language_;
    SpeechLaunch launch_;
    std::unique_ptr<engine::AudioMixer> mixer_;
    std::unique_ptr<engine::SpeechSynth> synth_;
    engine::Subscription spy_;
    std::vector<Heard> heard_;
};

// The first line of each language's story, heard in the recording from the start for as
// long as its words need, and then silence once speech is stopped. The recordings are
// kept in <build>/speech.
TEST_F(SpeechTest, EachLanguageReadsItsLineForAPlausibleTime) {
    StoreSettings();
    for (const char* language : {"en", "bg", "ru"}) {
        SCOPED_TRACE(language);
        if (!std::filesystem::exists(StoryOf(language))) GTEST_SKIP() << StoryOf(language) << " is not built";
        language_ = language;
        heard_.clear();
        OpenFresh(StoryOf(language));
        ASSERT_TRUE(speech().Enabled()) << speech().Problem();
        ASSERT_FALSE(heard_.empty() && speech().SpeakingText().empty()) << "the first line is spoken at once";
        const std::string line = speech().SpeakingText();
        EXPECT_EQ(line, SpeechManager::SpeakableText(page().LineText(0)));
        const double started = world->time().time();
        StepUntil([&] { return speech().SpeakingText() != line; }, 60 * 20);
        const double length = world->time().time() - started;
        speech().Stop();
        StepSeconds(0.4);
        // Kept for people to listen to, beside the screenshots.
        const auto kept = std::filesystem::path(KELVANE_BINARY_DIR) / "speech" / (std::string(language) + "_first_line.wav");
        std::filesystem::create_directories(kept.parent_path());
        std::filesystem::copy_file(wav_, kept, std::filesystem::copy_options::overwrite_existing);
        const engine::PcmBuffer pcm = Recording();
        const audio_probe::Heard span = HeardSpan(pcm);
        EXPECT_LT(span.start, 0.25);
        EXPECT_NEAR(span.end, length, 0.35) << "the line is heard to its end, and nothing after it";
        EXPECT_GT(span.voiced, 0.5 * (span.end - span.start));
        EXPECT_GT(Db(Rms(pcm, span.start, span.end)), -30);
        const double pace = length / static_cast<double>(Characters(line));
        EXPECT_GT(pace, 1.0 / 30) << length << " s for " << Characters(line) << " characters";
        EXPECT_LT(pace, 1.0 / 8) << length << " s for " << Characters(line) << " characters";
    }
}

// Lines in the order they are revealed, then the offered choices with their numbers;
// the marker is always on the line or choice being heard and on nothing else.
TEST_F(SpeechTest, LinesThenNumberedChoicesAreReadAndTheSpokenOneIsMarked) {
    StoreSettings([](Settings& s) { s.speechRateValue = 2; });
    OpenFresh(TestStory("page"));
    StepUntil([&] { return !heard_.empty() && heard_.back().tag == SpeechManager::NO_TAG; }, 60 * 60);
    std::vector<std::string> expected;
    for (const std::string& line : PageLines()) expected.push_back(SpeechManager::SpeakableText(line));
    const std::vector<std::string> choices = ChoiceTexts();
    ASSERT_EQ(choices.size(), 4u);
    for (std::size_t i = 0; i < choices.size(); ++i) expected.push_back(std::to_string(i + 1) + ". " + choices[i]);
    std::vector<std::string> spoken;
    for (const Heard& h : heard_) {
        if (h.tag == SpeechManager::NO_TAG) {
            EXPECT_TRUE(h.markedLines.empty() && h.markedChoices.empty()) << "no mark when nothing is heard";
            continue;
        }
        spoken.push_back(h.text);
        if (h.tag >= StoryView::CHOICE_SPEECH_TAG) {
            EXPECT_EQ(h.markedChoices, std::vector<int>{h.tag - StoryView::CHOICE_SPEECH_TAG}) << h.text;
            EXPECT_TRUE(h.markedLines.empty()) << h.text;
        } else {
            EXPECT_EQ(h.markedLines, std::vector<int>{h.tag}) << h.text;
            EXPECT_EQ(SpeechManager::SpeakableText(page().LineText(static_cast<std::size_t>(h.tag))), h.text);
            EXPECT_TRUE(h.markedChoices.empty()) << h.text;
        }
    }
    EXPECT_EQ(spoken, expected);
    EXPECT_TRUE(world->log().Contains("Speech: ", engine::LogLevel::Info));
}

// Taking a choice while the first line is still being read: the old page's speech stops
// at once and the new page is read from its first line.
TEST_F(SpeechTest, AChoiceStopsTheOldSpeechAndTheNewLinesAreRead) {
    StoreSettings([](Settings& s) { s.speechRateValue = 0; });
    OpenFresh(TestStory("page"));
    StepUntilChoicesShown();
    ASSERT_GE(speech().SpeakingTag(), 0);
    ASSERT_LT(speech().SpeakingTag(), StoryView::CHOICE_SPEECH_TAG) << "the lines are still being read";
    const std::vector<std::string> before = PageLines();
    heard_.clear();
    ASSERT_TRUE(page().PressChoiceAt(0));  // the high road
    ASSERT_FALSE(heard_.empty());
    EXPECT_EQ(heard_.front().tag, SpeechManager::NO_TAG) << "the old speech is stopped first";
    EXPECT_EQ(speech().SpeakingTag(), 0);
    EXPECT_EQ(speech().SpeakingText(), SpeechManager::SpeakableText(page().LineText(0)));
    EXPECT_NE(PageLines(), before);
    StepSeconds(0.5);
    for (const Heard& h : heard_)
        for (const std::string& old : before)
            if (!h.text.empty()) {
                EXPECT_NE(h.text, SpeechManager::SpeakableText(old)) << "an old line came back";
            }
}

// The level of the same line follows the sound volume, in decibels, and sound off
// silences it; turning speech off in the settings stops it at once.
TEST_F(SpeechTest, TheLevelFollowsTheSoundSettings) {
    struct Row {
        float volume;
        bool soundOn;
        double expectedDb;  // against full volume; -inf: silence
    };
    const Row rows[] = {{1.0f, true, 0}, {0.5f, true, -6.02}, {0.25f, true, -12.04}, {1.0f, false, -INFINITY}};
    std::vector<double> levels;
    for (const Row& row : rows) {
        StoreSettings([&](Settings& s) {
            s.soundVolume = row.volume;
            s.soundValue = row.soundOn;
        });
        OpenFresh(TestStory("page"));
        StepSeconds(1.5);
        levels.push_back(Rms(Recording(), 0.05, 1.5));
    }
    for (std::size_t i = 1; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        if (std::isinf(rows[i].expectedDb)) {
            EXPECT_LT(Db(levels[i]), -80);
        } else {
            EXPECT_NEAR(Db(levels[i]) - Db(levels[0]), rows[i].expectedDb, 0.5);
        }
    }
    // Off while speaking: silence from the next frame on.
    StoreSettings();
    OpenFresh(TestStory("page"));
    StepSeconds(0.5);
    auto off = std::make_shared<Settings>(SettingsManager::Current());
    off->speechValue = false;
    SettingsManager::Instance->SetSettings(off);
    const double at = world->time().time();
    StepSeconds(0.5);
    EXPECT_EQ(speech().SpeakingTag(), SpeechManager::NO_TAG);
    EXPECT_LT(Db(Rms(Recording(), at + 0.05, at + 0.5)), -80);
}

TEST_F(SpeechTest, OffByDefaultAndOnForOneRunWithTheLaunchFlag) {
    OpenFresh(TestStory("page"));  // no settings file: the defaults
    StepSeconds(1);
    EXPECT_TRUE(speech().Available());
    EXPECT_FALSE(speech().Enabled());
    EXPECT_TRUE(heard_.empty());
    EXPECT_FALSE(world->log().Contains("Speech: "));
    launch_.forceOn = true;
    OpenFresh(TestStory("page"));
    EXPECT_TRUE(speech().Enabled());
    EXPECT_FALSE(SettingsManager::Current().speechValue) << "the run's flag is not a setting";
    EXPECT_EQ(speech().SpeakingTag(), 0);
}

class SpeechOptionsTest : public SpeechTest {
protected:
    OptionsView& OpenAccessTab() {
        if (world->time().time() < 1.2) StepSeconds(1.2 - world->time().time());
        controller().OpenOptionsWindow();
        OptionsView& o = *controller().optionsView;
        StepUntil([&] { return o.isVisible; }, 150);
        StepSeconds(0.4);
        o.tabButtons[OptionsView::ACCESS_TAB]->onClick.Invoke();
        Step();
        return o;
    }
    static bool Shown(const engine::Component* part) { return part && part->gameObject().activeInHierarchy(); }
};

TEST_F(SpeechOptionsTest, WithoutVoiceDataTheOptionIsLockedWithAMessageAndTheGameGoesOn) {
    speechData_ = dir / "no-voices";
    std::filesystem::create_directories(speechData_);
    launch_.forceOn = true;  // even when asked for on the command line
    StoreSettings();         // and on in the settings
    OpenFresh(TestStory("page"));
    EXPECT_FALSE(speech().Available());
    EXPECT_FALSE(speech().Enabled());
    EXPECT_TRUE(world->log().Contains("Speech: no espeak-ng voice data in \"" + speechData_.string() + "\"",
                                      engine::LogLevel::Warning));
    EXPECT_TRUE(world->log().Contains("--speech was given, but", engine::LogLevel::Warning));
    // The game goes on, silently (until the choice's click).
    StepUntilChoicesShown();
    const double pressed = world->time().time();
    ASSERT_TRUE(page().PressChoiceAt(0));
    StepSeconds(0.5);
    EXPECT_TRUE(heard_.empty());
    EXPECT_FALSE(world->log().Contains("Speech: ", engine::LogLevel::Info));
    EXPECT_LT(Db(Rms(Recording(), 0, pressed)), -80);
    OptionsView& o = OpenAccessTab();
    EXPECT_FALSE(o.speech->IsInteractable());
    EXPECT_FALSE(o.speech->isOn());
    EXPECT_TRUE(Shown(o.speechMessage));
    EXPECT_EQ(o.speechMessage->text, gamebook().UiText("ui_speech_unavailable"));
    EXPECT_FALSE(Shown(o.speechRate));
    EXPECT_FALSE(Shown(o.speechVoice));
    o.applyBtn->onClick.Invoke();
    Step();
    EXPECT_TRUE(SettingsManager::Current().speechValue) << "the reader's choice is kept for when the data returns";
}

TEST_F(SpeechOptionsTest, TheAccessTabTurnsSpeechOnWithItsRateAndVoice) {
    OpenFresh(TestStory("page"));
    OptionsView& o = OpenAccessTab();
    EXPECT_TRUE(o.speech->IsInteractable());
    EXPECT_FALSE(o.speech->isOn()) << "off by default";
    EXPECT_FALSE(Shown(o.speechMessage));
    ASSERT_TRUE(Shown(o.speechRate));
    ASSERT_TRUE(Shown(o.speechVoice));
    EXPECT_EQ(o.speechRate->value, 1);
    o.speech->SetIsOn(true);
    o.speechRate->incBtn->onClick.Invoke();   // normal -> fast
    o.speechVoice->incBtn->onClick.Invoke();  // male -> female
    Step();
    EXPECT_FALSE(speech().Enabled()) << "nothing before apply";
    o.applyBtn->onClick.Invoke();
    Step();
    const Settings& s = SettingsManager::Current();
    EXPECT_TRUE(s.speechValue);
    EXPECT_EQ(s.speechRateValue, 2);
    EXPECT_EQ(s.speechVoiceValue, 1);
    EXPECT_TRUE(speech().Enabled());
    // The next start reads at the new rate, in the new voice.
    Close();
    OpenFresh(TestStory("page"));
    ASSERT_FALSE(speech().SpeakingText().empty());
    const std::string line = speech().SpeakingText();
    const double fast = synth_->Synthesize(line, {.gender = engine::VoiceGender::Female,
                                                  .wordsPerMinute = SpeechManager::RATE_WPM[2]}).seconds();
    const double started = world->time().time();
    StepUntil([&] { return speech().SpeakingText() != line; }, 60 * 20);
    EXPECT_NEAR(world->time().time() - started, fast, 0.1);
}

}  // namespace
}  // namespace Kelvane
