// The second half of the story page: choices, story buttons, pictures and keys.

#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/Gamebook.h"
#include "game/shell/ClickSound.h"
#include "game/shell/FocusNavigator.h"
#include "game/storage/LocalStorage.h"
#include "game/storage/SettingsManager.h"
#include "game/story/ScrollView.h"
#include "game/story/StoryPageHost.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"
#include "ink/Story.h"

namespace Kelvane {

// --- Offering choices ------------------------------------------------------------------------

void StoryView::OfferChoices() {
    // With no current choice the page falls back to its own story buttons and the event lists
    // their interface keys; otherwise it lists the choice texts as the labels show them. The views
    // are made first in both cases, because the event is filled from them.
    StoryPageEvent event;
    const std::vector<ink::Choice>& choices = story->CurrentChoices();
    if (choices.empty()) {
        CreateStoryButtons();
        event.kind = StoryPageEvent::Kind::Buttons;
        for (const auto& ref : renderedChoices)
            if (ref) event.options.push_back(ref->buttonKey);
    } else {
        event.kind = StoryPageEvent::Kind::Choices;
        for (const ink::Choice& choice : choices) {
            ChoiceView& view = CreateChoiceView(TrimStoryText(choice.text));
            view.choiceIndex = choice.index;
            if (view.button) {
                // The closure keeps a copy of the number, since the loop's reference is gone by
                // the time of a click.
                const int index = choice.index;
                choiceSubs_.push_back(view.button->onClick.Subscribe([this, index] { OnClickChoiceButton(index); }));
            }
            event.options.push_back(view.choiceText ? view.choiceText->text : std::string());
        }
    }
    Emit(std::move(event));
}

void StoryView::CreateStoryButtons() {
    std::vector<StoryButton> buttons;
    // The flags are tested in order, so battle wins over map, map over secrets and secrets over
    // tutorial if several are set. With none set, checkpoints and new game are offered, so the
    // page never ends up without a button.
    if (isBattle)
        buttons = {StoryButton::Battle};
    else if (isMap)
        buttons = {StoryButton::OpenMap, StoryButton::DeclineMap};
    else if (isSecret)
        buttons = {StoryButton::OpenSecrets, StoryButton::DeclineSecrets};
    else if (isTutorial)
        buttons = {StoryButton::Tutorial};
    else
        buttons = {StoryButton::Checkpoints, StoryButton::NewGame};
    for (StoryButton button : buttons) {
        const std::string key(ButtonKey(button));
        ChoiceView& view = CreateChoiceView(book().UiText(key));
        // OfferChoices reads this key back for its event. choiceIndex is left at -1, which keeps
        // IsLoneContinue from taking a story button for a choice.
        view.buttonKey = key;
        if (view.button)
            choiceSubs_.push_back(view.button->onClick.Subscribe([this, button] { OnStoryButton(button); }));
    }
}

ChoiceView& StoryView::CreateChoiceView(const std::string& text) {
    const PreparedChoice prepared = PrepareChoiceText(text);
    engine::GameObject& object = world().Instantiate(choiceViewPrefab, choiceGroupContainer);
    ChoiceView* view = object.GetComponent<ChoiceView>();
    // A prefab without the component is given one, so the returned reference is always to a real
    // view.
    if (!view) view = &object.AddComponent<ChoiceView>();
    if (view->choiceText) {
        view->choiceText->text = prepared.text;
        view->choiceText->fontSize = reading.GetFontSize();
        view->choiceText->lineSpacing = reading.GetLineHeight();
        // Choices keep their own face, except for a reader who chose the dyslexia-friendly
        // one: a choice is read as closely as a line.
        if (std::string_view(reading.font) == engine::fonts::DYSLEXIC) view->choiceText->font = reading.font;
    }
    // ChoiceView::Awake leaves the button inert, so this line is what enables a choice not marked
    // as disabled. It relies on Awake having run already; a later Awake would switch the button
    // off again.
    if (view->button) view->button->interactable = !prepared.disabled;
    // The order of creation is the position that the digit keys, the selection and PressChoiceAt
    // count by.
    renderedChoices.emplace_back(view);
    return *view;
}

void StoryView::StartChoiceReveal() {
    // The last line may report completion again a frame after a skip; the choices are
    // revealed once per refresh.
    if (choicesRevealStarted_) return;
    // The flag also opens the keyboard: HandleKeys ignores input until it is set.
    choicesRevealStarted_ = true;
    SpeakChoices();
    choicesRoutine_ = StartCoroutine(RenderChoices());
}

engine::Coroutine StoryView::RenderChoices() {
    co_await engine::WaitSeconds{0.1};
    // The routine sleeps between steps and the page may change renderedChoices meanwhile, so it
    // walks a copy. Views destroyed during a wait are skipped below without costing any time.
    const std::vector<engine::Ref<ChoiceView>> views = renderedChoices;
    for (const auto& ref : views) {
        ChoiceView* view = ref.get();
        if (!view || view->IsDestroyRequested()) continue;
        // Each wait is as long as the fade, so the choices appear one after another: three of them
        // take 0.1 + 3 * 0.5 = 1.6 seconds.
        view->FadeIn(0.5f);
        co_await engine::WaitSeconds{0.5};
    }
    if (!reading.autoAdvance || !IsLoneContinue()) co_return;
    co_await engine::WaitSeconds{FontHelper::GetAutoAdvanceSeconds(newTextChars_)};
    // A window over the page (options, a question) holds the page until it closes.
    while (host && (host->IsModalOpen() || host->IsSceneChanging())) co_await engine::WaitSeconds{0.25};
    // Both conditions are tested again because the setting or the choices may have changed during
    // the waits. The press runs OnClickChoiceButton, which stops this very routine, so no further
    // step may be placed after it.
    if (reading.autoAdvance && IsLoneContinue()) PressChoiceAt(0);
}

bool StoryView::IsLoneContinue() const {
    // Auto-advance needs exactly one view, made from story choice 0, whose trimmed text equals the
    // interface's word for continue. A lone battle or tutorial button therefore waits for the
    // reader.
    if (renderedChoices.size() != 1 || !story) return false;
    const ChoiceView* view = renderedChoices[0].get();
    if (!view || view->choiceIndex != 0) return false;
    const std::vector<ink::Choice>& choices = story->CurrentChoices();
    return choices.size() == 1 && TrimStoryText(choices[0].text) == book().UiText("ui_continue");
}

// --- Taking a choice -------------------------------------------------------------------------

void StoryView::OnClickChoiceButton(int choiceIndex) {
    PlayClickSound(world());
    const std::vector<ink::Choice>& choices = story->CurrentChoices();
    // The index is checked against the choices offered now, so a click that arrives too late is
    // logged and leaves the story where it is.
    if (choiceIndex < 0 || choiceIndex >= static_cast<int>(choices.size())) {
        world().log().Warning("StoryView: choice " + std::to_string(choiceIndex) + " is not offered");
        return;
    }
    // The text is copied before TakeChoice, because `choices` refers to the story's own list,
    // which changes as the story moves on.
    const std::string text = TrimStoryText(choices[choiceIndex].text);
    book().TakeChoice(choiceIndex);
    isContinueChoice = text == book().UiText("ui_continue");
    // The old reveal must end before the page is rebuilt, or it could still be waiting to press
    // the first choice of the next page. Zero stands for no routine.
    if (choicesRoutine_) StopCoroutine(choicesRoutine_);
    choicesRoutine_ = 0;
    // The lower edge of the content has to be read while the old page is still laid out, so this
    // comes before RefreshView.
    if (scrollView)
        if (engine::ScrollRect* area = scrollView->scrollRect(); area && area->content)
            scrollView->choiceToBotBorderOffset = area->content->offsetMin().y;
    RefreshView();
}

bool StoryView::PressChoiceAt(std::size_t position) {
    // The position counts rendered views, story buttons included, and is not the story's choice
    // index. Invoking onClick sends keys and auto-advance through the same handlers as a mouse
    // click; a missing, destroyed or disabled button gives false and nothing happens.
    if (position >= renderedChoices.size()) return false;
    ChoiceView* view = renderedChoices[position].get();
    if (!view || !view->button || !view->button->IsInteractable()) return false;
    view->button->onClick.Invoke();
    return true;
}

void StoryView::HandleKeys() {
    if (!choicesRevealStarted_ || renderedChoices.empty()) return;
    engine::Input& input = world().input();
    for (int digit = 1; digit <= 9; ++digit) {
        // This relies on Num1 to Num9 being consecutive: digit 3 gives Num1 + 2 and presses
        // position 2. A digit beyond the last choice is refused by PressChoiceAt but still ends
        // the key handling for this frame.
        const auto key = static_cast<engine::Key>(static_cast<int>(engine::Key::Num1) + digit - 1);
        if (input.GetKeyDown(key)) {
            PressChoiceAt(static_cast<std::size_t>(digit - 1));
            return;
        }
    }
    const int count = static_cast<int>(renderedChoices.size());
    int selected = selectedChoice_;
    // A negative selection means none: Down then starts at the first choice and Up at the last.
    // The ends do not wrap, so with three choices Down at 2 stays at 2 and Up at 0 stays at 0.
    if (input.GetKeyDown(engine::Key::Down)) selected = selected < 0 ? 0 : std::min(selected + 1, count - 1);
    if (input.GetKeyDown(engine::Key::Up)) selected = selected < 0 ? count - 1 : std::max(selected - 1, 0);
    if (selected != selectedChoice_) {
        SelectChoice(selected);
        if (ChoiceView* view = renderedChoices[static_cast<std::size_t>(selected)].get(); view && focus)
            focus->Focus(view->button);
    }
    // With a navigator the selection is its focus, and it presses it.
    if (!focus && selectedChoice_ >= 0 && input.GetButtonDown("Submit"))
        PressChoiceAt(static_cast<std::size_t>(selectedChoice_));
}

void StoryView::SelectChoice(int index) {
    // Only the flags are set here; ChoiceView::Update turns them into colour. An index of -1
    // matches no view and so clears the highlight.
    selectedChoice_ = index;
    for (std::size_t i = 0; i < renderedChoices.size(); ++i)
        if (ChoiceView* view = renderedChoices[i].get()) view->selected = static_cast<int>(i) == index;
}

void StoryView::HandleScrollKeys() {
    if (!scrollView) return;
    const engine::Input& input = world().input();
    // Page Up and Page Down (a controller's shoulders) move most of a screen, so the last
    // line read stays in sight; the right stick scrolls smoothly, faster the further it leans.
    const float page = 0.8f * scrollView->areaHeight();
    if (input.GetKeyDown(engine::Key::PageDown)) scrollView->ScrollBy(page);
    if (input.GetKeyDown(engine::Key::PageUp)) scrollView->ScrollBy(-page);
    const float stick = input.GetPadAxis(engine::PadAxis::RightY);
    constexpr float STICK_DEAD_ZONE = 0.25f, FULL_TILT_UNITS_PER_SECOND = 1400;
    // Scaling by the frame time keeps the speed independent of the frame rate: a lean of 0.5 gives
    // 700 units a second, or 14 in a frame of 0.02 seconds. The dead zone is not subtracted, so
    // scrolling sets in at about 350 units a second.
    if (std::fabs(stick) > STICK_DEAD_ZONE)
        scrollView->ScrollBy(stick * FULL_TILT_UNITS_PER_SECOND * static_cast<float>(world().time().deltaTime()));
}

// --- Story buttons ---------------------------------------------------------------------------

void StoryView::OnStoryButton(StoryButton button) {
    PlayClickSound(world());
    StopSpeech();
    // A failed save is logged and goes no further, so the exception does not escape from the click
    // handler.
    auto savePreBattle = [this] {
        try {
            book().SaveGamebookStatePreBattle();
        } catch (const std::exception& e) {
            world().log().Error(std::string("StoryView: the pre-battle snapshot was not saved: ") + e.what());
        }
    };
    switch (button) {
        case StoryButton::Battle:
            // isBattle is cleared only once the battle can be loaded; until then the flag stays
            // set and a refresh can offer the button again.
            if (!host || !host->CanLoadBoardgame()) {
                if (host) host->LoadBoardgame();  // logs that the battle is not there yet
                break;
            }
            isBattle = false;
            host->LoadBoardgame();
            savePreBattle();
            break;
        case StoryButton::OpenMap:
            isMap = false;
            if (host) host->OpenMapWindow();
            break;
        case StoryButton::DeclineMap:
            if (host) {
                host->SetMapFunctional(false);
                host->DisableMapAcceptMissionBtn();
            }
            // The flag must be cleared before RefreshView, since CreateStoryButtons would
            // otherwise offer the map again on a page without choices. The same holds for isSecret
            // below.
            isMap = false;
            book().JumpTo("main");
            RefreshView();
            break;
        case StoryButton::OpenSecrets:
            isSecret = false;
            if (host) host->OpenSecretsWindow();
            break;
        case StoryButton::DeclineSecrets:
            if (host) host->SetSecretsFunctional(false);
            isSecret = false;
            book().JumpTo("main");
            RefreshView();
            break;
        case StoryButton::Tutorial: {
            isTutorial = false;
            std::shared_ptr<MissionData> mission = book().MissionFromKnot("tutorial_mission", false);
            if (!mission) break;  // the gamebook logged what was wrong with the tags
            if (!host || !host->CanLoadBoardgame()) {
                isTutorial = true;  // the button stays usable
                if (host) host->LoadBoardgame();
                break;
            }
            // Energy, tutorial flag and mission are all in place before LoadBoardgame, so the load
            // already finds them.
            if (LocalStorage* prefs = world().services().Find<LocalStorage>()) prefs->SetEnergy(book().Energy());
            book().isTutorial = true;
            book().MissionData = mission;
            host->LoadBoardgame();
            savePreBattle();
            break;
        }
        case StoryButton::Checkpoints:
            if (host) host->OpenCheckpointsWindow();
            break;
        case StoryButton::NewGame:
            // Nothing is reset here; RestartGame is handed to the question as its callback.
            if (host) host->AskYesNo(book().UiText("ui_warning_restart_game"), [this] { RestartGame(); });
            break;
    }
}

void StoryView::RestartGame() {
    if (!host || !host->CanLoadIntroScene()) {
        // Resetting without the intro to go to would leave the page on a story that was
        // wiped; keep the game until the intro exists.
        if (host) host->LoadIntroScene();
        return;
    }
    book().ResetGamebook();
    host->LoadIntroScene();
}

void StoryView::OnScrollDownTextClick() {
    PlayClickSound(world());
    if (scrollView) scrollView->ScrollToBottom(0.8f);
}

void StoryView::OnUIElementClick() { PlayClickSound(world()); }

// --- Pictures --------------------------------------------------------------------------------

int StoryView::ShownPictureIndex(std::string_view id) const {
    // If a name occurs twice, the first entry wins.
    for (std::size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i].name == id) return static_cast<int>(i);
    return -1;
}

