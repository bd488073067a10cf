/*
 * Drives the intro page from story text to the move into the main scene. A refresh pulls lines
 * from the gamebook, builds a hidden view for each displayable line and for each choice, then
 * types the lines one after another; the end of the last one starts the choices fading in. Picking
 * a choice advances the story and refreshes again, which closes the loop. The typing position and
 * the lists of rendered lines and choices are shared by typing, skipping, speech and restyling, so
 * a view's place in its list also serves as its speech tag. The controller handles leaving the
 * page, and two small components feed in taps and the delayed opening.
 */
#include "game/frontend/IntroView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/Typewriter.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/LinePreparation.h"
#include "game/shell/ClickSound.h"
#include "game/shell/SceneNames.h"
#include "game/shell/SceneTransition.h"
#include "game/shell/SpeechManager.h"
#include "game/storage/LocalStorage.h"
#include "game/storage/SettingsManager.h"
#include "game/story/ReadingSettings.h"
#include "game/story/StoryWidgets.h"
#include "ink/Story.h"

namespace Kelvane {

namespace {

// Null covers both a missing manager and a manager without a story, so callers need one test
// before they touch the story.
GamebookManager* LiveGamebook() {
    GamebookManager* gm = GamebookManager::Instance.get();
    return gm && gm->HasStory() ? gm : nullptr;
}

// Without a LocalStorage service the font is chosen as for "en". Size and spacing come from the
// same settings object, so one call leaves the label consistent.
void ApplyLineReading(engine::Label& label) {
    const Settings& s = SettingsManager::Current();
    const LocalStorage* prefs = label.world().services().Find<LocalStorage>();
    label.font = ReadingSettings::ReadingFont(s, prefs ? prefs->Language() : std::string("en"));
    label.fontSize = FontHelper::GetFontSize(s);
    label.lineSpacing = FontHelper::GetLineHeight(s);
}

// Sets no font, unlike the line version, so a choice keeps the font its prefab came with.
void ApplyChoiceReading(engine::Label& label) {
    label.fontSize = FontHelper::GetFontSize();
    label.lineSpacing = FontHelper::GetLineHeight();
}

}  // namespace

// Called straight after ResetState, both at start and on restart. The achievement values are set
// before values are read from the story, so keep the two calls in this order.
void AfterStoryReset() {
    if (GamebookManager* gm = LiveGamebook()) {
        gm->SetAchievementValues();
        gm->GetValuesFromStory();
    }
}

// --- Page ----------------------------------------------------------------------------

void IntroView::Start() {
    GamebookManager* gm = LiveGamebook();
    // Returning here leaves story null, which makes RefreshView do nothing, and no settings or
    // speech subscription is made.
    if (!gm) {
        world().log().Warning("Intro: the gamebook manager is not running; the page stays empty");
        return;
    }
    story = &gm->Story();
    // Whatever path the story was sent to, the intro plays the script from its start.
    story->ResetState();
    AfterStoryReset();
    ApplyReading();
    if (SettingsManager* settings = SettingsManager::Instance.get())
        settingsSub_ = settings->SettingsApplied.Subscribe([this](const Settings&) { ApplyReading(); });
    if (SpeechManager* speech = SpeechManager::Instance.get())
        speechSub_ = speech->SpeakingChanged.Subscribe([this](int tag) { MarkSpoken(tag); });
}

// Restyles views already on the page when settings change; views built later get the same styling
// as they are created. Handles whose object is gone are skipped.
void IntroView::ApplyReading() {
    for (const auto& line : renderedText)
        if (engine::GameObject* object = line.get())
            if (auto* view = object->GetComponent<IntroTextView>(); view && view->Text()) ApplyLineReading(*view->Text());
    for (const auto& choice : renderedChoices)
        if (engine::GameObject* object = choice.get())
            if (auto* view = object->GetComponent<IntroChoiceView>(); view && view->choiceText)
                ApplyChoiceReading(*view->choiceText);
    // The gap between lines and between choices equals the font size, so spacing grows with the
    // text.
    for (engine::GameObject* container : {textContainer, choiceGroupContainer})
        if (container)
            if (auto* group = container->GetComponent<engine::VerticalLayoutGroup>()) group->spacing = FontHelper::GetFontSize();
}

void IntroView::Update() {
    if (world().input().GetButtonDown("Jump")) SkipTextAnimation();
    // Number keys pick a visible choice, as on the story page.
    for (int i = 0; i < 9 && i < static_cast<int>(renderedChoices.size()); ++i) {
        // Relies on the number keys being consecutive in Key: i = 2 tests Num1 + 2, the third
        // choice.
        if (!world().input().GetKeyDown(static_cast<engine::Key>(static_cast<int>(engine::Key::Num1) + i))) continue;
        engine::GameObject* view = renderedChoices[i].get();
        auto* choice = view ? view->GetComponent<IntroChoiceView>() : nullptr;
        if (choice && choice->button && choice->button->IsInteractable()) choice->button->onClick.Invoke();
        // Stop at the first pressed key even if its button could not be used. A click rebuilds
        // renderedChoices, so going on would walk the new list with the old keys.
        return;
    }
}

void IntroView::OnDisable() {
    // Without these subscriptions a typewriter that completes later can no longer advance the
    // page.
    lineSubs_.clear();
    StopSpeech();
}

void IntroView::RemoveChildren(engine::GameObject* parent) {
    if (!parent) return;
    for (engine::GameObject* child : parent->Children()) {
        // Gone from layout at once, destroyed at the end of the frame.
        child->SetActive(false);
        engine::Destroy(*child);
    }
}

void IntroView::RefreshUI() {
    // After "Continue." the old lines stay and typing resumes behind them. With 5 lines typed,
    // renderedIndex is 5, so 3 new lines take positions 5 to 7. After another choice the page
    // empties and counting restarts at 0.
    if (!isContinueChoice) {
        RemoveChildren(textContainer);
        renderedText.clear();
        lineSubs_.clear();
        renderedIndex = 0;
        if (introScrollView) introScrollView->ResetContent();
    }
    RemoveChildren(choiceGroupContainer);
    renderedChoices.clear();
    choiceSubs_.clear();
}

void IntroView::RefreshView() {
    if (!story) return;
    // Speech and the record of printed lines are cleared before anything new is built, so the
    // reading time used by auto-continue counts this refresh alone, even when older lines stay on
    // the page.
    StopSpeech();
    choicesSpoken_ = false;
    RenderedContent = {};
    RefreshUI();
    // A story error ends the lines there (the gamebook logs it); the restart button below
    // still offers a way on.
    if (GamebookManager* gm = LiveGamebook()) {
        for (StoryLine& line : gm->ContinueStory(true)) {
            RenderedContent.PrintedLines.push_back(line.record);
            PrepareContentView(line);
        }
    }
    // The choice views must exist before RenderLine below: at instant speed the whole page can
    // finish inside that call, and its end speaks the choices and starts their fade.
    const std::vector<ink::Choice> choices = story->CurrentChoices();
    if (!choices.empty()) {
        for (const ink::Choice& choice : choices) {
            const std::string text = TrimStoryText(choice.text);
            IntroChoiceView& view = CreateChoiceView(text);
            // The story's own index is kept for taking the choice; the position in renderedChoices
            // serves the number keys and speech tags. Index and text are captured by value because
            // the choices vector ends with this method.
            const int index = choice.index;
            if (view.button)
                choiceSubs_.push_back(view.button->onClick.Subscribe([this, index, text] { OnClickChoiceButton(index, text); }));
        }
    } else if (isCharacterCreate) {
        GamebookManager* gm = LiveGamebook();
        IntroChoiceView& view = CreateChoiceView(gm ? gm->UiText("ui_creater_character") : "Create your character");
        if (view.button)
            choiceSubs_.push_back(view.button->onClick.Subscribe([this] {
                PlayClickSound(world());
                if (IntroController* controller = IntroController::Instance.get()) controller->LoadMainScene();
            }));
    } else {
        // Reached when the story offers no choice and no character creation command has been met,
        // which includes lines cut short by an error.
        IntroChoiceView& view = CreateChoiceView(INTRO_RESTART_TEXT);
        if (view.button)
            choiceSubs_.push_back(view.button->onClick.Subscribe([this] {
                PlayClickSound(world());
                story->ResetState();
                AfterStoryReset();
                // Cleared before the refresh so that RefreshUI removes the old lines instead of
                // adding the restarted script below them.
                isContinueChoice = false;
                RefreshView();
            }));
    }
    RenderLine();
    ScrollUp();
    refreshed.Invoke();
}

// Turns one story line into a hidden view and adds it to the typing order. The character creation
// command makes no view; it just sets the flag that RefreshView checks when no choices are left.
void IntroView::PrepareContentView(const StoryLine& storyLine) {
    if (storyLine.command == StoryCommand::CreateCharacter) {
        isCharacterCreate = true;
        return;
    }
    // The intro page shows the other command lines as text.
    const std::string& text = storyLine.record.text;
    // Ordinary lines arrive already prepared; other command lines are prepared here from their raw
    // text.
    const PreparedLine line =
        storyLine.command == StoryCommand::None ? storyLine.shown : PrepareDisplayedLine(text, true);
    const engine::Template* prefab = &textPrefab;
    if (line.kind == LineKind::BigIcon) prefab = &metaViewPrefab;
    if (line.kind == LineKind::SmallIcon) prefab = &statsViewPrefab;
    // Without a prefab or container the line gets no view, but its record is already in
    // PrintedLines and still counts towards reading time.
    if (!prefab->build || !textContainer) return;
    engine::GameObject& object = world().Instantiate(*prefab, textContainer);
    auto* view = object.GetComponent<IntroTextView>();
    engine::Label* label = view ? view->Text() : object.GetComponentInChildren<engine::Label>(true);
    if (view && line.kind != LineKind::Ordinary) view->SetIcon(line.icon);
    if (label) {
        ApplyLineReading(*label);
        label->text = line.text;
        // The tab that starts a paragraph is drawn as an em space: fonts have no tab glyph.
        if (label->text.starts_with('\t')) label->text.replace(0, 1, "\u2003");
        // Meta text is taken again from the raw record with its marker removed, replacing the
        // prepared text set above: ">>META>> Noted" shows as "Noted".
        if (line.meta) {
            label->color = Look().meta;
            label->fontStyle = engine::FontStyle::Italic;
            label->text = RemoveAll(text, ">>META>> ");  // no tab on the intro page
        }
        // Shown only as the typewriter reaches it.
        label->maxVisibleCharacters = 0;
    }
    auto* group = object.GetComponent<engine::CanvasGroup>();
    if (!group) group = &object.AddComponent<engine::CanvasGroup>();
    // Zero visible characters hide just the label; zero alpha also hides the rest of the view,
    // such as an icon, until RenderLine reaches it.
    group->alpha = 0;
    renderedText.emplace_back(&object);
}

// Adds the view component if the prefab lacks it, so a reference can be returned in every case.
// Its button and choiceText may still be null, which is why callers test the button before
// subscribing.
IntroChoiceView& IntroView::CreateChoiceView(const std::string& text) {
    engine::GameObject& object = world().Instantiate(choiceViewPrefab, choiceGroupContainer);
    auto* view = object.GetComponent<IntroChoiceView>();
    if (!view) view = &object.AddComponent<IntroChoiceView>();
    if (view->choiceText) {
        view->choiceText->text = text;
        ApplyChoiceReading(*view->choiceText);
    }
    renderedChoices.emplace_back(&object);
    return *view;
}

void IntroView::RenderLine() {
    if (renderedIndex >= static_cast<int>(renderedText.size())) {
        // Nothing (more) to type, e.g. a refresh that printed no line: the choices must
        // still come, or the page would wait for ever.
        OnLastLineRenderComplete();
        OnTextRevealEnded();
        return;
    }
    isTextAnimated = true;
    engine::GameObject* object = renderedText[renderedIndex].get();
    auto* view = object ? object->GetComponent<IntroTextView>() : nullptr;
    engine::Typewriter* typewriter = view ? view->Typewriter() : nullptr;
    if (!view || !typewriter) {
        OnLineRenderComplete();
        return;
    }
    if (engine::CanvasGroup* group = view->Group()) group->alpha = 1;
    // With 3 lines this is true at index 2. The last line gets both listeners: the first moves
    // renderedIndex to 3 and types nothing more, the second brings on the choices.
    const bool last = renderedIndex + 1 == static_cast<int>(renderedText.size());
    // Subscribe before Type and Skip below, since a line may complete inside those calls and its
    // completion would otherwise be missed.
    lineSubs_.push_back(typewriter->onPrintCompleted.Subscribe([this] { OnLineRenderComplete(); }));
    if (last) {
        lineSubs_.push_back(typewriter->onPrintCompleted.Subscribe([this] {
            OnLastLineRenderComplete();
            OnTextRevealEnded();
        }));
    }
    engine::Label* label = view->Text();
    SpeakLine(static_cast<std::size_t>(renderedIndex));
    // The reader's reveal speed: normal keeps the typewriter's own pace; instant shows the
    // line whole, and its completion types the next one in the same pass.
    const Settings& settings = SettingsManager::Current();
    const float perChar = FontHelper::GetSecondsPerChar(settings);
    typewriter->Type(label ? label->text : std::string(), settings.revealSpeedValue == 1 ? -1.0f : perChar);
    if (perChar <= 0 && typewriter->IsSkippable()) typewriter->Skip();
}

// Advances first and compares afterwards, so renderedIndex ends equal to the number of lines,
// which is where the next "Continue." picks up.
void IntroView::OnLineRenderComplete() {
    ++renderedIndex;
    // The last line's own listener starts the choices.
    if (renderedIndex < static_cast<int>(renderedText.size())) RenderLine();
}

void IntroView::OnLastLineRenderComplete() {
    SpeakChoices();
    // Stopping an earlier run keeps two coroutines from fading the same choices or both pressing a
    // lone "Continue.".
    if (renderChoices_) StopCoroutine(renderChoices_);
    renderChoices_ = StartCoroutine(RenderChoices());
}

// Fades the choices in one by one: three choices start at 0.1, 0.9 and 1.7 seconds, and the last
// is done at 2.5. The list can change during a wait, so its size and the handles are read again on
// every pass.
engine::Coroutine IntroView::RenderChoices() {
    co_await engine::WaitSeconds{0.1};
    for (std::size_t i = 0; i < renderedChoices.size(); ++i) {
        engine::GameObject* object = renderedChoices[i].get();
        auto* view = object && !object->IsDestroyRequested() ? object->GetComponent<IntroChoiceView>() : nullptr;
        if (!view) continue;
        view->FadeIn(0.8f);
        co_await engine::WaitSeconds{0.8};
    }
    // Auto-continue: a lone "Continue." is taken after time to read this refresh's lines.
    if (!SettingsManager::Current().autoAdvanceValue || renderedChoices.size() != 1) co_return;
    std::size_t characters = 0;
    for (const Line& line : RenderedContent.PrintedLines) characters += FontHelper::ReadCharacters(line.text);
    // Checked before and after the reading wait, because the choice may have been replaced or
    // marked for destruction in between. The text must match "Continue." after trimming, so a lone
    // story choice with other wording waits for the reader.
    const auto loneContinue = [this]() -> engine::Button* {
        engine::GameObject* object = renderedChoices.size() == 1 ? renderedChoices[0].get() : nullptr;
        auto* view = object && !object->IsDestroyRequested() ? object->GetComponent<IntroChoiceView>() : nullptr;
        if (!view || !view->choiceText || !view->button || TrimStoryText(view->choiceText->text) != INTRO_CONTINUE_TEXT)
            return nullptr;
        return view->button;
    };
    if (!loneContinue()) co_return;
    co_await engine::WaitSeconds{FontHelper::GetAutoAdvanceSeconds(characters)};
    // The setting is read again so that switching auto-continue off during the wait takes effect.
    if (engine::Button* button = loneContinue(); button && button->IsInteractable() && SettingsManager::Current().autoAdvanceValue)
        button->onClick.Invoke();
}

// Skipped lines still pass through RenderLine as they start, so they are still queued for speech.
void IntroView::SkipTextAnimation() {
    // By index: a skipped line's completion starts the next one, which is then skipped in
    // the same pass, so one skip shows every remaining line.
    for (std::size_t i = 0; i < renderedText.size(); ++i) {
        engine::GameObject* object = renderedText[i].get();
        auto* view = object ? object->GetComponent<IntroTextView>() : nullptr;
        engine::Typewriter* typewriter = view ? view->Typewriter() : nullptr;
        if (typewriter && typewriter->IsSkippable()) typewriter->Skip();
    }
    isTextAnimated = false;
    if (introScrollView) introScrollView->ManageScrollToBotBtn(true);
}

// The order matters: the story takes the choice, the continue flag is set for RefreshUI to read,
// the running fade or auto-continue is stopped, and the page is then rebuilt. Without a live
// gamebook the choice goes to the story directly.
void IntroView::OnClickChoiceButton(int choiceIndex, const std::string& choiceText) {
    PlayClickSound(world());
    if (GamebookManager* gm = LiveGamebook()) {
        gm->TakeChoice(choiceIndex);
    } else if (story) {
        story->ChooseChoiceIndex(choiceIndex);
    }
    isContinueChoice = TrimStoryText(choiceText) == INTRO_CONTINUE_TEXT;
    if (renderChoices_) StopCoroutine(renderChoices_);
    renderChoices_ = 0;
    if (introScrollView && introScrollView->scrollRect && introScrollView->scrollRect->content)
        introScrollView->choiceToBotBorderOffset = introScrollView->scrollRect->content->offsetMin().y;
    RefreshView();
}

// --- Reading aloud ---------------------------------------------------------------------------

namespace {
// The third choice has tag 1002. Line tags start at 0, so the two ranges stay apart while line
// positions are below 1000.
constexpr int CHOICE_SPEECH_TAG = 1000;  // a choice's position plus this; a line's is its own
}  // namespace

void IntroView::SpeakLine(std::size_t position) {
    SpeechManager* speech = SpeechManager::Instance.get();
    engine::GameObject* object = position < renderedText.size() ? renderedText[position].get() : nullptr;
    auto* view = object ? object->GetComponent<IntroTextView>() : nullptr;
    if (speech && view && view->Text()) speech->Queue({view->Text()->text, static_cast<int>(position)});
}

void IntroView::SpeakChoices() {
    SpeechManager* speech = SpeechManager::Instance.get();
    // The choices are queued once per refresh, as RefreshView resets the flag. With no speech
    // manager the flag is left unset.
    if (!speech || std::exchange(choicesSpoken_, true)) return;
    for (std::size_t i = 0; i < renderedChoices.size(); ++i) {
        engine::GameObject* object = renderedChoices[i].get();
        auto* view = object ? object->GetComponent<IntroChoiceView>() : nullptr;
        // The spoken number is the position plus one, matching the number key that picks the
        // choice.
        if (view && view->choiceText)
            speech->Queue({std::to_string(i + 1) + ". " + view->choiceText->text, CHOICE_SPEECH_TAG + static_cast<int>(i)});
    }
}

void IntroView::StopSpeech() {
    if (SpeechManager* speech = SpeechManager::Instance.get()) speech->Stop();
}

// Every view is updated on each change, so the previous marker goes out as the new one comes on. A
// tag that matches no view clears them all.
void IntroView::MarkSpoken(int tag) {
    for (std::size_t i = 0; i < renderedText.size(); ++i)
        if (engine::GameObject* object = renderedText[i].get()) SetSpeakingMarker(*object, static_cast<int>(i) == tag);
    for (std::size_t i = 0; i < renderedChoices.size(); ++i)
        if (engine::GameObject* object = renderedChoices[i].get())
            SetSpeakingMarker(*object, CHOICE_SPEECH_TAG + static_cast<int>(i) == tag);
}

void IntroView::ScrollUp() {
    // Needed just when lines were added below older ones; a page that was emptied had its scroll
    // content reset in RefreshUI.
    if (!isContinueChoice || !introScrollView) return;
    // Layout is brought up to date first so that the scroll works with the sizes of the new views.
    engine::ForceUpdateCanvases(world());
    introScrollView->ScrollUp(1);
}

void IntroView::OnScrollDownTextClick() {
    if (introScrollView) introScrollView->ScrollToBottom(0.8f);
}

void IntroView::PlayHeaderAnimation() {
    if (headerTextView) headerTextView->isPlaying = true;
}

// --- Controller ----------------------------------------------------------------------

void IntroController::Awake() {
    Instance = this;
    sceneTransition = &SceneTransition::On(gameObject());
    engine::GameObject* parent = container ? container : &gameObject();
    // A view or button already assigned is kept; the prefabs fill in what is missing.
    if (!introView && introViewPrefab.build) introView = world().Instantiate(introViewPrefab, parent).GetComponent<IntroView>();
    if (!skipIntroBtn && skipIntroBtnPrefab.build) {
        engine::GameObject& button = world().Instantiate(skipIntroBtnPrefab, parent);
        // As last sibling the button is drawn over the page and receives taps ahead of it.
        button.SetAsLastSibling();
        skipIntroBtn = button.GetComponent<engine::Button>();
    }
    if (skipIntroBtn) skipSub_ = skipIntroBtn->onClick.Subscribe([this] { OnSkipIntroClick(); });
}

void IntroController::Start() {
    GamebookManager* gm = LiveGamebook();
    // Without a live story the button keeps the caption from its prefab.
    if (!skipIntroBtn || !gm) return;
    if (auto* label = skipIntroBtn->gameObject().GetComponentInChildren<engine::Label>(true))
        label->text = gm->UiText("ui_skip_intro");
}

void IntroController::OnDestroy() {
    // Clears the shared pointer just if it still refers to this controller, so one that has since
    // taken its place is left registered.
    if (Instance.get() == this) Instance.reset();
}

void IntroController::OnSkipIntroClick() {
    // Later taps do nothing: the main scene is loaded once.
    if (skipIntroBtn) skipIntroBtn->onClick.Clear();
    skipSub_.Release();
    LoadMainScene();
}

// Shared by the skip button and the character creation choice. The story is moved before the load
// starts, so the main scene finds it at character creation; without a live gamebook the scene is
// loaded all the same.
void IntroController::LoadMainScene() {
    if (GamebookManager* gm = LiveGamebook()) gm->JumpTo("character_creation");
    sceneTransition->StartLoadScene(SceneNames::MAIN);
}

void IntroTapToSkip::OnPointerUp(engine::PointerEventData& data) {
    // Tells a tap from a drag by comparing squared distances, limit included. With maxTravel 10, a
    // move of (6, 8) gives 100 and skips the animation, while (8, 8) gives 128 and does not.
    const engine::Vector2 moved = data.position - data.pressPosition;
    if (page && moved.x * moved.x + moved.y * moved.y <= maxTravel * maxTravel) page->SkipTextAnimation();
}

void IntroOpening::Start() {
    // RefreshView does nothing until IntroView::Start has set the story, so the opening has to
    // come after it. The page is tested when the delay ends, not when it begins.
    Invoke("OpenIntro", delay, [this] {
        if (!page) return;
        page->RefreshView();
        page->PlayHeaderAnimation();
    });
}

}  // namespace Kelvane
