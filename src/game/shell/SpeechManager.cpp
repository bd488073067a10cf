/*
 * Speaks the scene's lines and the open windows' texts one utterance at a time. Each source has a
 * layer with its own queue: the first belongs to the scene, later ones to windows, and the last is
 * the one being read. Queue and ReadWindow fill the queues and SpeakNext takes from the top one.
 * LateUpdate drops closed windows, reads newly announced ones and moves on when the speaker falls
 * silent. current_ holds the utterance in progress; after a reset and SpeakNext it tells whether
 * anything started.
 */
#include "game/shell/SpeechManager.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/speech/Speaker.h"
#include "engine/speech/SpeechSynth.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Selectable.h"
#include "game/shell/FocusNavigator.h"
#include "game/storage/LocalStorage.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {

// The scene's layer exists from the start and StopAll keeps it, so front() and back() have
// something to refer to.
SpeechManager::SpeechManager() { layers_.emplace_back(); }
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
    // The first check that fails gives problem_ its text. speaker_ is made only when all of them
    // pass; otherwise it stays null and the reading methods return early.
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
    shownSubscription_ = DialogueView::OnShownEvent().Subscribe([this](DialogueView& window) {
        if (window.announceWhenShown) Announce(window);
    });
}

void SpeechManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    // The speaker's worker thread stops with it, before the synth service goes.
    speaker_.reset();
}

void SpeechManager::LateUpdate() {
    if (!speaker_) return;
    // The order matters: closed windows go first so that a new one is stacked on a live layer, and
    // the speaker is followed last so that it continues with the layer now on top.
    CloseGoneWindows();
    AnnouncePending();
    FollowSpeaker();
}

std::string SpeechManager::Language() const {
    const LocalStorage* prefs = world().services().Find<LocalStorage>();
    const std::string language = prefs ? prefs->Language() : std::string();
    return language.empty() ? std::string("en") : language;
}

// --- The scene's reading --------------------------------------------------------------------

void SpeechManager::Queue(Utterance utterance) {
    if (!Enabled() || !speaker_) return;
    utterance.text = SpeakableText(utterance.text);
    if (utterance.text.empty()) return;
    // Scene lines go to the scene's layer even while a window is open, and wait there until the
    // windows over it close.
    layers_.front().queue.push_back(std::move(utterance));
    // Started now rather than at the end of the frame, so a line and its speech begin together.
    if (layers_.size() == 1 && !speaker_->IsSpeaking()) SpeakNext();
}

void SpeechManager::Stop() {
    // This also drops a line that Interrupt put back for later, so a stopped scene doesn't resume
    // when the window closes.
    layers_.front().queue.clear();
    if (layers_.size() > 1) return;  // a window is being read; the scene's was paused
    current_.reset();
    if (speaker_) speaker_->Stop();
    SetSpeaking(NO_TAG, {});
}

// --- Windows --------------------------------------------------------------------------------

void SpeechManager::Announce(const DialogueView& window) {
    if (!Enabled() || !speaker_) return;
    for (const auto& pending : toAnnounce_)
        if (pending.get() == &window) return;
    // Just the window is noted; its texts are gathered in LateUpdate, so labels filled in between
    // are read too.
    toAnnounce_.emplace_back(&window);
}

SpeechManager::Layer& SpeechManager::WindowLayer(const DialogueView& window) {
    for (Layer& layer : layers_)
        if (layer.window.get() == &window) return layer;
    // Must run before the new layer is added, because Interrupt puts the unfinished utterance back
    // into the queue of the layer on top.
    Interrupt();  // the reading below pauses under the new window
    Layer& layer = layers_.emplace_back();
    layer.window = &window;
    return layer;
}

