// The sound manager on the real mixer, heard through a WAV file: short test tones stand
// in for the music and effects so each behaviour shows in a few seconds of audio.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "common/AudioProbe.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "game/shell/SoundManager.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

using audio_probe::Db;
using audio_probe::Frequency;
using audio_probe::Rms;
using audio_probe::Tone;

// At the mixer's 44100 Hz one step stands for 44100 / 60 = 735 sample frames.
constexpr double DT = 1.0 / 60;

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The instances are static and outlive a test, so both are cleared before the components
        // are created and once more in TearDown.
        SettingsManager::Instance = nullptr;
        SoundManager::Instance = nullptr;
        // The process id and the test's name keep the recordings of tests running side by side
        // apart.
        wav = std::filesystem::temp_directory_path() /
              ("kelvane-sound-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
        engine::WorldDef def;
        def.logToStderr = false;
        world = std::make_unique<engine::World>(def);
        mixer = std::make_unique<engine::AudioMixer>(
            engine::AudioMixerDef{.output = engine::AudioOutput::File, .file = wav, .sampleRate = 44100}, world->log());
        // The mixer is offered as a service before the sound manager is added to the world.
        // Without one the manager reports no audio, as the last test here shows.
        world->services().Provide(*mixer);
        engine::GameObject& object = world->CreateObject("SettingsManager");
        settings = &object.AddComponent<SettingsManager>();
        sound = &object.AddComponent<SoundManager>();
        // Test tones instead of the built music: each playlist's tracks have their own pitch.
        sound->playlists[Playlist::Menu] = {Stream(440, 1.0), Stream(660, 1.0)};
        sound->playlists[Playlist::Story] = {Stream(880, 3.0), Stream(550, 3.0)};
        sound->playlists[Playlist::Battle] = {Stream(330, 1.0)};
        sound->btnclick = Sample(1000, 0.15);
        Run(DT);
    }
    void TearDown() override {
        // The order matters: the world shuts down while the mixer still exists, then the service
        // is withdrawn and the world destroyed with the clips its components hold, and only then
        // does the mixer go. The recording is deleted after the mixer that writes it.
        world->Shutdown();
        world->services().Withdraw<engine::AudioMixer>();
        world.reset();
        mixer.reset();
        std::filesystem::remove(wav);
        SettingsManager::Instance = nullptr;
        SoundManager::Instance = nullptr;
    }
    SoundClip Stream(double hz, double seconds) {
        return engine::AudioClip::FromPcm(*mixer, Tone(hz, seconds, 0.5, 2), engine::ClipMode::Stream, "tone");
    }
    SoundClip Sample(double hz, double seconds) {
        return engine::AudioClip::FromPcm(*mixer, Tone(hz, seconds, 0.5, 1), engine::ClipMode::Sample, "tone");
    }
    // Steps world and mixer together, as the app does.
    void Run(double seconds) {
        // Rounded to whole steps, so 0.25 s is 15 steps and 0.9 s is 54.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / DT)); i < n; ++i) {
            world->Step(DT);
            mixer->Step(DT);
        }
    }
    // Seconds of audio mixed so far, counted by the mixer and not by the world, so a value taken
    // here can be used directly as a position in the recording.
    double Now() const { return static_cast<double>(mixer->framesMixed()) / mixer->sampleRate(); }
    // Reads the file anew on each call; a buffer taken earlier does not contain what is mixed
    // later.
    engine::PcmBuffer Heard() const { return engine::ReadWav(wav); }

    std::filesystem::path wav;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::AudioMixer> mixer;
    SettingsManager* settings = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, FirstPlaylistIsHeardAtOnceAtTheSettingsVolume) {
    const double start = Now();
    SoundManager::SwitchTo(Playlist::Menu);
    Run(0.9);
    const engine::PcmBuffer heard = Heard();
    // The track lasts 1 s, so a window ending at 0.9 s stays inside the first one.
    EXPECT_GT(Db(Rms(heard, start + 0.1, start + 0.9)), -30) << "music within a second";
    EXPECT_NEAR(Frequency(heard, start + 0.1, start + 0.9), 440, 2);
    EXPECT_FLOAT_EQ(sound->musicSource->volume(), 0.35f);  // the settings' music volume
}

