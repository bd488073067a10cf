#pragma once
// Kelvane::SoundManager: the one music and effect service of every scene. It lives on the
// settings manager's persistent object and takes its audio settings from it (on/off and
// volume for music and for effects). Music plays a playlist on one streamed channel: a
// playlist change fades the music out over two seconds and starts the new list's first
// track; when a track ends the next one starts; a one-track list loops. Effects play on
// a fixed pool of channels, each at a random pitch between lowPitchRange and
// highPitchRange.
//
// Callers in any scene (all null-safe: without a manager, or without an audio mixer,
// nothing is heard and nothing fails):
//   SoundManager::Click();                              // every button handler
//   SoundManager::PlayEffect(GameSound::Chop);          // battle: step, pickup, chop, hit
//   SoundManager::PlayEffect(GameSound::Victory);       // victory, defeat: channel 0, pitch kept
//   SoundManager::SwitchTo(Playlist::Battle);           // each scene before its first frame
//   SoundManager::Instance->StopMusic();                // battle end; PlayMusic() resumes
//
// The clips come from the built assets (<assets>/music/<name>.ogg streamed,
// <assets>/sound/<name>.ogg decoded once), loaded when the manager wakes with a mixer
// provided (world.services()). Tests may replace `playlists` and `sounds`.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/shell/ClickSound.h"
#include "game/storage/Settings.h"
#include "game/ui/ValueTweens.h"

namespace engine {
class Scene;
}

namespace Kelvane {

using SoundClip = std::shared_ptr<const engine::AudioClip>;

enum class GameSound { Click, Step, Pickup, Chop, Hit, Victory, Defeat };
enum class Playlist { Menu, Story, Battle };

// The built sound files of each playlist and effect.
struct SoundLibrary {
    static std::vector<std::string> TrackNames(Playlist playlist);  // under <assets>/music
    static std::string EffectName(GameSound sound);                 // under <assets>/sound
};

// Creates the persistent object "SettingsManager" with the settings manager and the sound
// manager on it. Every scene calls it in its layout: the first one's object lives for the
// whole run, and a later scene's copy destroys itself at the end of its creation frame.
void AddSettingsAndSound(engine::Scene& scene);

class SoundManager : public engine::Component, public ClickSound {
public:
    static constexpr int EFFECT_CHANNELS = 8;
    static constexpr float FADE_SECONDS = 2.0f;

    // The live manager; a later one destroys its own object.
    static inline engine::Ref<SoundManager> Instance;

    // --- Null-safe entry points ---------------------------------------------------------
    static void Click();
    static void PlayEffect(GameSound sound);
    static void SwitchTo(Playlist playlist);

    // --- Channels and clips (empty without a mixer) ---------------------------------------
    std::vector<std::unique_ptr<engine::AudioChannel>> efxSource;  // channel 0 is PlaySingle's
    std::unique_ptr<engine::AudioChannel> musicSource;
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;
    FloatTween volumeTween;
    std::vector<SoundClip> soundtrack;  // the current playlist
    engine::AudioChannel* efx = nullptr;  // the channel RandomizeSfx used last
    SoundClip btnclick;
    int currentTrack = 0;
    std::map<Playlist, std::vector<SoundClip>> playlists;
    std::map<GameSound, SoundClip> sounds;

    // --- Operations -------------------------------------------------------------------------
    // The button click (RandomizeSfx with btnclick). Also the scenes' ClickSound service.
    void AudioBtnClick() override;
    // One of the clips at a random pitch on the first free effect channel (channel 0, cut
    // off, when all are busy). Nothing for an empty list.
    void RandomizeSfx(std::span<const SoundClip> clips);
    // On effect channel 0, at whatever pitch it has.
    void PlaySingle(const SoundClip& clip);
    // Step, pickup, chop, hit and click by RandomizeSfx; victory and defeat by PlaySingle.
    void Play(GameSound sound);
    // Fades out and starts the first track; an empty list is ignored, and the same single
    // track that already plays keeps playing.
    void SwitchMusic(std::vector<SoundClip> tracks);
    void FadeOut();
    void StopMusic();
    void PlayMusic();
    void AdjustMusicAndSound(const Settings& settings);
    void MuteMusic(bool isMute);
    void MuteSounds(bool isMute);
    void VolumeMusic(float volume);
    void VolumeSounds(float volume);
    void OnChangeVolumeTween(float currentValue);

    // True when a mixer was provided and the channels exist.
    bool HasAudio() const { return musicSource != nullptr; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Coroutine SwitchMusicTrack(std::vector<SoundClip> tracks);
    void LoadLibrary();
    SoundClip LoadClip(const std::string& path, engine::ClipMode mode);

    engine::Subscription tweenSubscription_;
    engine::Subscription settingsSubscription_;
    engine::CoroutineId switchRoutine_ = 0;
};

}  // namespace Kelvane