void SpeechManager::ReadWindow(const DialogueView& window, std::vector<std::string> texts) {
    if (!Enabled() || !speaker_) return;
    // A direct reading replaces the pending announcement; otherwise AnnouncePending would later
    // read the whole window and wipe this text.
    std::erase_if(toAnnounce_, [&](const engine::Ref<const DialogueView>& w) { return w.get() == &window; });
    Layer& layer = WindowLayer(window);
    layer.queue.clear();
    for (std::string& text : texts)
        if (std::string words = SpeakableText(text); !words.empty()) layer.queue.push_back({std::move(words), WINDOW_TAG});
    if (!IsTop(layer)) return;  // read once the windows over it close
    current_.reset();
    speaker_->Stop();
    SpeakNext();
    if (!current_) SetSpeaking(NO_TAG, {});
}

void SpeechManager::SayInWindow(const DialogueView& window, std::string text) {
    std::vector<std::string> texts;
    texts.push_back(std::move(text));
    ReadWindow(window, std::move(texts));
}

void SpeechManager::SayFocused(const FocusNavigator& navigator, const engine::Selectable& target) {
    if (!Enabled() || navigator.layer == FocusNavigator::SCENE_LAYER) return;
    const DialogueView* window = navigator.window ? navigator.window : navigator.GetComponent<DialogueView>();
    if (!window) return;
    std::string caption = SpeakableText(CaptionOf(target.gameObject()));
    if (!caption.empty()) SayInWindow(*window, std::move(caption));
}

void SpeechManager::CloseGoneWindows() {
    // Runs from the top down and stops at 1, so the scene's layer is kept and an erase doesn't
    // shift the layers still to be checked. With layers scene, A and B and both windows gone, B is
    // removed and A begins; then A, now on top, is stopped and removed, and the scene resumes.
    for (std::size_t i = layers_.size(); i-- > 1;) {
        const DialogueView* window = layers_[i].window.get();
        if (window && window->isVisible && window->gameObject().activeInHierarchy()) continue;
        const bool top = i == layers_.size() - 1;
        layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!top) continue;
        // Closing the window stops its reading; the one below goes on.
        current_.reset();
        speaker_->Stop();
        SpeakNext();
        if (!current_) SetSpeaking(NO_TAG, {});
    }
}

void SpeechManager::AnnouncePending() {
    std::vector<engine::Ref<const DialogueView>> pending;
    // Swapped out because ReadWindow erases from toAnnounce_, which would upset a loop over it. A
    // window may have closed since it was announced, so its state is checked again below.
    pending.swap(toAnnounce_);
    for (const auto& ref : pending)
        if (const DialogueView* window = ref.get(); window && window->isVisible && window->gameObject().activeInHierarchy())
            ReadWindow(*window, WindowTexts(window->gameObject()));
}

// --- Speaking -------------------------------------------------------------------------------

void SpeechManager::Interrupt() {
    // The utterance returns whole to the front of its queue, so it is spoken again from its
    // beginning; one that isn't resumable is dropped.
    if (current_ && current_->resumable) layers_.back().queue.push_front(std::move(*current_));
    current_.reset();
    if (speaker_) speaker_->Stop();
}

void SpeechManager::FollowSpeaker() {
    const engine::SpeakerUpdate update = speaker_->Update();
    if (update.kind == engine::SpeakerUpdate::Kind::Started && current_) {
        // One line per utterance: what a bug report needs to tell what was heard when.
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", update.seconds);
        world().log().Info(std::string("Speech: ") + seconds + " s for \"" + current_->text + "\"");
    } else if (update.kind == engine::SpeakerUpdate::Kind::Failed) {
        // One line that cannot be spoken is skipped; the next one is tried.
        world().log().Warning(std::string("Speech: ") + update.error);
    }
    // Silence means the utterance finished or failed. Either way the next one is taken, and
    // listeners are told of silence only if none starts.
    if (speaker_->IsSpeaking()) return;
    current_.reset();
    SpeakNext();
    if (!current_) SetSpeaking(NO_TAG, {});
}