TEST_F(SoundManagerTest, PlaylistChangeFadesOverTwoSecondsThenStartsTheNewList) {
    SoundManager::SwitchTo(Playlist::Story);  // 880 Hz, 3 s: still playing during the fade
    Run(0.5);
    const double at = Now();
    SoundManager::SwitchTo(Playlist::Menu);
    Run(2.6);
    const engine::PcmBuffer heard = Heard();
    // The level at full volume, from the 0.3 s before the switch, is what the first step of the
    // fade is compared with.
    double previous = Db(Rms(heard, at - 0.3, at));
    // Each window is 0.2 s wide around its time, so the last one covers 1.7 to 1.9 s and still
    // lies inside the two seconds. Each level must be at least 1 dB below the one before.
    for (double t : {0.6, 1.0, 1.4, 1.8}) {
        const double level = Db(Rms(heard, at + t - 0.1, at + t + 0.1));
        EXPECT_LT(level, previous - 1) << "still falling " << t << " s into the fade";
        previous = level;
    }
    EXPECT_NEAR(Frequency(heard, at + 0.0, at + 1.5), 880, 3) << "the old music fades, it is not cut";
    // The window opens 0.15 s after the fade should be over and closes just before the 2.6 s run
    // ends.
    EXPECT_NEAR(Frequency(heard, at + 2.15, at + 2.55), 440, 3) << "then the new list's first track";
    EXPECT_GT(Db(Rms(heard, at + 2.15, at + 2.55)), -25);
}

TEST_F(SoundManagerTest, TrackEndAdvancesToTheNextAndWrapsAround) {
    const double start = Now();
    SoundManager::SwitchTo(Playlist::Menu);  // 440 Hz then 660 Hz, 1 s each
    // Long enough to reach a third track, from about 2 to 3 s, which shows the list of two going
    // back to its start. The windows below stay clear of the changes near 1 s and 2 s.
    Run(3.3);
    const engine::PcmBuffer heard = Heard();
    EXPECT_NEAR(Frequency(heard, start + 0.2, start + 0.8), 440, 2);
    EXPECT_NEAR(Frequency(heard, start + 1.25, start + 1.8), 660, 2);
    EXPECT_NEAR(Frequency(heard, start + 2.3, start + 2.8), 440, 2);
}

TEST_F(SoundManagerTest, SingleTrackPlaylistLoopsAndIsNotRestartedBySwitchingToIt) {
    SoundManager::SwitchTo(Playlist::Battle);  // one 1 s track
    Run(1.5);
    SoundManager::SwitchTo(Playlist::Battle);
    EXPECT_FALSE(sound->volumeTween.tweening) << "the same single track plays on without a fade";
    Run(1.0);
    EXPECT_TRUE(sound->musicSource->IsPlaying());
    // In all 2.5 s have run, so the window covers about 1.6 to 2.4 s and spans the loop point at 2
    // s; a track that stopped there would pull the level down.
    EXPECT_GT(Db(Rms(Heard(), Now() - 0.9, Now() - 0.1)), -25);
}

TEST_F(SoundManagerTest, ClickIsHeardAtAPitchWithinTheRange) {
    std::vector<double> heardHz;
    for (int i = 0; i < 12; ++i) {
        const double at = Now();
        SoundManager::Click();
        Run(0.25);
        // The click lasts 0.15 s, and at the highest pitch 0.15 / 1.05 = 0.143 s, so a window
        // ending at 0.13 s holds nothing but the tone.
        heardHz.push_back(Frequency(Heard(), at + 0.02, at + 0.13));
    }
    const auto [low, high] = std::minmax_element(heardHz.begin(), heardHz.end());
    // The 1000 Hz click may shift by 5 percent either way, giving 950 to 1050 Hz; the extra 1 Hz
    // allows for the measurement.
    EXPECT_GE(*low, 950 - 1);
    EXPECT_LE(*high, 1050 + 1);
    EXPECT_GT(*high - *low, 20) << "the pitch varies from click to click";
}

