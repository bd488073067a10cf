// The menu as a player hears it: the real scene, the real built music and click, the
// mixer writing a WAV that the test measures.

#include <fstream>

#include "FrontendFixture.h"
#include "common/AudioProbe.h"
#include "engine/audio/AudioMixer.h"
#include "game/frontend/MenuController.h"
#include "game/shell/SoundManager.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane::testing {
namespace {

using audio_probe::Db;
using audio_probe::Rms;

// Plays the real menu scene through a mixer that writes a WAV file, then judges what was heard by
// the loudness of time windows in that file. SetUp provides the mixer before a test loads a scene,
// and Run advances world and mixer by the same step so their clocks stay together. Now turns mixed
// frames into seconds of the recording, so a test can note a moment and later hand it to LevelDb
// as a window edge.
class MenuSoundTest : public FrontendFixture {
public:
    void SetUp() override {
        FrontendFixture::SetUp();
        wav = dir / "heard.wav";
        mixer = std::make_unique<engine::AudioMixer>(
            engine::AudioMixerDef{.output = engine::AudioOutput::File, .file = wav, .sampleRate = 44100}, world->log());
        world->services().Provide(*mixer);
        prefs->SetLanguage("en");
    }
    void TearDown() override {
        // The world was handed the mixer as a service, so it goes before the mixer is destroyed.
        DropWorld();
        mixer.reset();
        FrontendFixture::TearDown();
    }
    // World and mixer stepped together, as the app does.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest step: a quotient of 17.99 runs 18 steps instead of
        // being cut to 17.
        for (int i = 0, n = static_cast<int>(seconds / DT + 0.5); i < n; ++i) {
            world->Step(DT);
            mixer->Step(DT);
        }
    }
    double Now() const { return static_cast<double>(mixer->framesMixed()) / mixer->sampleRate(); }
    double LevelDb(double from, double to) const { return Db(Rms(engine::ReadWav(wav), from, to)); }

    std::filesystem::path wav;
    std::unique_ptr<engine::AudioMixer> mixer;
};

TEST_F(MenuSoundTest, MenuMusicIsHeardWithinASecond) {
    world->scenes().LoadScene(SceneNames::MENU);
    const double start = Now();
    Run(1.0);
    ASSERT_NE(SoundManager::Instance.get(), nullptr);
    ASSERT_TRUE(SoundManager::Instance->HasAudio());
    EXPECT_GT(LevelDb(start + 0.2, start + 1.0), -40) << "the menu's music plays";
    EXPECT_FALSE(world->log().Contains("SoundManager", engine::LogLevel::Warning)) << "every built sound loaded";
}

TEST_F(MenuSoundTest, ButtonPressIsHeardAsAClick) {
    {
        Settings quiet;
        quiet.musicValue = false;  // only the click is heard
        files->Save(quiet, SettingsManager::FILE_NAME);
    }
    world->scenes().LoadScene(SceneNames::MENU);
    Run(1.0);
    EXPECT_LT(LevelDb(Now() - 0.8, Now()), -80) << "music is off by the stored settings";
    // Taken before the press, so the 0.1 s window below begins with the click.
    const double at = Now();
    ASSERT_TRUE(Press(MenuController::Instance->menuView->extrasBtn));
    Run(0.3);
    EXPECT_GT(LevelDb(at, at + 0.1), -35) << "the click is heard at once";
}

}  // namespace
}  // namespace Kelvane::testing
