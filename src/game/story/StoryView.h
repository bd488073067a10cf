#pragma once
// Kelvane::StoryView: the story page of the main scene. Each refresh continues the played
// story until it stops, turns every line into a record (Line) and either a command (a
// flag, nothing shown) or a line view, reveals the new lines one per frame, then offers
// the story's choices or, when it has none, story buttons chosen by the command flags.
// The lines of the page are kept in RenderedContent, saved as "PrintedLines" when the
// page is destroyed and restored when the page comes back while the story waits at its
// choices.
//
// Keys (while the page is visible and no modal dialog is open): 1-9 take that choice,
// Up/Down select a choice and Enter takes it, Space ("Jump") shows every line at once.
//
// Behaviour beyond the plain contract, chosen so that nothing is lost or stuck:
// - after a continue choice the new lines are appended to the same record, so a resume
//   or a checkpoint brings the whole page back; a record shared with a checkpoint is
//   copied first, so the checkpoint keeps the text it was reached with;
// - a refresh with nothing to reveal finishes its reveal at once (buttons still appear);
// - an unreadable "PrintedLines" counts as a missing one;
// - a checkpoint with bad tags, or one that cannot be saved, is skipped with a warning
//   and the choices still appear;
// - the stored picture id is looked up by name, with the first picture as fallback.
//
// Reading aloud (SpeechManager, when on): each line is queued as it is revealed and the
// offered choices or buttons after the lines, with their numbers ("1. ..."); the line or
// choice being heard carries the speaking marker. A refresh, a story button or leaving
// the page stops the speech.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "game/gamebook/LinePreparation.h"
#include "game/storage/RenderedContent.h"
#include "game/story/ReadingSettings.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Animator;
class UiImage;
}  // namespace engine

namespace ink {
class Story;
}

namespace Kelvane {

class FocusNavigator;

class ChoiceView;
class ContainerView;
class CheckpointsManager;
class Gamebook;
class ScrollView;
class StoryImageHolderView;
class StoryPageHost;

// A story picture: its decimal id and the asset it shows.
struct StoryPicture {
    std::string name;
    std::string sprite;
};

// The reaction behind a story button.
enum class StoryButton { Battle, OpenMap, DeclineMap, OpenSecrets, DeclineSecrets, Tutorial, Checkpoints, NewGame };

// What the page did, for the autoplay transcript and for tests.
struct StoryPageEvent {
    enum class Kind { Line, Command, Picture, Checkpoint, Choices, Buttons };
    Kind kind = Kind::Line;
    std::string text;       // Line: the shown text; Command: its name; Picture, Checkpoint: the id
    LineKind lineKind = LineKind::Ordinary;
    bool meta = false;
    std::string icon;       // Line: the icon token
    std::vector<std::string> options;  // Choices: their texts; Buttons: their keys
};

class StoryView : public DialogueView {
public:
    static constexpr const char* SAVE_NAME = "PrintedLines";
    // Speech tags: a line's position in renderedText, a choice's position plus this.
    static constexpr int CHOICE_SPEECH_TAG = 1000;

    // The page reads its own lines and choices, not as a window.
    StoryView() { announceWhenShown = false; }

    // --- Set in the layout ---------------------------------------------------------------
    engine::GameObject* textContainer = nullptr;
    engine::GameObject* choiceGroupContainer = nullptr;
    ContainerView* containerView = nullptr;
    engine::Template textPrefab, metaViewPrefab, statsViewPrefab, choiceViewPrefab;
    StoryImageHolderView* imageHolder = nullptr;
    ScrollView* scrollView = nullptr;
    // The page's keyboard and controller focus; the arrow keys' choice follows it.
    FocusNavigator* focus = nullptr;
    engine::UiImage* picture = nullptr;
    // Plays the picture's show and hide: bool "showImage", clips "StoryShowImage" and
    // "StoryHideImage".
    engine::Animator* pictureAnimator = nullptr;
    std::vector<StoryPicture> sprites;
    StoryPageHost* host = nullptr;
    ReadingSettings reading;
    // The gamebook; GamebookManager::Instance when left empty.
    Gamebook* gamebook = nullptr;