TEST_F(SoundManagerTest, SettingsMuteAndSetTheLevels) {
    SoundManager::SwitchTo(Playlist::Battle);
    Run(0.5);
    auto set = [&](bool music, float musicVolume, bool sounds, float soundVolume) {
        auto s = std::make_shared<Settings>();
        s->musicValue = music;
        s->musicVolume = musicVolume;
        s->soundValue = sounds;
        s->soundVolume = soundVolume;
        settings->SetSettings(s);
    };
    auto level = [&] {
        // Skips the first 0.05 s so a volume change has settled before the 0.3 s window begins.
        // Calling this moves time forward by 0.4 s.
        const double at = Now();
        Run(0.4);
        return Db(Rms(Heard(), at + 0.05, at + 0.35));
    };
    set(true, 0.8f, true, 1.0f);
    const double loud = level();
    set(true, 0.4f, true, 1.0f);
    // Half the volume is 20 * log10(0.4 / 0.8) = -6.02 dB.
    EXPECT_NEAR(level() - loud, -6.02, 0.3);
    set(false, 0.4f, true, 1.0f);
    EXPECT_LT(level(), -80);
    EXPECT_TRUE(sound->musicSource->IsPlaying()) << "muted music keeps playing";
    set(true, 0.4f, true, 1.0f);
    EXPECT_NEAR(level() - loud, -6.02, 0.3);

    set(false, 0.4f, false, 1.0f);  // effects muted: a click is silent
    // The music stays muted from here to the end, so the recording holds the click alone.
    double at = Now();
    SoundManager::Click();
    Run(0.2);
    // (The library ramps a gain change over a few milliseconds, so a mute never clicks.)
    EXPECT_LT(Db(Rms(Heard(), at + 0.02, at + 0.15)), -80);
    set(false, 0.4f, true, 0.5f);
    at = Now();
    SoundManager::Click();
    Run(0.2);
    const double half = Db(Rms(Heard(), at + 0.02, at + 0.13));
    set(false, 0.4f, true, 1.0f);
    at = Now();
    SoundManager::Click();
    Run(0.2);
    EXPECT_NEAR(Db(Rms(Heard(), at + 0.02, at + 0.13)) - half, 6.02, 0.5);
}

TEST_F(SoundManagerTest, EffectsTakeAFreeChannelAndChannelZeroWhenAllAreBusy) {
    const SoundClip long_ = Sample(500, 2.0);
    // No time passes between these calls, so the 2 s samples all stay busy and call number i has
    // to land on channel i.
    for (int i = 0; i < SoundManager::EFFECT_CHANNELS; ++i) {
        const SoundClip clips[] = {long_};
        sound->RandomizeSfx(clips);
        EXPECT_EQ(sound->efx, sound->efxSource[static_cast<std::size_t>(i)].get());
    }
    const SoundClip other[] = {Sample(700, 0.3)};
    sound->RandomizeSfx(other);
    EXPECT_EQ(sound->efx, sound->efxSource[0].get());
    EXPECT_EQ(sound->efxSource[0]->clip(), other[0]);
}

TEST(SoundManagerWithoutAudioTest, EverythingIsSilentAndNothingFails) {
    SoundManager::Instance = nullptr;
    engine::WorldDef def;
    def.logToStderr = false;
    engine::World world(def);
    SoundManager::Click();  // no manager at all
    auto& sound = world.CreateObject("Sound").AddComponent<SoundManager>();
    world.Step(DT);
    EXPECT_FALSE(sound.HasAudio());
    SoundManager::Click();
    SoundManager::PlayEffect(GameSound::Hit);
    SoundManager::SwitchTo(Playlist::Menu);
    sound.StopMusic();
    // 150 steps are 2.5 s, longer than the two-second fade, so a playlist change begun above has
    // time to run its course without a mixer.
    for (int i = 0; i < 150; ++i) world.Step(DT);
    EXPECT_TRUE(world.log().Texts(engine::LogLevel::Error).empty());
    world.Shutdown();
    // The static pointer must not go on naming a component that is destroyed with the local world.
    SoundManager::Instance = nullptr;
}

}  // namespace
}  // namespace Kelvane
