#pragma once
// Kelvane::SpeechManager: reading aloud, for every scene. It lives on the settings
// manager's persistent object beside the sound manager and speaks through the app's
// speech synth (engine::SpeechSynth, a service) on its own channel of the audio mixer.
// Synthesis runs on the speaker's worker thread; the frames go on meanwhile.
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
// Two kinds of reading, in layers:
// - the scene's own (the story page's lines, the intro, the battle's level card): Queue
//   and Stop, with a tag of the caller's; SpeakingChanged tells which one is heard now
//   (NO_TAG when none), so the page can mark it;
// - windows (dialogs, side windows, the battle's windows): a window that is shown is read
//   at the end of that frame, title and text first, then the captions of its buttons
//   (Announce, or ReadWindow with texts of its own); a focus moving inside it reads the
//   focused control (SayFocused, or SayInWindow for the window's own words). A window
//   covers whatever was being read below it: that reading pauses and goes on, from the
//   start of the interrupted utterance, once the window is hidden or destroyed, which
//   also stops the window's own reading. Window speech is heard with WINDOW_TAG.
// Each utterance is logged with its length ("Speech: 2.40 s for \"...\"").
//
//   if (SpeechManager* speech = SpeechManager::Instance.get()) speech->Queue({"Hello.", 3});

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/storage/Settings.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Selectable;
class Speaker;
class SpeechSynth;
}  // namespace engine

namespace Kelvane {

class FocusNavigator;

// Provided by the app: what the command line says about speech for this run.
struct SpeechLaunch {
    bool forceOn = false;  // --speech: on for this run, whatever the settings say
};

struct Utterance {
    std::string text;  // may hold rich-text tags; they are not read out
    int tag = -1;
    // Read again from its start when a window that covered it closes; false: dropped then
    // (a passing notice such as the battle's level card).
    bool resumable = true;
};

class SpeechManager : public engine::Component {
public:
    static constexpr int NO_TAG = -1;
    static constexpr int WINDOW_TAG = -2;
    // For the scene's notices that mark nothing on a page (the battle's level card).
    static constexpr int NOTICE_TAG = -3;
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

    // The scene's reading: speaks `utterance` after the ones waiting. Nothing when not
    // Enabled.
    void Queue(Utterance utterance);
    // Silence for the scene's reading: its current utterance stops and its queue empties.
    // Windows' reading goes on.
    void Stop();
    int SpeakingTag() const { return speakingTag_; }
    // The words being heard now; empty when none.
    const std::string& SpeakingText() const { return speakingText_; }
    engine::Event<int> SpeakingChanged;

    // Reads `window` at the end of this frame from what it shows (WindowTexts), in place
    // of its earlier reading. Shown windows are announced by themselves unless their
    // announceWhenShown is off.
    void Announce(const DialogueView& window);
    // Reads `texts` for `window` now, in place of its earlier reading (and of a pending
    // Announce), over any other reading.
    void ReadWindow(const DialogueView& window, std::vector<std::string> texts);
    // One text for an open window, cutting off what it was saying (a focus that moved).
    void SayInWindow(const DialogueView& window, std::string text);
    // The focus of a window's navigator moved to `target`: its caption is read (nothing
    // for a navigator of the scene itself or a control without words).
    void SayFocused(const FocusNavigator& navigator, const engine::Selectable& target);

    // The words of a line as they are read: rich-text tags removed, white space (tabs,
    // em spaces, line breaks) made single spaces, trimmed.
    static std::string SpeakableText(std::string_view text);
    // What a window shows, in the order it is read: the texts outside its controls (title
    // and text), then the caption of each control that can be used. Hidden parts are left
    // out.
    static std::vector<std::string> WindowTexts(const engine::GameObject& window);
    // The words on a control (its labels, joined).
    static std::string CaptionOf(const engine::GameObject& control);

    // Takes the settings' speech and sound members (SettingsApplied calls it).
    void Apply(const Settings& settings);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Layer {
        engine::Ref<const DialogueView> window;  // null: the scene's own reading (layer 0)
        std::deque<Utterance> queue;
    };
    Layer& WindowLayer(const DialogueView& window);
    bool IsTop(const Layer& layer) const { return &layer == &layers_.back(); }
    void Interrupt();
    void CloseGoneWindows();
    void AnnouncePending();
    void FollowSpeaker();
    void SpeakNext();
    void StopAll();
    void SetSpeaking(int tag, std::string text);
    std::string Language() const;

    engine::SpeechSynth* synth_ = nullptr;
    std::unique_ptr<engine::Speaker> speaker_;
    std::vector<Layer> layers_;              // [0] the scene's; above it windows, newest last
    std::optional<Utterance> current_;       // the top layer's utterance being heard
    std::vector<engine::Ref<const DialogueView>> toAnnounce_;
    std::string problem_;
    int speakingTag_ = NO_TAG;
    std::string speakingText_;
    bool on_ = false;
    bool forceOn_ = false;
    int rate_ = 1;
    int gender_ = 0;
    engine::Subscription settingsSubscription_, shownSubscription_;
};

}  // namespace Kelvane