    // --- State ---------------------------------------------------------------------------
    ink::Story* story = nullptr;
    std::vector<engine::Ref<engine::GameObject>> renderedText;
    std::vector<engine::Ref<ChoiceView>> renderedChoices;
    int renderedIndex = 0;
    bool isContinueChoice = false;
    bool isTextAnimated = false;
    bool isBattle = false, isTutorial = false, isPicture = false, isMap = false, isSecret = false,
         isCheckpoint = false;
    std::vector<std::string> checkpointTags;
    std::string pictureName = "1";
    std::shared_ptr<Kelvane::RenderedContent> RenderedContent = std::make_shared<Kelvane::RenderedContent>();
    CheckpointsManager* checkpointsManager = nullptr;
    engine::Event<const StoryPageEvent&> OnPageEvent;

    // --- Operations ----------------------------------------------------------------------
    void Show() override;
    void Hide() override;
    void RefreshView();
    // After the gamebook's story was replaced by a new build (live reload): takes the new
    // runtime, keeps the printed page (every line shown at once), and goes on from the
    // story's place: its choices when the state was carried, the restarted passage
    // appended to the page otherwise.
    void ContinueAfterReload();
    void SkipTextAnimation();
    void OnClickChoiceButton(int choiceIndex);
    void OnStoryButton(StoryButton button);
    void RestartGame();
    void ShowImage();
    void HideImage();
    bool IsImageVisible() const;
    // Whether the picture's show clip is playing (the main controller waits for it).
    bool IsImageAnimationShowing() const;
    // Between the hiding of the old picture and the showing of the new one (1.1 s).
    bool IsPictureChanging() const { return pictureChanging_; }
    void OnScrollDownTextClick();
    void OnUIElementClick();

    // The reveal of the choices (or buttons) is under way or done, so they can be taken.
    bool ChoicesRevealed() const { return choicesRevealStarted_; }
    // Takes the rendered choice or button at `position` in renderedChoices as a click
    // would; false when there is none or it cannot be taken.
    bool PressChoiceAt(std::size_t position);
    // The text a line view shows, its paragraph indent as a tab ("" for a destroyed one).
    std::string LineText(std::size_t position) const;
    static std::string_view ButtonKey(StoryButton button);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Gamebook& book() const;
    void RefreshUI();
    void RestorePrintedLines();
    void AppendStoryLines();
    void PrepareContentView(const StoryLine& line);
    void DisplayLine(const PreparedLine& prepared);
    void OfferChoices();
    void CreateStoryButtons();
    ChoiceView& CreateChoiceView(const std::string& text);
    void RenderLine();
    void OnLineRenderComplete();
    void OnLastLineRenderComplete();
    void OnTextRevealEnded();
    void StoreCheckpoint();
    void StartChoiceReveal();
    engine::Coroutine RenderChoices();
    engine::Coroutine UpdateStoryPicture(std::string id);
    void ScrollUp();
    void ApplyReading(engine::GameObject& view);
    // The reading settings onto every line, choice and spacing already on the page.
    void ApplyReadingToPage();
    void HandleKeys();
    void HandleScrollKeys();
    void SelectChoice(int index);
    void Emit(StoryPageEvent event);
    void SpeakLine(std::size_t position);
    void SpeakChoices();
    void StopSpeech();
    void MarkSpoken(int tag);
    int ShownPictureIndex(std::string_view id) const;

    std::vector<engine::Subscription> lineSubs_;
    std::vector<engine::Subscription> choiceSubs_;
    engine::Subscription settingsSub_, focusSub_;
    engine::Subscription speechSub_;
    engine::CoroutineId choicesRoutine_ = 0;
    bool choicesRevealStarted_ = false;
    int selectedChoice_ = -1;
    bool pictureChanging_ = false;
    std::size_t newTextChars_ = 0;  // characters of the lines this refresh added
    // The only choice offered is the story's "Continue".
    bool IsLoneContinue() const;
};

}  // namespace Kelvane
