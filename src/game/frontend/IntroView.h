#pragma once
// The scene "Mobile Intro": IntroController (creates the page and the skip button, leaves
// for the main scene at character creation), IntroView (plays the opening of the story
// with a typewriter reveal, as the story page plays the rest), HeaderTextView (the typed
// header with its pulsing dots), IntroScrollView (the page's scroll area) and the two
// widgets the page is built from, IntroTextView (a line) and IntroChoiceView (a choice).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/widgets/PointerEvents.h"
#include "game/gamebook/LinePreparation.h"
#include "game/storage/RenderedContent.h"
#include "game/ui/ValueTweens.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Label;
class RectTransform;
class ScrollRect;
class Typewriter;
class UiImage;
}  // namespace engine
namespace ink {
class Story;
struct Choice;
}  // namespace ink

namespace Kelvane {

class SceneTransition;
class IntroView;

// The intro's continue choice, compared in English whatever the language (the scripts
// use this text for it).
inline constexpr const char* INTRO_CONTINUE_TEXT = "Continue.";
inline constexpr const char* INTRO_RESTART_TEXT = "End of story. Restart?";

// A line: a label typed by the typewriter on the label's object, an optional icon.
class IntroTextView : public engine::Component {
public:
    engine::UiImage* icon = nullptr;
    engine::Label* Text() const;
    engine::Typewriter* Typewriter() const;
    engine::CanvasGroup* Group() const;
    // The icon token's picture (">>ENERGY_ICON>>" -> art/icons/small/energy_icon.png).
    void SetIcon(const std::string& token);
};

// A choice button that fades in; taps do nothing until it is fully visible.
class IntroChoiceView : public engine::Component {
public:
    engine::Button* button = nullptr;
    engine::Label* choiceText = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    FloatTween alphaTween;
    void FadeIn(float seconds);
    float alpha() const;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Subscription alphaSub_;
};

class IntroScrollView : public engine::Component {
public:
    engine::ScrollRect* scrollRect = nullptr;
    engine::CanvasGroup* scrollDownBtn = nullptr;
    IntroView* page = nullptr;
    float choiceToBotBorderOffset = 0;
    float maxY = 0;
    bool isChoiceContainerVisible = false;
    Vector2Tween tween;
    Vector2Tween scrollToBottomTween;

    bool ContentLargerThanArea() const;
    float ContentY() const;
    void ResetContent();
    // Moves the content up by 0.92 of the area less the choice offset (at least 50).
    void ScrollUp(float time);
    void ScrollToBottom(float time);
    // `target` (a content position), moved up so that the view's lower edge falls above
    // the line it would cut: a page scrolled by ScrollUp ends on a whole line.
    float EndOnWholeLine(float target) const;
    // The scroll-down button is shown while the bottom of the page is out of view and no
    // text is being typed; `isStateIgnored` re-applies the state even when unchanged.
    void ManageScrollToBotBtn(bool isStateIgnored);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::RectTransform* Content() const;
    void SetContentY(float y);
    engine::Subscription tweenSub_, bottomSub_;
};

class HeaderTextView : public engine::Component {
public:
    engine::Label* title = nullptr;
    int k = 0;
    int p = 0;
    int repeat = 0;
    float timeInterval = 5;
    float currentTime = 0;
    std::string labelOne = "Transmitting message";
    std::string labelTwo = "...";
    bool isPlaying = false;
    void PlayAnimation() { isPlaying = true; }
    // One frame of the animation (what Update does).
    void Step();

protected:
    void Start() override;
    void Update() override { Step(); }

private:
    std::vector<std::string> one_, two_;  // the labels as UTF-8 characters
};

class IntroView : public engine::Component {
public:
    engine::GameObject* textContainer = nullptr;
    engine::GameObject* choiceGroupContainer = nullptr;
    engine::Template textPrefab, metaViewPrefab, statsViewPrefab, choiceViewPrefab;
    HeaderTextView* headerTextView = nullptr;
    IntroScrollView* introScrollView = nullptr;
    ink::Story* story = nullptr;
    std::vector<engine::Ref<engine::GameObject>> renderedText;
    std::vector<engine::Ref<engine::GameObject>> renderedChoices;
    int renderedIndex = 0;
    bool isContinueChoice = false;
    bool isCharacterCreate = false;
    bool isTextAnimated = false;
    Kelvane::RenderedContent RenderedContent;
    std::array<std::string_view, 1> bigIcons = {">>META_ICON>>"};

    void RefreshView();
    void RefreshUI();
    void PrepareContentView(const StoryLine& line);
    IntroChoiceView& CreateChoiceView(const std::string& text);
    void RenderLine();
    void OnLineRenderComplete();
    void OnLastLineRenderComplete();
    engine::Coroutine RenderChoices();
    void OnTextRevealEnded() { isTextAnimated = false; }
    void SkipTextAnimation();
    void OnClickChoiceButton(int choiceIndex, const std::string& choiceText);
    void ScrollUp();
    void OnScrollDownTextClick();
    void PlayHeaderAnimation();
    // Raised after every refresh (autoplay and tests watch it).
    engine::Event<> refreshed;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void RemoveChildren(engine::GameObject* parent);
    // The reader's text settings (size, spacing, face) onto every line and choice shown.
    void ApplyReading();
    // Reading aloud, as on the story page: each typed line, then the numbered choices,
    // with the speaking marker on the one heard.
    void SpeakLine(std::size_t position);
    void SpeakChoices();
    void StopSpeech();
    void MarkSpoken(int tag);
    engine::CoroutineId renderChoices_ = 0;
    std::vector<engine::Subscription> lineSubs_;
    std::vector<engine::Subscription> choiceSubs_;
    engine::Subscription settingsSub_;
    engine::Subscription speechSub_;
    bool choicesSpoken_ = false;  // once per refresh, however often the last line completes
};

class IntroController : public engine::Component {
public:
    static inline engine::Ref<IntroController> Instance;
    engine::GameObject* container = nullptr;
    engine::Template introViewPrefab;
    IntroView* introView = nullptr;
    engine::Template skipIntroBtnPrefab;
    engine::Button* skipIntroBtn = nullptr;
    SceneTransition* sceneTransition = nullptr;

    void OnSkipIntroClick();
    // The played story goes to "character_creation" and the main scene is loaded.
    void LoadMainScene();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription skipSub_;
};

// After the played story's state was reset: re-applies the stored achievements (the reset
// sets their variables back to false, and they must never be taken away) and copies the
// story's values into the gamebook's mirror again.
void AfterStoryReset();

}  // namespace Kelvane

namespace Kelvane {

// A tap on the text: released where it was pressed (not a drag), it skips the typing.
class IntroTapToSkip : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    IntroView* page = nullptr;
    float maxTravel = 12;  // layout units a press may move and still count as a tap
    void OnPointerDown(engine::PointerEventData&) override {}
    void OnPointerUp(engine::PointerEventData& data) override;
};

// Starts the intro page once the scene has been uncovered: the first refresh and the
// header animation (the page leaves both to its layout).
class IntroOpening : public engine::Component {
public:
    IntroView* page = nullptr;
    float delay = 0.6f;

protected:
    void Start() override;
};

}  // namespace Kelvane
