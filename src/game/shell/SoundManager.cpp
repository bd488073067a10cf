/*
 * Plays music and effects from a single surviving manager. Awake claims the instance, opens one
 * music channel and a pool of effect channels on the mixer, and loads the clips; without a mixer
 * the channels stay absent and the playing methods do nothing. A music change passes from
 * SwitchMusic to a coroutine that fades the old track out, while Update advances that fade and
 * moves on to the next track of a list. Settings reach the channels through a subscription, with
 * mute and volume kept apart.
 */
#include "game/shell/SoundManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/gfx/AssetPaths.h"
#include "game/shell/SpeechManager.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {

// The order here is the playing order, since LoadLibrary appends the clips in sequence and a
// switch starts with the front one.
std::vector<std::string> SoundLibrary::TrackNames(Playlist playlist) {
    switch (playlist) {
        case Playlist::Menu: return {"menu-dawn", "menu-orbit"};
        case Playlist::Story: return {"story-lamp", "story-settlements"};
        case Playlist::Battle: return {"battle-engines", "battle-breach"};
    }
    return {};
}

std::string SoundLibrary::EffectName(GameSound sound) {
    switch (sound) {
        case GameSound::Click: return "click";
        case GameSound::Step: return "step";
        case GameSound::Pickup: return "pickup";
        case GameSound::Chop: return "chop";
        case GameSound::Hit: return "hit";
        case GameSound::Victory: return "victory";
        case GameSound::Defeat: return "defeat";
    }
    return {};
}

void AddSettingsAndSound(engine::Scene& scene) {
    engine::GameObject& object = scene.CreateObject("SettingsManager");
    object.AddComponent<SettingsManager>();  // first: the sound manager listens to it
    object.AddComponent<SoundManager>();
    object.AddComponent<SpeechManager>();
}

// --- Entry points ---------------------------------------------------------------------------

void SoundManager::Click() {
    if (SoundManager* m = Instance.get()) m->AudioBtnClick();
}

void SoundManager::PlayEffect(GameSound sound) {
    if (SoundManager* m = Instance.get()) m->Play(sound);
}

void SoundManager::SwitchTo(Playlist playlist) {
    // A playlist whose files all failed to load gives an empty list here, which SwitchMusic
    // ignores, so the music already playing carries on.
    if (SoundManager* m = Instance.get()) m->SwitchMusic(m->playlists[playlist]);
}

// --- Lifecycle ------------------------------------------------------------------------------