// The id is taken by value because the coroutine goes on after the caller's string may be gone.
// The event goes out at once, before the picture changes.
engine::Coroutine StoryView::UpdateStoryPicture(std::string id) {
    StoryPageEvent event;
    event.kind = StoryPageEvent::Kind::Picture;
    event.text = id;
    Emit(std::move(event));
    // An unknown id falls back to the first picture, and an empty list to an empty path.
    std::string sprite = sprites.empty() ? std::string() : sprites.front().sprite;
    if (const int index = ShownPictureIndex(id); index >= 0) {
        sprite = sprites[index].sprite;
        int number = 0;
        const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
        // Only an id that is a number to its last character is stored for the gallery: "12" stores
        // 12, while "12b" also parses as 12 but stops short of the end and is ignored. Unknown ids
        // never get this far.
        if (ec == std::errc() && end == id.data() + id.size())
            if (LocalStorage* prefs = world().services().Find<LocalStorage>()) prefs->SetGalleryItemID(number);
    }
    HideImage();
    pictureChanging_ = true;
    // The pause gives the hide animation time before the sprite is swapped, and pictureChanging_
    // is true for just this stretch.
    co_await engine::WaitSeconds{1.1};
    pictureChanging_ = false;
    if (picture) picture->sprite = sprite;
    ShowImage();
}

void StoryView::ShowImage() {
    if (pictureAnimator) pictureAnimator->SetBool("showImage", true);
    // StoryImageHolderView::Update reads this flag to decide which of its two buttons to show, so
    // it has to change together with the animator's.
    if (imageHolder) imageHolder->isVisible = true;
}

void StoryView::HideImage() {
    if (pictureAnimator) pictureAnimator->SetBool("showImage", false);
    if (imageHolder) imageHolder->isVisible = false;
}

bool StoryView::IsImageVisible() const { return imageHolder && imageHolder->isVisible; }

bool StoryView::IsImageAnimationShowing() const {
    // Part of the clip's name is enough, so a name with something before or after it also counts.
    return pictureAnimator && pictureAnimator->CurrentClipName().find("StoryShowImage") != std::string_view::npos;
}

}  // namespace Kelvane
