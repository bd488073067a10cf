/*
 * Plays the front-end scenes by feeding keys and button presses before each frame and writes what
 * happened as one JSON object per line. A scene load resets the per-scene state; after that
 * BeforeStep picks the action for the active scene, and an action whose button is not ready is
 * tried again on a later frame. On the intro, taking a choice sets awaiting_, and only the page's
 * refresh, which also writes the new lines, clears it. That handshake keeps one choice point from
 * being answered twice.
 */
#include "game/frontend/FrontendAutoplay.h"

#include "engine/core/World.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Selectable.h"
#include "game/frontend/IntroView.h"
#include "game/frontend/MenuController.h"
#include "game/frontend/StartScreens.h"
#include "game/gamebook/LinePreparation.h"
#include "game/shell/ModalController.h"
#include "game/shell/SceneNames.h"
#include "ink/Story.h"
#include "text/JsonString.h"

namespace Kelvane {

namespace {

// Obeys the same lock a player meets: a missing or non-interactive button is not invoked. The
// result tells the caller whether to log the press and mark the action done.
bool Press(engine::Button* button) {
    if (!button || !button->IsInteractable()) return false;
    button->onClick.Invoke();
    return true;
}

// Strips two characters from each end: a token of 7 characters keeps the 3 in the middle. Tokens
// of 4 or fewer have nothing between the marks and are returned whole.
std::string IconName(const std::string& token) {
    return token.size() > 4 ? token.substr(2, token.size() - 4) : token;
}

}  // namespace

std::string FrontendAutoplay::JsonString(const std::string& text) { return text::JsonString(text); }

FrontendAutoplay::FrontendAutoplay(engine::World& world, std::string language, Writer write, Budget budget)
    : world_(world), language_(NormalizeLanguage(language)), write_(std::move(write)), budget_(std::move(budget)) {
    sceneSub_ = world_.scenes().OnSceneLoaded().Subscribe([this](engine::Scene& scene) {
        Write("{\"scene\": " + JsonString(scene.name()) + "}");
        acted_ = false;
        awaiting_ = false;
        // The old page goes away with its scene, so its subscription and reference are dropped
        // before the next page is met.
        refreshSub_.Unsubscribe();
        page_.reset();
    });
}

void FrontendAutoplay::Write(const std::string& line) {
    if (write_) write_(line);
}

void FrontendAutoplay::Tap(engine::Key key) {
    // Remembered so that the next BeforeStep releases the key; a tap is therefore held for one
    // frame.
    held_ = key;
    world_.input().PressKey(key);
}

bool FrontendAutoplay::BeforeStep() {
    if (held_ != engine::Key::Unknown) {
        world_.input().ReleaseKey(held_);
        held_ = engine::Key::Unknown;
    }
    const std::string& scene = world_.scenes().activeScene().name();
    if (scene == SceneNames::LANGUAGE) {
        // Waits until the controller has started; acted_ then limits the scene to one press.
        if (auto* controller = world_.FindComponent<LanguageController>(); controller && !acted_ && controller->started()) {
            acted_ = true;
            controller->OnLangButtonClick(language_);
        }
        return true;
    }
    if (scene == SceneNames::LOADER) return true;
    if (scene == SceneNames::MENU) {
        PlayMenu();
        return true;
    }
    if (scene == SceneNames::INTRO) {
        if (IntroController* controller = IntroController::Instance.get(); controller && controller->introView)
            PlayIntro(*controller->introView);
        return true;
    }
    return false;
}

void FrontendAutoplay::PlayMenu() {
    MenuController* menu = MenuController::Instance.get();
    if (!menu || !menu->started() || !menu->menuView) return;
    // Checked before acted_, because pressing new game sets acted_ and the question it opens still
    // has to be answered.
    if (ModalController* modal = menu->Modal(); modal && modal->IsOpen()) {
        // The new-game question: wait until it takes input, then answer yes.
        const std::vector<engine::Button*> answers = modal->Modal->Buttons();
        if (!answers.empty() && Press(answers.front())) Write("{\"buttons\": [\"ui_modal_yes\", \"ui_modal_no\"], \"press\": \"ui_modal_yes\"}");
        return;
    }
    if (acted_) return;
    // A game in progress is resumed, so a second run goes on where the first stopped.
    if (Press(menu->menuView->resumeGameBtn)) {
        acted_ = true;
        Write("{\"buttons\": [\"ui_resume_game\", \"ui_new_game\"], \"press\": \"ui_resume_game\"}");
    } else if (Press(menu->menuView->newGameBtn)) {
        acted_ = true;
        Write("{\"buttons\": [\"ui_new_game\"], \"press\": \"ui_new_game\"}");
    }
}

void FrontendAutoplay::OnIntroRefreshed(IntroView& page) {
    awaiting_ = false;
    for (const Line& line : page.RenderedContent.PrintedLines) {
        if (line.text == ">>>CREATE_CHARACTER") {
            Write("{\"command\": \"CREATE_CHARACTER\"}");
            continue;
        }
        const PreparedLine shown = PrepareDisplayedLine(line.text, true);
        std::string text = shown.text;
        // Only one leading tab is removed, so deeper indentation stays in the transcript.
        if (text.starts_with('\t')) text.erase(0, 1);
        if (shown.meta) text = RemoveAll(line.text, ">>META>> ");
        const char* kind = shown.meta ? "meta" : shown.kind == LineKind::Ordinary ? "ordinary" : "icon";
        std::string out = "{\"line\": " + JsonString(text) + ", \"kind\": \"" + kind + "\"";
        if (!shown.icon.empty()) out += ", \"icon\": " + JsonString(IconName(shown.icon));
        Write(out + "}");
    }
}

void FrontendAutoplay::PlayIntro(IntroView& page) {
    // The first sight of a page subscribes to its refreshes, once per page; assigning refreshSub_
    // replaces the subscription to an earlier one.
    if (page_.get() != &page) {
        page_ = &page;
        refreshSub_ = page.refreshed.Subscribe([this, &page] { OnIntroRefreshed(page); });
    }
    if (awaiting_ || page.renderedChoices.empty()) return;
    if (page.isTextAnimated) {
        Tap(engine::Key::Space);  // the Jump button: show the lines at once
        return;
    }
    std::vector<IntroChoiceView*> views;
    for (auto& ref : page.renderedChoices)
        if (engine::GameObject* object = ref.get())
            if (auto* view = object->GetComponent<IntroChoiceView>()) views.push_back(view);
    // The last choice is the one tested, so nothing is picked until it is fully opaque.
    if (views.empty() || views.back()->alpha() < 1.0f) return;
    if (!page.story || page.story->CurrentChoices().empty()) {
        // The one button at the end of the intro's flow.
        const std::string key = page.isCharacterCreate ? "ui_creater_character" : "ui_skip_intro";
        Write("{\"buttons\": [" + JsonString(key) + "], \"press\": " + JsonString(key) + "}");
        awaiting_ = true;
        if (page.isCharacterCreate) {
            Press(views.front()->button);
        } else if (IntroController* controller = IntroController::Instance.get()) {
            Press(controller->skipIntroBtn);
        }
        return;
    }
    // awaiting_ stays false here, so a run that goes on asks the budget again on the next frame
    // and may call outOfChoices more than once.
    if (budget_.mayChoose && !budget_.mayChoose()) {
        if (budget_.outOfChoices) budget_.outOfChoices();
        return;
    }
    // Walks through the positions as choices are taken: with 4 taken and 3 offered, 4 mod 3 picks
    // index 1, the second choice. The views list is not empty here, so the division is defined.
    const int pick = taken_ % static_cast<int>(views.size());
    std::string offered;
    for (IntroChoiceView* view : views) offered += (offered.empty() ? "" : ", ") + JsonString(view->choiceText->text);
    Write("{\"choices\": [" + offered + "], \"pick\": " + std::to_string(pick) + "}");
    ++taken_;
    if (budget_.chose) budget_.chose();
    awaiting_ = true;
    // Indexes 0 to 8 map to the keys 1 to 9, which relies on the number keys being consecutive in
    // the enum. From index 9 on there is no single digit, so the button is pressed directly.
    if (pick < 9) {
        Tap(static_cast<engine::Key>(static_cast<int>(engine::Key::Num1) + pick));
    } else {
        Press(views[pick]->button);
    }
}

}  // namespace Kelvane
