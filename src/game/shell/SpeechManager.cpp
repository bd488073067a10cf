#include "game/shell/SpeechManager.h"

#include <cstdio>
#include <exception>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/speech/Speaker.h"
#include "engine/speech/SpeechSynth.h"
#include "game/storage/LocalStorage.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {

SpeechManager::SpeechManager() = default;
SpeechManager::~SpeechManager() = default;

// --- Lifecycle ------------------------------------------------------------------------------

void SpeechManager::Awake() {
    if (Instance.get() && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    world().scenes().DontDestroyOnLoad(gameObject());
    if (const SpeechLaunch* launch = world().services().Find<SpeechLaunch>()) forceOn_ = launch->forceOn;
    synth_ = world().services().Find<engine::SpeechSynth>();
    engine::AudioMixer* mixer = world().services().Find<engine::AudioMixer>();
    const std::string language = Language();
    if (!synth_) {
        problem_ = "the game was started without a speech synth";
    } else if (!synth_->available()) {
        problem_ = synth_->problem();  // the synth logged it when it was made
    } else if (!synth_->HasVoice(language)) {
        problem_ = "espeak-ng has no voice for the language \"" + language + "\"";
        world().log().Warning("Speech: " + problem_ + "; reading aloud is off");
    } else if (!mixer) {
        problem_ = "there is no audio output";
    } else {
        try {
            speaker_ = std::make_unique<engine::Speaker>(*mixer, *synth_);
        } catch (const std::exception& e) {
            problem_ = e.what();
            world().log().Warning("Speech: " + problem_ + "; reading aloud is off");
        }
    }
    if (forceOn_ && !Available()) world().log().Warning("Speech: --speech was given, but " + problem_);
    Apply(SettingsManager::Current());
    if (auto* settings = GetComponent<SettingsManager>())
        settingsSubscription_ = settings->SettingsApplied.Subscribe([this](const Settings& s) { Apply(s); });
}

void SpeechManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void SpeechManager::Update() {
    if (!speaker_ || speaker_->IsSpeaking()) return;
    if (queue_.empty()) {
        SetSpeaking(NO_TAG, {});
        return;
    }
    SpeakNext();
}

std::string SpeechManager::Language() const {
    const LocalStorage* prefs = world().services().Find<LocalStorage>();
    const std::string language = prefs ? prefs->Language() : std::string();
    return language.empty() ? std::string("en") : language;
}

// --- Speaking -------------------------------------------------------------------------------

void SpeechManager::Queue(Utterance utterance) {
    if (!Enabled() || !speaker_) return;
    utterance.text = SpeakableText(utterance.text);
    if (utterance.text.empty()) return;
    queue_.push_back(std::move(utterance));
    // Started now rather than at the next Update, so a line and its speech begin together.
    if (!speaker_->IsSpeaking()) SpeakNext();
}

void SpeechManager::Stop() {
    queue_.clear();
    if (speaker_) speaker_->Stop();
    SetSpeaking(NO_TAG, {});
}

void SpeechManager::SpeakNext() {
    Utterance next = std::move(queue_.front());
    queue_.pop_front();
    engine::VoiceDef voice;
    voice.language = Language();
    voice.gender = gender_ == 1 ? engine::VoiceGender::Female : engine::VoiceGender::Male;
    voice.wordsPerMinute = RATE_WPM[rate_ >= 0 && rate_ <= 2 ? rate_ : 1];
    try {
        speaker_->Speak(next.text, voice);
    } catch (const std::exception& e) {
        // One line that cannot be spoken is skipped; the next one is tried.
        world().log().Warning(std::string("Speech: ") + e.what());
        SetSpeaking(NO_TAG, {});
        return;
    }
    // One line per utterance: what a bug report needs to tell what was heard when.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", speaker_->seconds());
    world().log().Info(std::string("Speech: ") + seconds + " s for \"" + next.text + "\"");
    SetSpeaking(next.tag, std::move(next.text));
}

void SpeechManager::SetSpeaking(int tag, std::string text) {
    // Two utterances in a row may share a tag: the text tells them apart.
    if (tag == speakingTag_ && text == speakingText_) return;
    speakingTag_ = tag;
    speakingText_ = std::move(text);
    SpeakingChanged.Invoke(tag);
}

void SpeechManager::Apply(const Settings& settings) {
    on_ = settings.speechValue;
    rate_ = settings.speechRateValue;
    gender_ = settings.speechVoiceValue;
    if (speaker_) {
        speaker_->SetVolume(settings.soundVolume);
        speaker_->SetMute(!settings.soundValue);
    }
    if (!Enabled()) Stop();
}

// --- Text -----------------------------------------------------------------------------------

std::string SpeechManager::SpeakableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool space = false;
    const auto emitSpace = [&] { space = !out.empty(); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            emitSpace();
            continue;
        }
        if (text.compare(i, 3, "\u2003") == 0) {  // the page's paragraph indent
            emitSpace();
            i += 2;
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

}  // namespace Kelvane
