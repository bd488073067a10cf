/*
 * Turns the played story into a page of line views and reveals them one after another, then lets
 * the choices or buttons appear. RefreshView runs the pass in a fixed order: choose the record,
 * clear or keep the old views, print restored and new lines, offer choices, start the reveal. From
 * there each line's completion event calls RenderLine for the next line, and the last one stores a
 * pending checkpoint and starts the choice reveal. A position in renderedText ties it together: it
 * is the reveal index and also the speech tag. isContinueChoice decides throughout whether new
 * lines extend the page or replace it.
 */
#include "game/story/StoryView.h"

#include <cassert>
#include <charconv>
#include <exception>

#include "engine/anim/Animator.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/SpeechManager.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"
#include "game/story/ScrollView.h"
#include "game/story/StoryPageHost.h"
#include "game/story/StoryWidgets.h"
#include "game/ui/ContainerView.h"
#include "ink/Story.h"

namespace Kelvane {

namespace {

// Does nothing on an object that has no canvas group, so such a view simply keeps the alpha it
// has.
void SetAlpha(engine::GameObject& object, float alpha) {
    if (auto* group = object.GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

}  // namespace

// The two decline buttons share one key, so a key can't be turned back into a button. The views
// point at string literals and stay valid for the whole run.
std::string_view StoryView::ButtonKey(StoryButton button) {
    switch (button) {
        case StoryButton::Battle: return "ui_to_battle";
        case StoryButton::OpenMap: return "ui_go_to_world_map";
        case StoryButton::DeclineMap: return "ui_go_back";
        case StoryButton::OpenSecrets: return "ui_go_to_secrets";
        case StoryButton::DeclineSecrets: return "ui_go_back";
        case StoryButton::Tutorial: return "ui_load_strategy_game";
        case StoryButton::Checkpoints: return "ui_restart_from_available_checkpoints";
        case StoryButton::NewGame: return "ui_start_new_game";
    }
    return "";
}

// Call it only once Start has found a gamebook: the assert is gone when NDEBUG is defined, and the
// dereference then has no check.
Gamebook& StoryView::book() const {
    assert(gamebook && "StoryView used before Start found the gamebook");
    return *gamebook;
}

// --- Lifecycle -------------------------------------------------------------------------------

void StoryView::Start() {
    // A gamebook set beforehand wins over the global one. Without a loaded story, story stays null
    // and RefreshView returns at once.
    if (!gamebook) gamebook = GamebookManager::Instance.get();
    if (!gamebook || !gamebook->HasStory()) {
        world().log().Error("StoryView: no gamebook with a loaded story; the page stays empty");
        return;
    }
    // Points at the gamebook's current story, so it has to be taken again when that story is
    // replaced, as ContinueAfterReload does.
    story = &gamebook->Story();
    if (!checkpointsManager && host) checkpointsManager = host->Checkpoints();
    if (host) {
        // Both start switched off and are switched on by the Map and Secrets commands in
        // PrepareContentView, so this has to come before the RefreshView at the end of Start.
        host->SetMapFunctional(false);
        host->SetSecretsFunctional(false);
    }
    if (picture && !sprites.empty()) {
        const LocalStorage* prefs = world().services().Find<LocalStorage>();
        // Without local storage the picture with id 1 is looked up. A negative index, meaning no
        // match, falls back to the first entry, which exists because the list was checked for
        // being empty.
        const int id = prefs ? prefs->galleryItemID() : 1;
        const int index = ShownPictureIndex(std::to_string(id));
        picture->sprite = sprites[index < 0 ? 0 : index].sprite;
    }
    if (scrollView) scrollView->isTextAnimated = [this] { return isTextAnimated; };
    if (focus)
        focusSub_ = focus->OnFocusChanged.Subscribe([this](engine::Selectable* target) {
            // Stays -1 when the focus is on something other than a choice, which clears the
            // selection. Comparing with the current selection keeps a focus change that alters
            // nothing from selecting again.
            int index = -1;
            for (std::size_t i = 0; i < renderedChoices.size(); ++i)
                if (ChoiceView* view = renderedChoices[i].get(); view && view->button == target) index = static_cast<int>(i);
            if (index != selectedChoice_) SelectChoice(index);
        });
    if (imageHolder) imageHolder->story = this;
    // The reader's text settings, now and whenever the options apply new ones.
    const auto language = [this] {
        // Read on each call instead of being captured once, so applying settings also picks up a
        // changed language.
        const LocalStorage* prefs = world().services().Find<LocalStorage>();
        return prefs ? prefs->Language() : std::string("en");
    };
    reading = ReadingSettings::From(SettingsManager::Current(), language());
    if (SettingsManager* settings = SettingsManager::Instance.get())
        settingsSub_ = settings->SettingsApplied.Subscribe([this, language](const Settings& s) {
            reading = ReadingSettings::From(s, language());
            ApplyReadingToPage();
        });
    ApplyReadingToPage();
    if (SpeechManager* speech = SpeechManager::Instance.get())
        speechSub_ = speech->SpeakingChanged.Subscribe([this](int tag) { MarkSpoken(tag); });
    // Comes last because the first lines may be printed, revealed and queued for speech inside
    // this call, and they need the reading settings and the subscriptions made above.
    RefreshView();
}

void StoryView::Update() {
    DialogueView::Update();
    // The base update runs even on a hidden page; only the page's own keys are held back while it
    // is hidden, a modal is open or the scene is changing.
    if (!isVisible || (host && (host->IsModalOpen() || host->IsSceneChanging()))) return;
    if (world().input().GetButtonDown("Jump")) SkipTextAnimation();
    HandleScrollKeys();
    HandleKeys();
}

void StoryView::OnDisable() {
    // Dropping the completion subscriptions cuts the reveal chain: a line that finishes after this
    // no longer starts the next one.
    lineSubs_.clear();
    StopSpeech();
}

void StoryView::OnDestroy() {
    FileManager* files = world().services().Find<FileManager>();
    // With saves suspended the stored lines are left as they are. A missing gamebook doesn't
    // prevent saving.
    if (!files || !RenderedContent || (gamebook && gamebook->SavesSuspended())) return;
    try {
        files->Save(*RenderedContent, SAVE_NAME);
    } catch (const std::exception& e) {
        world().log().Error(std::string("StoryView: the printed lines were not saved: ") + e.what());
    }
}

void StoryView::Show() {
    DialogueView::Show();
    ApplyReadingToPage();
}

// Brings views that already exist up to date; lines made later get the same settings in
// DisplayLine. The gap between items equals the font size, so at size 30 both lists get a spacing
// of 30 and it grows with the text.
void StoryView::ApplyReadingToPage() {
    for (const auto& line : renderedText)
        if (engine::GameObject* view = line.get()) ApplyReading(*view);
    for (const auto& choice : renderedChoices)
        if (ChoiceView* view = choice.get())
            for (engine::Label* label : view->gameObject().GetComponentsInChildren<engine::Label>(true)) {
                label->fontSize = reading.GetFontSize();
                label->lineSpacing = reading.GetLineHeight();
            }
    for (engine::GameObject* container : {textContainer, choiceGroupContainer})
        if (container)
            if (auto* group = container->GetComponent<engine::VerticalLayoutGroup>()) group->spacing = reading.GetFontSize();
}

void StoryView::Hide() {
    StopSpeech();
    HideImage();
    DialogueView::Hide();
}

void StoryView::ApplyReading(engine::GameObject& view) {
    if (auto* line = view.GetComponent<StoryTextView>())
        if (engine::Label* label = line->Text()) {
            label->font = reading.font;
            label->fontSize = reading.GetFontSize();
            label->lineSpacing = reading.GetLineHeight();
        }
}

void StoryView::Emit(StoryPageEvent event) { OnPageEvent.Invoke(event); }

// --- Refresh ---------------------------------------------------------------------------------

void StoryView::RefreshView() {
    if (!story) return;
    StopSpeech();  // what was being read belongs to the page before this refresh
    // A continue choice goes on writing to the current record. Any other refresh starts an empty
    // one, so the saved text always matches what is on the page.
    if (!isContinueChoice || !RenderedContent) {
        RenderedContent = std::make_shared<Kelvane::RenderedContent>();
    } else if (RenderedContent.use_count() > 1) {
        // A checkpoint holds this record: it keeps the text it was reached with.
        RenderedContent = std::make_shared<Kelvane::RenderedContent>(*RenderedContent);
    }
    RefreshUI();
    // A story that can't continue is waiting at its choices and would yield no text, so the page
    // is rebuilt from the saved lines. A loaded checkpoint forces the same, and its flag is
    // cleared so that it counts for one refresh only.
    if (!story->CanContinue() || book().isCheckpointLoaded) {
        book().isCheckpointLoaded = false;
        RestorePrintedLines();
    }
    AppendStoryLines();
    // Must precede RenderLine: with an instant reveal, or nothing to reveal, RenderLine reaches
    // StartChoiceReveal before it returns, and the choices have to exist by then.
    OfferChoices();
    if (!isContinueChoice && containerView) {
        SetAlpha(containerView->gameObject(), 0);
        containerView->FadeIn(0.4f);
    }
    RenderLine();
    ScrollUp();
}

void StoryView::AppendStoryLines() {
    newTextChars_ = 0;
    for (StoryLine& line : book().ContinueStory()) {
        newTextChars_ += FontHelper::ReadCharacters(line.record.text);
        // Command lines are recorded too, although they show nothing. That is how a restored page
        // sets its battle, map and other flags again.
        RenderedContent->PrintedLines.push_back(line.record);
        PrepareContentView(line);
    }
}

// Works like a continue refresh, but never restores saved lines, since the printed views are still
// on the page.
void StoryView::ContinueAfterReload() {
    if (!gamebook || !gamebook->HasStory()) return;
    story = &gamebook->Story();
    // A line still fading in would be skipped by the appended reveal: show them all now.
    SkipTextAnimation();
    // Stopped after the skip above, because finishing the last line calls StartChoiceReveal. A
    // routine left running would go on while RefreshUI clears the choices it was started for.
    if (choicesRoutine_) StopCoroutine(choicesRoutine_);
    choicesRoutine_ = 0;
    // Makes RefreshUI keep the existing lines and move the index on to the first appended one.
    isContinueChoice = true;
    if (RenderedContent.use_count() > 1) RenderedContent = std::make_shared<Kelvane::RenderedContent>(*RenderedContent);
    RefreshUI();
    AppendStoryLines();
    OfferChoices();
    RenderLine();
    ScrollUp();
}

void StoryView::RestorePrintedLines() {
    FileManager* files = world().services().Find<FileManager>();
    std::shared_ptr<Kelvane::RenderedContent> restored;
    if (files) {
        LoadResult<Kelvane::RenderedContent> result = files->TryLoad<Kelvane::RenderedContent>(SAVE_NAME);
        // A failed load is only logged here; the null check below handles it together with a
        // missing file manager.
        if (result.failed()) world().log().Info(result.error);
        restored = result.record;
    }
    if (!restored) {
        // Missing and unreadable alike: the page says so instead of showing nothing.
        restored = std::make_shared<Kelvane::RenderedContent>();
        restored->PrintedLines.emplace_back(book().UiText("ui_error_empty"));
        world().log().Warning("RenderedContent with PrintedLines is null! This shouldn't happen!");
    }
    // The restored record becomes the live one, so the lines AppendStoryLines adds afterwards
    // extend it and are saved with it.
    RenderedContent = restored;
    for (const Line& line : RenderedContent->PrintedLines) PrepareContentView(PrepareStoryLine(line));
}

// When continuing, the index moves from the last shown line to the first new one: with 5 lines
// shown it goes from 4 to 5, the position the next DisplayLine fills. Otherwise lines,
// subscriptions and index start from zero. Choices are cleared in both cases.
void StoryView::RefreshUI() {
    if (isContinueChoice) {
        renderedIndex += 1;
    } else {
        renderedIndex = 0;
        renderedText.clear();
        lineSubs_.clear();
        if (textContainer)
            for (engine::GameObject* child : textContainer->Children()) world().Destroy(*child);
        if (scrollView) scrollView->ResetContent();
    }
    renderedChoices.clear();
    choiceSubs_.clear();
    selectedChoice_ = -1;
    choicesRevealStarted_ = false;
    if (choiceGroupContainer) {
        std::vector<engine::GameObject*> children = choiceGroupContainer->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) world().Destroy(**it);
    }
}

// Cases that break only set flags for later steps and end in a Command event. Cases that return
// put a line on the page, and DisplayLine sends the event for it.
void StoryView::PrepareContentView(const StoryLine& line) {
    const std::string& text = line.record.text;
    const StoryCommand command = line.command;
    switch (command) {
        case StoryCommand::Battle: isBattle = true; break;
        case StoryCommand::Map:
            if (host) host->SetMapFunctional(true);
            isMap = true;
            break;
        case StoryCommand::Image:
            isPicture = true;
            // There is one name and one flag, so if several image commands come in one refresh,
            // the last one is shown.
            pictureName = RegexPicture(text);
            break;
        case StoryCommand::Checkpoint:
            // A command without tags gives an empty list, which replaces the tags of an earlier
            // checkpoint. They are judged later, in StoreCheckpoint.
            checkpointTags = line.record.tags.value_or(std::vector<std::string>{});
            isCheckpoint = true;
            break;
        case StoryCommand::Tutorial: isTutorial = true; break;
        case StoryCommand::Secrets:
            if (host) host->SetSecretsFunctional(true);
            isSecret = true;
            break;
        case StoryCommand::CreateCharacter: DisplayLine(PrepareDisplayedLine(text)); return;
        case StoryCommand::None: DisplayLine(line.shown); return;
    }
    StoryPageEvent event;
    event.kind = StoryPageEvent::Kind::Command;
    event.text = std::string(CommandName(command));
    Emit(std::move(event));
}

// Adds one hidden view at the end of renderedText; RenderLine makes it visible when its turn
// comes. Without a text container there is neither a view nor an event.
void StoryView::DisplayLine(const PreparedLine& prepared) {
    if (!textContainer) return;
    const engine::Template& tmpl = prepared.kind == LineKind::BigIcon     ? metaViewPrefab
                                   : prepared.kind == LineKind::SmallIcon ? statsViewPrefab
                                                                          : textPrefab;
    engine::GameObject& view = world().Instantiate(tmpl, textContainer);
    auto* line = view.GetComponent<StoryTextView>();
    engine::Label* label = line ? line->Text() : view.GetComponentInChildren<engine::Label>(true);
    if (label) {
        label->text = prepared.text;
        // The tab that starts a paragraph is drawn as an em space: fonts have no tab glyph.
        if (label->text.starts_with('\t')) label->text.replace(0, 1, "\u2003");
        if (prepared.meta) {
            label->color = Look().meta;
            label->fontStyle = engine::FontStyle::Italic;
        }
    }
    if (line && !prepared.icon.empty()) line->SetIcon(prepared.icon);
    SetAlpha(view, 0);
    ApplyReading(view);
    renderedText.emplace_back(view);
    StoryPageEvent event;
    event.kind = StoryPageEvent::Kind::Line;
    // Taken from the prepared text, so listeners get the leading tab and not the em space put in
    // the label.
    event.text = prepared.text;
    event.lineKind = prepared.kind;
    event.meta = prepared.meta;
    event.icon = prepared.icon;
    Emit(std::move(event));
}

std::string StoryView::LineText(std::size_t position) const {
    if (position >= renderedText.size() || !renderedText[position]) return {};
    const engine::Label* label = renderedText[position]->GetComponentInChildren<engine::Label>(true);
    if (!label) return {};
    std::string text = label->text;
    // The em space takes three bytes in UTF-8, hence the 3; this reverses the replacement made in
    // DisplayLine.
    if (text.starts_with("\u2003")) text.replace(0, 3, "\t");
    return text;
}

// --- Reveal ----------------------------------------------------------------------------------

void StoryView::RenderLine() {
    // Cleared at once because RenderLine runs again for each line, and the picture change must
    // start only with the first.
    if (isPicture) {
        StartCoroutine(UpdateStoryPicture(pictureName));
        isPicture = false;
    }
    const int count = static_cast<int>(renderedText.size());
    // With 3 old lines and only commands added, the index is 3 and the count 3, so it goes back to
    // 2 and the next append starts at 3 again. On an empty page it becomes -1, which the next
    // append raises to 0.
    if (renderedIndex >= count) {
        // Nothing new to reveal (command lines only, or an empty page): finish now so the
        // buttons still come. The index stays on the last line for the next append.
        renderedIndex = count - 1;
        OnLastLineRenderComplete();
        OnTextRevealEnded();
        return;
    }
    isTextAnimated = true;
    engine::GameObject* view = renderedText[renderedIndex].get();
    auto* line = view ? view->GetComponent<StoryTextView>() : nullptr;
    if (!line) {
        OnLineRenderComplete();
        return;
    }
    SetAlpha(*view, 0);
    SpeakLine(static_cast<std::size_t>(renderedIndex));
    // Subscribe before starting the reveal: Skip can report completion before it returns, and a
    // later subscription would miss it and stop the chain.
    lineSubs_.push_back(line->PrintCompleted().Subscribe([this] { OnLineRenderComplete(); }));
    // True for index 2 of 3 lines. On that line OnLineRenderComplete finds no successor and does
    // nothing, so these two handlers finish the page.
    if (renderedIndex + 1 == count) {
        lineSubs_.push_back(line->PrintCompleted().Subscribe([this] { OnLastLineRenderComplete(); }));
        lineSubs_.push_back(line->PrintCompleted().Subscribe([this] { OnTextRevealEnded(); }));
    }
    // Instant: shown now, and its completion reveals the next line in the same pass.
    if (reading.lineRevealSeconds <= 0) {
        line->Skip();
    } else {
        line->FadeIn(reading.lineRevealSeconds);
    }
}

void StoryView::OnLineRenderComplete() {
    if (renderedIndex < static_cast<int>(renderedText.size()) - 1) {
        renderedIndex += 1;
        RenderLine();
    }
}

void StoryView::OnLastLineRenderComplete() {
    // Runs once the last line is shown, when the record already holds every line of this refresh,
    // so the checkpoint gets the complete page.
    StoreCheckpoint();
    StartChoiceReveal();
}

void StoryView::OnTextRevealEnded() {
    isTextAnimated = false;
    if (scrollView) scrollView->ManageScrollToBotBtn(true);
}

// Goes front to back because skipping the line being revealed makes its completion start the next
// one, which the loop then skips in turn.
void StoryView::SkipTextAnimation() {
    // Copied: the cascade of notifications may not change the list, but be safe.
    const std::vector<engine::Ref<engine::GameObject>> lines = renderedText;
    for (const auto& ref : lines) {
        engine::GameObject* view = ref.get();
        if (auto* line = view ? view->GetComponent<StoryTextView>() : nullptr) {
            line->Skip();
            // Set after every skip, since the completion may have called RenderLine for the next
            // line, which turns the flag on again.
            isTextAnimated = false;
        }
    }
    if (scrollView) scrollView->ManageScrollToBotBtn(true);
}

void StoryView::StoreCheckpoint() {
    if (!isCheckpoint) return;
    // Cleared before anything can fail, so a checkpoint is tried once and a bad one isn't tried
    // again after the next reveal.
    isCheckpoint = false;
    const std::optional<CheckpointTags> named = ParseCheckpointTags(checkpointTags);
    if (!named) {
        std::string tags;
        for (const std::string& tag : checkpointTags) tags += (tags.empty() ? "#" : " #") + tag;
        world().log().Warning("Checkpoint skipped: its tags \"" + tags +
                              "\" are not a decimal id and a label");
        return;
    }
    if (!checkpointsManager) {
        world().log().Warning("Checkpoint " + std::to_string(named->id) + " skipped: the scene has no checkpoint manager");
        return;
    }
    try {
        // The record is handed over as a shared pointer, not as a copy. While the checkpoint holds
        // it, its use count is above 1, and the next continue copies it before adding lines.
        checkpointsManager->AddCheckpoint(
            Checkpoint(named->id, named->label, book().GetCurrentGamebookState(), RenderedContent));
    } catch (const std::exception& e) {
        world().log().Warning("Checkpoint " + std::to_string(named->id) + " was not stored: " + e.what());
        return;
    }
    StoryPageEvent event;
    event.kind = StoryPageEvent::Kind::Checkpoint;
    event.text = std::to_string(named->id);
    Emit(std::move(event));
}

// --- Reading aloud ---------------------------------------------------------------------------

void StoryView::SpeakLine(std::size_t position) {
    // The tag is the line's position, which MarkSpoken uses to find the view again.
    if (SpeechManager* speech = SpeechManager::Instance.get())
        speech->Queue({LineText(position), static_cast<int>(position)});
}

void StoryView::SpeakChoices() {
    SpeechManager* speech = SpeechManager::Instance.get();
    if (!speech) return;
    // Spoken numbers start at 1 to match the number keys, while tags count from 0: the second
    // choice is read as "2. ..." with tag 1001.
    for (std::size_t i = 0; i < renderedChoices.size(); ++i)
        if (const ChoiceView* view = renderedChoices[i].get(); view && view->choiceText)
            speech->Queue({std::to_string(i + 1) + ". " + view->choiceText->text, CHOICE_SPEECH_TAG + static_cast<int>(i)});
}

void StoryView::StopSpeech() {
    if (SpeechManager* speech = SpeechManager::Instance.get()) speech->Stop();
}

// Goes through every line and choice, so the marker moves off the previous one as it lands on the
// new one. A tag that matches nothing clears all markers and scrolls nowhere.
void StoryView::MarkSpoken(int tag) {
    engine::GameObject* heard = nullptr;
    for (std::size_t i = 0; i < renderedText.size(); ++i)
        if (engine::GameObject* view = renderedText[i].get()) {
            SetSpeakingMarker(*view, static_cast<int>(i) == tag);
            if (static_cast<int>(i) == tag) heard = view;
        }
    for (std::size_t i = 0; i < renderedChoices.size(); ++i)
        if (ChoiceView* view = renderedChoices[i].get()) {
            SetSpeakingMarker(view->gameObject(), CHOICE_SPEECH_TAG + static_cast<int>(i) == tag);
            if (CHOICE_SPEECH_TAG + static_cast<int>(i) == tag) heard = &view->gameObject();
        }
    // The line being heard is scrolled into sight, so the eye can follow the voice.
    if (heard && scrollView)
        if (auto* rect = heard->GetComponent<engine::RectTransform>()) scrollView->KeepInView(*rect);
}

void StoryView::ScrollUp() {
    if (!isContinueChoice || !scrollView) return;
    // The appended lines have not been laid out yet; without this the scroll would work from the
    // old content height.
    engine::ForceUpdateCanvases(world());
    scrollView->ScrollUp(1.0f);
}

}  // namespace Kelvane