void SoundManager::Awake() {
    // A later scene's copy leaves before it touches the services or opens channels. OnDestroy
    // checks the instance again, so the end of the copy doesn't clear the live manager.
    if (Instance.get() && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    world().scenes().DontDestroyOnLoad(gameObject());
    world().services().Provide<ClickSound>(*this);
    if (auto* mixer = world().services().Find<engine::AudioMixer>()) {
        musicSource = std::make_unique<engine::AudioChannel>(*mixer);
        for (int i = 0; i < EFFECT_CHANNELS; ++i) efxSource.push_back(std::make_unique<engine::AudioChannel>(*mixer));
        efx = efxSource.front().get();
        LoadLibrary();
    }
    // The settings manager on this object applies its record before the first frame.
    if (auto* settings = GetComponent<SettingsManager>())
        settingsSubscription_ = settings->SettingsApplied.Subscribe([this](const Settings& s) { AdjustMusicAndSound(s); });
}

void SoundManager::Start() {
    tweenSubscription_ = volumeTween.OnChange.Subscribe([this](float v) { OnChangeVolumeTween(v); });
}

void SoundManager::OnDestroy() {
    if (Instance.get() != this) return;
    Instance = nullptr;
    if (world().services().Find<ClickSound>() == this) world().services().Withdraw<ClickSound>();
}

void SoundManager::Update() {
    // Each step of the tween reaches the channel through the subscription made in Start. The fade
    // coroutine depends on this call: without it the tween would not finish and the new music
    // would not start.
    volumeTween.Loop(world().time());
    if (!musicSource || !musicSource->clip() || soundtrack.empty() || soundtrack.size() == 1) return;
    if (musicSource->IsPlaying()) return;
    // Wraps at the end of the list: with two tracks, index 0 gives 1 and index 1 gives (1 + 1) % 2
    // = 0.
    currentTrack = (currentTrack + 1) % static_cast<int>(soundtrack.size());
    musicSource->SetClip(soundtrack[static_cast<std::size_t>(currentTrack)]);
    musicSource->Play();
}

void SoundManager::LoadLibrary() {
    const std::filesystem::path assets = engine::FindAssetsDir();
    // A clip that fails to load is left out, so a playlist gets no null entries and may be shorter
    // than its list of names.
    for (Playlist list : {Playlist::Menu, Playlist::Story, Playlist::Battle})
        for (const std::string& name : SoundLibrary::TrackNames(list))
            if (SoundClip clip = LoadClip((assets / "music" / (name + ".ogg")).string(), engine::ClipMode::Stream))
                playlists[list].push_back(clip);
    for (GameSound s : {GameSound::Click, GameSound::Step, GameSound::Pickup, GameSound::Chop, GameSound::Hit,
                        GameSound::Victory, GameSound::Defeat})
        if (SoundClip clip = LoadClip((assets / "sound" / (SoundLibrary::EffectName(s) + ".ogg")).string(),
                                      engine::ClipMode::Sample))
            sounds[s] = clip;
    btnclick = sounds[GameSound::Click];
}

SoundClip SoundManager::LoadClip(const std::string& path, engine::ClipMode mode) {
    try {
        return engine::AudioClip::Load(world().services().Get<engine::AudioMixer>(), path, mode);
    } catch (const std::exception& e) {
        // A missing or damaged sound is a build fault, not the player's: play without it.
        world().log().Warning(std::string("SoundManager: ") + e.what() + "; that sound stays silent");
        return nullptr;
    }
}

// --- Effects --------------------------------------------------------------------------------

void SoundManager::AudioBtnClick() {
    if (!btnclick) btnclick = sounds[GameSound::Click];
    const SoundClip clips[] = {btnclick};
    RandomizeSfx(clips);
}

void SoundManager::RandomizeSfx(std::span<const SoundClip> clips) {
    if (clips.empty() || efxSource.empty()) return;
    engine::Random& random = world().random();
    // The upper bound must be exclusive for the index to stay in range: one clip gives Range(0,
    // 1), which has to be 0. Both random draws come before the null check, so a missing sound
    // advances the random sequence just as a loaded one does.
    const SoundClip& clip = clips[static_cast<std::size_t>(random.Range(0, static_cast<int>(clips.size())))];
    const float pitch = random.Range(lowPitchRange, highPitchRange);
    // Channel 0 is the fallback when the search finds none free, so a ninth overlapping effect
    // cuts off what plays there.
    efx = efxSource.front().get();
    for (const auto& channel : efxSource)
        if (!channel->IsPlaying()) {
            efx = channel.get();
            break;
        }
    if (!clip) return;  // a sound that failed to load stays silent
    efx->SetPitch(pitch);
    efx->SetClip(clip);
    efx->Play();
}

void SoundManager::PlaySingle(const SoundClip& clip) {
    if (efxSource.empty() || !clip) return;
    // The pitch isn't set here, so the clip plays at the one the last random effect on this
    // channel left.
    efxSource.front()->SetClip(clip);
    efxSource.front()->Play();
}

void SoundManager::Play(GameSound sound) {
    const SoundClip& clip = sounds[sound];
    if (sound == GameSound::Victory || sound == GameSound::Defeat) {
        PlaySingle(clip);
        return;
    }
    const SoundClip clips[] = {clip};
    RandomizeSfx(clips);
}

// --- Music ----------------------------------------------------------------------------------

void SoundManager::SwitchMusic(std::vector<SoundClip> tracks) {
    if (tracks.empty()) return;
    if (tracks.size() == 1 && musicSource && musicSource->clip() == tracks.front()) return;
    soundtrack = tracks;
    // A switch during a fade takes over: the fade restarts from the volume reached.
    if (switchRoutine_) StopCoroutine(switchRoutine_);
    switchRoutine_ = 0;
    const engine::CoroutineId id = StartCoroutine(SwitchMusicTrack(std::move(tracks)));
    // With nothing to fade, the coroutine runs to its end inside StartCoroutine and has already
    // cleared the field. Storing the id without this check would put back the id of a finished
    // routine.
    if (IsCoroutineRunning(id)) switchRoutine_ = id;  // it may have finished at once
}

engine::Coroutine SoundManager::SwitchMusicTrack(std::vector<SoundClip> tracks) {
    // Nothing to fade (the first scene, or music stopped): the new music starts at once
    // instead of after two seconds of silence.
    if (musicSource && musicSource->IsPlaying()) {
        FadeOut();
        while (volumeTween.tweening) co_await engine::NextFrame{};
    }
    switchRoutine_ = 0;
    if (!musicSource) co_return;
    musicSource->Stop();
    // The fade left the channel at volume 0, so the level is read from the settings again, which
    // also picks up a change made during the fade.
    musicSource->SetVolume(SettingsManager::Current().musicVolume);
    // One track loops on the channel; with two or more, looping must be off or Update would not
    // see the track end and move on.
    musicSource->SetLoop(tracks.size() < 2);
    musicSource->SetClip(tracks.front());
    musicSource->Play();
}

void SoundManager::FadeOut() {
    // Starting from the channel's present volume avoids a jump: a fade restarted at 0.4 goes from
    // 0.4 to 0 and again takes the full two seconds.
    const float from = musicSource ? musicSource->volume() : 0.0f;
    volumeTween.Tween(from, 0.0f, FADE_SECONDS, engine::Curve::EaseInOut());
}

void SoundManager::OnChangeVolumeTween(float currentValue) {
    if (musicSource) musicSource->SetVolume(currentValue);
}

void SoundManager::StopMusic() {
    if (musicSource) musicSource->Stop();
}

void SoundManager::PlayMusic() {
    if (musicSource) musicSource->Play();
}

// --- Settings -------------------------------------------------------------------------------

void SoundManager::AdjustMusicAndSound(const Settings& settings) {
    // Muting leaves the volume untouched, so each can change without losing the other.
    MuteMusic(!settings.musicValue);
    MuteSounds(!settings.soundValue);
    VolumeMusic(settings.musicVolume);
    VolumeSounds(settings.soundVolume);
}

void SoundManager::MuteMusic(bool isMute) {
    if (musicSource) musicSource->SetMute(isMute);
}

void SoundManager::MuteSounds(bool isMute) {
    for (const auto& channel : efxSource) channel->SetMute(isMute);
}

void SoundManager::VolumeMusic(float volume) {
    if (musicSource) musicSource->SetVolume(volume);
}

void SoundManager::VolumeSounds(float volume) {
    for (const auto& channel : efxSource) channel->SetVolume(volume);
}

}  // namespace Kelvane
