#pragma once
// Kelvane::SpeechManager: reading aloud, for every scene. It lives on the settings
// manager's persistent object beside the sound manager and speaks through the app's
// speech synth (engine::SpeechSynth, a service) on its own channel of the audio mixer.
//
// What it follows:
// - on or off: the settings' speechValue, or a run started with --speech (SpeechLaunch);
// - the voice: the reader's language (en, bg, ru), male or female (speechVoiceValue), at
//   the rate of speechRateValue (slow, normal, fast);
// - the level: the sound effects' volume and mute, so one slider sets every sound that
//   is not music.
// Without a synth, without espeak-ng's data or without a voice for the language it is
// unavailable: Problem() says why (logged once), and nothing is spoken.
//
// Callers queue utterances with a tag of their own; SpeakingChanged tells them which one
// is heard now (NO_TAG when none), so the page can mark it. Stop cuts off what is being
// said. Each utterance is logged with its length ("Speech: 2.40 s for \"...\"").
//
//   if (SpeechManager* speech = SpeechManager::Instance.get()) speech->Queue({"Hello.", 3});

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/storage/Settings.h"

namespace engine {
class Speaker;
class SpeechSynth;
}  // namespace engine

namespace Kelvane {

// Provided by the app: what the command line says about speech for this run.
struct SpeechLaunch {
    bool forceOn = false;  // --speech: on for this run, whatever the settings say
};

struct Utterance {
    std::string text;  // may hold rich-text tags; they are not read out
    int tag = -1;
};

class SpeechManager : public engine::Component {
public:
    static constexpr int NO_TAG = -1;
    // Words a minute for speechRateValue 0, 1, 2.
    static constexpr int RATE_WPM[3] = {135, 175, 235};

    static inline engine::Ref<SpeechManager> Instance;

    SpeechManager();
    ~SpeechManager() override;

    // Speech can be heard: a synth with its data and a voice for the language.
    bool Available() const { return problem_.empty(); }
    // Why it cannot, for the log and the options window; empty when available.
    const std::string& Problem() const { return problem_; }
    // Available and turned on (by the settings or by --speech).
    bool Enabled() const { return Available() && (on_ || forceOn_); }

    // Speaks `utterance` after the ones waiting. Nothing when not Enabled.
    void Queue(Utterance utterance);
    // Silence: the current utterance stops and the queue empties.
    void Stop();
    int SpeakingTag() const { return speakingTag_; }
    // The words being heard now; empty when none.
    const std::string& SpeakingText() const { return speakingText_; }
    engine::Event<int> SpeakingChanged;

    // The words of a line as they are read: rich-text tags removed, white space (tabs,
    // em spaces, line breaks) made single spaces, trimmed.
    static std::string SpeakableText(std::string_view text);

    // Takes the settings' speech and sound members (SettingsApplied calls it).
    void Apply(const Settings& settings);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SpeakNext();
    void SetSpeaking(int tag, std::string text);
    std::string Language() const;

    engine::SpeechSynth* synth_ = nullptr;
    std::unique_ptr<engine::Speaker> speaker_;
    std::deque<Utterance> queue_;
    std::string problem_;
    int speakingTag_ = NO_TAG;
    std::string speakingText_;
    bool on_ = false;
    bool forceOn_ = false;
    int rate_ = 1;
    int gender_ = 0;
    engine::Subscription settingsSubscription_;
};

}  // namespace Kelvane
