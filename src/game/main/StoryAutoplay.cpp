/*
 * Plays the story page by itself through simulated key presses and writes what happens as lines of
 * JSON. Page events record the offered options; BeforeStep, meant to run ahead of each engine
 * step, waits until the page is ready and lets Decide pick one. The pick becomes queued keys,
 * pressed one per step, and awaitingRefresh_ then blocks further decisions until the page offers
 * options again. Windows opened from the page are handed to WindowAutoplay. The run ends through
 * Stop, whose reason is written as the last line of its own.
 */
#include "game/main/StoryAutoplay.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/widgets/CanvasGroup.h"
#include "game/main/MainController.h"
#include "game/shell/SceneNames.h"
#include "engine/widgets/Selectable.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"
#include "text/JsonString.h"

namespace Kelvane {
namespace {

// Ten minutes of frames at 60 per second with no choice point means the page is stuck;
// so do ten seconds after a key press that brought no new page.
constexpr long STUCK_FRAMES = 60L * 600;
// Choices taken after the first stored checkpoint before the run goes back to it once.
constexpr int CHECKPOINT_AFTER = 3;
constexpr long STUCK_AFTER_PRESS_FRAMES = 60L * 10;

// Strips the markers around an icon token: ">>sword>>" has 9 characters, so 5 are kept from index
// 2, giving "sword". A bare ">>>>" has nothing inside and is returned unchanged.
std::string IconName(const std::string& token) {
    if (token.size() > 4 && token.starts_with(">>") && token.ends_with(">>")) return token.substr(2, token.size() - 4);
    return token;
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + StoryAutoplay::JsonString(items[i]);
    return out + "]";
}

}  // namespace

std::string StoryAutoplay::JsonString(const std::string& text) { return text::JsonString(text); }

StoryAutoplay::StoryAutoplay(engine::World& world, int maxChoices, Writer write)
    : world_(world), maxChoices_(maxChoices), write_(write), windows_(world, write) {
    // A scene load can bring a new page object, so the run attaches again each time. A scene
    // without a page leaves the current attachment alone.
    sceneSub_ = world_.scenes().OnSceneLoaded().Subscribe([this](engine::Scene&) {
        if (StoryView* page = world_.FindComponent<StoryView>()) Attach(*page);
    });
}

void StoryAutoplay::Write(const std::string& line) {
    if (write_) write_(line);
}

// Only the first reason counts: later calls return at once, so a single stop line is written.
void StoryAutoplay::Stop(const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    stopReason_ = reason;
    Write("{\"stop\": " + JsonString(reason) + "}");
}

// Attaching to the same page again changes nothing, which keeps a pending wait intact. For a new
// page the old options and the wait are dropped, since the refresh being waited for would have
// come from the old page.
void StoryAutoplay::Attach(StoryView& page) {
    if (page_.get() == &page) return;
    page_ = &page;
    offered_.clear();
    awaitingRefresh_ = false;
    pageSub_ = page.OnPageEvent.Subscribe([this](const StoryPageEvent& e) { OnPageEvent(e); });
}

void StoryAutoplay::OnPageEvent(const StoryPageEvent& event) {
    using Kind = StoryPageEvent::Kind;
    switch (event.kind) {
        case Kind::Line: {
            std::string text = event.text;
            // One leading tab at most is removed, and the text is otherwise written as it came.
            if (text.starts_with('\t')) text.erase(0, 1);
            const char* kind = event.meta ? "meta" : event.lineKind == LineKind::Ordinary ? "ordinary" : "icon";
            std::string line = "{\"line\": " + JsonString(text) + ", \"kind\": \"" + kind + "\"";
            if (!event.icon.empty()) line += ", \"icon\": " + JsonString(IconName(event.icon));
            Write(line + "}");
            break;
        }
        case Kind::Command: Write("{\"command\": " + JsonString(event.text) + "}"); break;
        // Picture and checkpoint texts are written without quotes, so they must already be valid
        // JSON values, such as numbers.
        case Kind::Picture: Write("{\"picture\": " + event.text + "}"); break;
        case Kind::Checkpoint:
            Write("{\"checkpoint\": " + event.text + "}");
            // Only the first checkpoint is remembered, as the number of choices taken by then. The
            // negative start value means none has been stored.
            if (checkpointAt_ < 0) checkpointAt_ = taken_;
            break;
        case Kind::Choices:
        case Kind::Buttons:
            // Choices and buttons share one list, and the flag tells Decide which kind it holds.
            // Either event ends the wait for a refresh.
            offered_ = event.options;
            offeredButtons_ = event.kind == Kind::Buttons;
            awaitingRefresh_ = false;
            break;
    }
}

// Tells whether a key press would reach the choices now. False only means not yet: BeforeStep asks
// again on the next step.
bool StoryAutoplay::ChoicesReady(const StoryView& page) const {
    if (!page.isVisible || !page.ChoicesRevealed() || page.isTextAnimated || page.renderedChoices.empty())
        return false;
    // The page takes input only once its window has opened: a resumed page reveals a
    // single choice before the scene shows the page, and a choice pressed then is lost
    // (and would look locked).
    if (!engine::GroupsAllowInteraction(page.gameObject())) return false;
    // A reader takes a choice once it has appeared.
    const ChoiceView* last = page.renderedChoices.back().get();
    if (!last || last->alpha() < 1.0f) return false;
    // A choice held back only by its window (still fading in after a scene load) is not
    // there yet; one locked by the story is.
    for (const auto& ref : page.renderedChoices)
        if (const ChoiceView* view = ref.get(); view && view->button && view->button->interactable &&
                                                !view->button->IsInteractable())
            return false;
    return true;
}

// The first nine positions map to number keys, which relies on Num1 to Num9 having consecutive
// values. Position 9 queues ten Down presses and then Return, so the first Down is expected to
// land on the first choice.
void StoryAutoplay::PressChoice(int position) {
    if (position < 9) {
        keys_.push_back(static_cast<engine::Key>(static_cast<int>(engine::Key::Num1) + position));
        return;
    }
    for (int i = 0; i <= position; ++i) keys_.push_back(engine::Key::Down);
    keys_.push_back(engine::Key::Return);
}

void StoryAutoplay::Decide(StoryView& page) {
    if (!offeredButtons_) {
        if (taken_ >= maxChoices_) {
            Stop("choices");
            return;
        }
        const int count = static_cast<int>(page.renderedChoices.size());
        // A choice the story shows but locks cannot be taken: the next open one is.
        int pick = -1;
        // The search starts at the count of choices taken, wrapped to the list, so successive
        // pages do not all get their first option. With 4 taken and 3 choices it tries 1, then 2,
        // then 0, and takes the first open one.
        for (int step = 0; step < count && pick < 0; ++step) {
            const int i = (taken_ + step) % count;
            const ChoiceView* view = page.renderedChoices[i].get();
            if (view && view->button && view->button->IsInteractable()) pick = i;
        }
        if (pick < 0) {
            Write("{\"choices\": " + JsonArray(offered_) + "}");
            Stop("locked");
            return;
        }
        Write("{\"choices\": " + JsonArray(offered_) + ", \"pick\": " + std::to_string(pick) + "}");
        PressChoice(pick);
        // The count serves both as the limit against maxChoices_ and as the starting point of the
        // next search, so button presses leave it alone.
        ++taken_;
        awaitingRefresh_ = true;
        return;
    }
    if (PlayWindowButtons(page)) return;
    // Battles are played (by the battle scene's autoplay).
    const bool battles = world_.scenes().HasLayout(SceneNames::BOARDGAME);
    // The battle and tutorial buttons are pressed only if a battle scene layout is registered to
    // play them in.
    const std::string_view pressable[] = {battles ? StoryView::ButtonKey(StoryButton::Battle) : "",
                                          battles ? StoryView::ButtonKey(StoryButton::Tutorial) : "",
                                          StoryView::ButtonKey(StoryButton::DeclineMap)};
    for (std::size_t i = 0; i < page.renderedChoices.size(); ++i) {
        const ChoiceView* view = page.renderedChoices[i].get();
        if (view && !view->buttonKey.empty() && std::find(std::begin(pressable), std::end(pressable), view->buttonKey) != std::end(pressable)) {
            Write("{\"buttons\": " + JsonArray(offered_) + ", \"press\": " + JsonString(view->buttonKey) + "}");
            PressChoice(static_cast<int>(i));
            awaitingRefresh_ = true;
            return;
        }
    }
    Write("{\"buttons\": " + JsonArray(offered_) + "}");
    // A page whose first button leads to the checkpoints is taken as the story's end. Any other
    // set of buttons left here is one the run does not press.
    const bool atEnd = !offered_.empty() && offered_.front() == StoryView::ButtonKey(StoryButton::Checkpoints);
    Stop(atEnd ? "end" : "leaves-scene");
}

// Returns false and writes nothing when the page has no button with this key, so callers can try
// one key after another.
bool StoryAutoplay::PressButton(StoryView& page, std::string_view key) {
    for (std::size_t i = 0; i < page.renderedChoices.size(); ++i) {
        const ChoiceView* view = page.renderedChoices[i].get();
        if (!view || view->buttonKey != key) continue;
        Write("{\"buttons\": " + JsonArray(offered_) + ", \"press\": " + JsonString(view->buttonKey) + "}");
        PressChoice(static_cast<int>(i));
        awaitingRefresh_ = true;
        return true;
    }
    return false;
}

// The map and the secrets are opened and played there; when nothing could be picked the
// offer is declined instead.
bool StoryAutoplay::PlayWindowButtons(StoryView& page) {
    const MainController* controller = MainController::Instance.get();
    const struct {
        StoryButton open, decline;
        bool exists;
        void (WindowAutoplay::*play)();
    } offers[] = {{StoryButton::OpenMap, StoryButton::DeclineMap, controller && controller->mapView, &WindowAutoplay::PlayMap},
                  {StoryButton::OpenSecrets, StoryButton::DeclineSecrets, controller && controller->secretsView,
                   &WindowAutoplay::PlaySecrets}};
    for (const auto& offer : offers) {
        if (!offer.exists) continue;
        // Declining is tried before opening. After a window reported that nothing could be picked,
        // the page still shows the open button, and pressing it again would repeat the same round.
        if (windows_.declined() && PressButton(page, StoryView::ButtonKey(offer.decline))) {
            windows_.ClearDeclined();
            return true;
        }
        if (PressButton(page, StoryView::ButtonKey(offer.open))) {
            (windows_.*offer.play)();
            return true;
        }
    }
    return false;
}

void StoryAutoplay::BeforeStep() {
    engine::Input& input = world_.input();
    // A key is held for one step and released at the start of the next, even after the run has
    // finished, so none stays pressed.
    if (held_ != engine::Key::Unknown) {
        input.ReleaseKey(held_);
        held_ = engine::Key::Unknown;
    }
    if (finished_) return;
    // The busy state is read before the window's step so that the change from busy to done can be
    // seen afterwards. Windows get no step while keys are queued, so the key that opens one is
    // pressed first.
    const bool windowBusy = windows_.busy();
    const bool windowStepped = keys_.empty() && windows_.BeforeStep();
    // A declined window brings the same page back, with no refresh to wait for.
    if (windowBusy && !windows_.busy() && windows_.declined()) awaitingRefresh_ = false;
    if (windowStepped) {
        idleFrames_ = 0;
        return;
    }
    if (!keys_.empty()) {
        held_ = keys_.front();
        keys_.erase(keys_.begin());
        input.PressKey(held_);
        idleFrames_ = 0;
        return;
    }
    StoryView* page = world_.FindComponent<StoryView>();
    if (page && page != page_.get()) Attach(*page);
    if (page && !awaitingRefresh_ && ChoicesReady(*page)) {
        idleFrames_ = 0;
        // The tour of the windows runs once, at the first moment the page is ready, before
        // anything is decided.
        if (tourPending_) {
            tourPending_ = false;
            windows_.Tour(tour_);
            return;
        }
        // With the first checkpoint stored after 2 choices, it is loaded at the next choice page
        // once 5 have been taken. This happens once, only on a touring run, and not when the
        // choice limit is already reached.
        if (tour_ && !checkpointLoaded_ && !offeredButtons_ && checkpointAt_ >= 0 && taken_ >= checkpointAt_ + CHECKPOINT_AFTER &&
            taken_ < maxChoices_) {
            checkpointLoaded_ = true;
            windows_.LoadFirstCheckpoint();
            return;
        }
        Decide(*page);
        return;
    }
    // Steps that press a key, move a window or find the page ready reset the count, so only an
    // unbroken idle stretch ends the run. After a press the limit is 600 steps, otherwise 36000.
    if (++idleFrames_ > (awaitingRefresh_ ? STUCK_AFTER_PRESS_FRAMES : STUCK_FRAMES)) Stop("stuck");
}

void StoryAutoplay::OtherSceneStep(long linesWritten) {
    if (finished_) return;
    // In scenes without the story page, progress is any change in the number of lines written.
    // This idle count is separate from the page's, so neither wait uses up the other.
    if (linesWritten != frontEndLines_) {
        frontEndLines_ = linesWritten;
        frontEndIdleFrames_ = 0;
        return;
    }
    if (++frontEndIdleFrames_ > STUCK_FRAMES) Stop("stuck");
}

}  // namespace Kelvane