void SpeechManager::SpeakNext() {
    std::deque<Utterance>& queue = layers_.back().queue;
    engine::VoiceDef voice;
    voice.language = Language();
    voice.gender = gender_ == 1 ? engine::VoiceGender::Female : engine::VoiceGender::Male;
    // A rate outside 0 to 2 falls back to the middle entry: 5 gives index 1.
    voice.wordsPerMinute = RATE_WPM[rate_ >= 0 && rate_ <= 2 ? rate_ : 1];
    while (!queue.empty()) {
        Utterance next = std::move(queue.front());
        queue.pop_front();
        try {
            speaker_->Speak(next.text, voice);
        } catch (const std::exception& e) {
            world().log().Warning(std::string("Speech: ") + e.what());
            continue;
        }
        // Must come before the move below, after which next.text could no longer be relied on.
        SetSpeaking(next.tag, next.text);
        current_ = std::move(next);
        return;
    }
}

void SpeechManager::StopAll() {
    // Dropping the window layers and the queues means that nothing resumes when speech is turned
    // on again; new text has to be queued.
    layers_.resize(1);
    layers_.front().queue.clear();
    toAnnounce_.clear();
    current_.reset();
    if (speaker_) speaker_->Stop();
    SetSpeaking(NO_TAG, {});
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
    if (!Enabled()) StopAll();
}

// --- Text -----------------------------------------------------------------------------------

std::string SpeechManager::SpeakableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A space is remembered and written only ahead of the next kept character, so runs collapse
    // and both ends are trimmed: two spaces, "Go", a line break, a space, "now" and a space become
    // "Go now".
    bool space = false;
    const auto emitSpace = [&] { space = !out.empty(); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            // A tag is skipped without leaving a space, so the words on either side of it join. An
            // opening bracket with no closing one after it is ordinary text, as in "3 < 5".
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

namespace {

bool Shown(const engine::GameObject& object) { return object.activeSelf() && !object.IsDestroyRequested(); }

void CollectLabels(const engine::GameObject& object, std::vector<std::string>& out) {
    if (!Shown(object)) return;
    if (const auto* label = object.GetComponent<engine::Label>(); label && label->enabled()) {
        if (std::string words = SpeechManager::SpeakableText(label->text); !words.empty()) out.push_back(std::move(words));
    }
    for (const engine::GameObject* child : object.Children()) CollectLabels(*child, out);
}

void CollectWindow(const engine::GameObject& object, std::vector<std::string>& texts, std::vector<std::string>& controls) {
    if (!Shown(object)) return;
    if (const auto* control = object.GetComponent<engine::Selectable>()) {
        // A control is read by its caption among the controls, and only when it can be used
        // (its own flag: a window fading in holds its controls back for a moment).
        if (control->enabled() && control->interactable)
            if (std::string caption = SpeechManager::CaptionOf(object); !caption.empty()) controls.push_back(caption);
        // Returning here keeps a control's labels out of the texts, so a button isn't read twice
        // and a disabled one isn't read at all.
        return;
    }
    if (const auto* label = object.GetComponent<engine::Label>(); label && label->enabled()) {
        if (std::string words = SpeechManager::SpeakableText(label->text); !words.empty()) texts.push_back(std::move(words));
    }
    for (const engine::GameObject* child : object.Children()) CollectWindow(*child, texts, controls);
}

}  // namespace

std::string SpeechManager::CaptionOf(const engine::GameObject& control) {
    std::vector<std::string> labels;
    CollectLabels(control, labels);
    std::string caption;
    // Labels join in tree order, parent before children: "Volume" and "50" give "Volume 50".
    for (const std::string& label : labels) caption += (caption.empty() ? "" : " ") + label;
    return caption;
}

std::vector<std::string> SpeechManager::WindowTexts(const engine::GameObject& window) {
    std::vector<std::string> texts, controls;
    CollectWindow(window, texts, controls);
    // Controls follow the texts whatever their order in the tree, so the message is heard before
    // the choices.
    texts.insert(texts.end(), std::make_move_iterator(controls.begin()), std::make_move_iterator(controls.end()));
    return texts;
}

}  // namespace Kelvane
