/*
 * Drives the moving parts of the intro page: icon paths, a fading choice, a scroll area and a
 * typed header. The choice and the scroll area share one pattern: Awake subscribes to a tween's
 * OnChange, Update advances the tween by the frame time, and the callback writes the value to the
 * widget. The scroll area then uses LateUpdate to clamp what the tweens wrote and to refresh its
 * scroll-down button, reading the page's lines and typing state for this. The header uses no tween
 * and advances by counting calls to its step.
 */
#include "game/frontend/IntroView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/Typewriter.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/LinePreparation.h"

// The intro page's parts: its line and choice widgets, its scroll area and its header.

namespace Kelvane {

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// UTF-8 text split into characters, so the header types Cyrillic letters whole.
std::vector<std::string> Characters(const std::string& text) {
    // The lead byte gives the length of each character, so the bytes 41 D0 96 become two entries
    // of one and two bytes. A stray continuation byte counts as a character of its own, which
    // keeps the loop moving forward.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        // A sequence cut off at the end of the text is shortened to the bytes that are left.
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

// --- Line and choice widgets ---------------------------------------------------------

engine::Label* IntroTextView::Text() const { return gameObject().GetComponentInChildren<engine::Label>(true); }

engine::Typewriter* IntroTextView::Typewriter() const {
    return gameObject().GetComponentInChildren<engine::Typewriter>(true);
}

engine::CanvasGroup* IntroTextView::Group() const { return GetComponent<engine::CanvasGroup>(); }

void IntroTextView::SetIcon(const std::string& token) {
    // Two marks of two characters enclose the name, so anything shorter than 5 has no name to
    // take. ">>META_ICON>>" has 13 characters: 9 are taken from position 2, giving "meta_icon".
    if (!icon || token.size() < 5) return;
    const std::string name = LowerAscii(token.substr(2, token.size() - 4));
    const bool large = std::find(BIG_ICONS.begin(), BIG_ICONS.end(), token) != BIG_ICONS.end();
    icon->sprite = std::string("art/icons/") + (large ? "large/" : "small/") + name + ".png";
}

void IntroChoiceView::Awake() {
    if (!button) button = GetComponent<engine::Button>();
    if (!choiceText) choiceText = gameObject().GetComponentInChildren<engine::Label>(true);
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    // The group is added when the object has none, because FadeIn and the tween callback use it
    // without a null check.
    if (!canvasGroup) canvasGroup = &gameObject().AddComponent<engine::CanvasGroup>();
    // Until it is fully shown a choice neither takes a tap nor hides one from the text
    // behind it, where a tap skips the typing.
    canvasGroup->alpha = 0;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    alphaSub_ = alphaTween.OnChange.Subscribe([this](float a) {
        canvasGroup->alpha = a;
        // Both flags follow the alpha, so a choice at 0.99 still lets taps through and takes them
        // from 1.0 on.
        canvasGroup->interactable = canvasGroup->blocksRaycasts = a >= 1.0f;
    });
}

void IntroChoiceView::Update() { alphaTween.Loop(static_cast<float>(world().time().deltaTime())); }

void IntroChoiceView::FadeIn(float seconds) {
    // Without a duration the choice is shown at once and no tween runs. Awake must have run
    // before, since it sets the group. Otherwise the fade starts from the current alpha, so a
    // repeated call doesn't flash back to transparent.
    if (seconds <= 0) {
        canvasGroup->alpha = 1;
        canvasGroup->interactable = canvasGroup->blocksRaycasts = true;
        return;
    }
    alphaTween.Tween(canvasGroup->alpha, 1.0f, seconds);
}

float IntroChoiceView::alpha() const { return canvasGroup ? canvasGroup->alpha : 0; }

// --- Scroll area ---------------------------------------------------------------------

void IntroScrollView::Awake() {
    if (!scrollRect) scrollRect = GetComponent<engine::ScrollRect>();
    // Both tweens move the same content and only their y is used, which is why their x is always
    // given as 0.
    tweenSub_ = tween.OnChange.Subscribe([this](engine::Vector2 v) { SetContentY(v.y); });
    bottomSub_ = scrollToBottomTween.OnChange.Subscribe([this](engine::Vector2 v) { SetContentY(v.y); });
}

engine::RectTransform* IntroScrollView::Content() const { return scrollRect ? scrollRect->content.get() : nullptr; }

float IntroScrollView::ContentY() const { return Content() ? Content()->anchoredPosition.y : 0; }

// The content's y is 0 at the top of the page and grows as the page moves up, reaching maxY at the
// bottom.
void IntroScrollView::SetContentY(float y) {
    if (engine::RectTransform* content = Content()) content->anchoredPosition.y = y;
}

bool IntroScrollView::ContentLargerThanArea() const {
    return scrollRect && scrollRect->contentHeight() > scrollRect->viewportHeight();
}

void IntroScrollView::ResetContent() {
    if (engine::RectTransform* content = Content()) {
        content->anchoredPosition = {content->anchoredPosition.x, 0};
        content->sizeDelta.y = 0;
    }
}

void IntroScrollView::ScrollUp(float time) {
    if (!ContentLargerThanArea()) return;
    // With a view of 1000 and an offset of -120 the step is 920 - 120 = 800. With a view of 150
    // and an offset of 100 it would be 38, so the minimum of 50 applies.
    const float d = std::max(50.0f, 0.92f * scrollRect->viewportHeight() - std::fabs(choiceToBotBorderOffset));
    const float y = ContentY();
    tween.Tween({0, y}, {0, EndOnWholeLine(y + d)}, time, engine::Curve::EaseInOut(0, 0, 1, 1));
}

// Line edges are measured from the content's top as differences of canvas rectangles, so the
// current scroll position cancels out. For a target of 800 and a view of 1000 the lower edge is at
// 1800; a line from 1780 to 1840 would be cut, so the result is 780 and the next page begins with
// that line whole. A line that merely touches the edge isn't cut.
float IntroScrollView::EndOnWholeLine(float target) const {
    engine::RectTransform* content = Content();
    if (!page || !content || !page->textContainer) return target;
    const float bottom = target + scrollRect->viewportHeight();  // the view's lower edge, from the content's top
    const float contentTop = content->canvasRect().YMax();
    for (engine::GameObject* line : page->textContainer->Children()) {
        const auto* rect = line->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const float top = contentTop - rect->canvasRect().YMax();
        const float end = top + rect->canvasRect().height;
        // The line the lower edge would cut: stop just above it, unless that would go back
        // above where the scroll started from (a line taller than the view).
        if (top < bottom && bottom < end) return std::max(ContentY(), top - scrollRect->viewportHeight());
    }
    return target;
}

void IntroScrollView::ScrollToBottom(float time) {
    // A bottom scroll already running isn't restarted, so repeated taps don't stretch it. Its goal
    // is the maxY of the last LateUpdate and stays fixed while it runs.
    if (!ContentLargerThanArea() || scrollToBottomTween.tweening) return;
    scrollToBottomTween.Tween({0, ContentY()}, {0, maxY}, time, engine::Curve::EaseInOut(0, 0, 1, 1));
}

void IntroScrollView::Update() {
    const float dt = static_cast<float>(world().time().deltaTime());
    tween.Loop(dt);
    scrollToBottomTween.Loop(dt);
}

void IntroScrollView::LateUpdate() {
    if (ContentLargerThanArea()) {
        // Runs after the tweens of this frame, so a target beyond the end is pulled back before
        // the button is judged. During a drag the position is left to the scroll widget.
        maxY = scrollRect->contentHeight() - scrollRect->viewportHeight();
        // The tweens write positions freely; the page never shows past its ends.
        if (!scrollRect->dragging()) SetContentY(std::clamp(ContentY(), 0.0f, maxY));
    }
    ManageScrollToBotBtn(false);
}

void IntroScrollView::ManageScrollToBotBtn(bool isStateIgnored) {
    if (!scrollDownBtn) return;
    if (page && page->isTextAnimated) {
        scrollDownBtn->alpha = 0;
        return;
    }
    // The last 10 units count as the bottom: with maxY at 500 the button shows at 489 and no
    // longer at 490. The size test comes first because maxY keeps its old value when the content
    // fits the view.
    const bool bottomOutOfView = ContentLargerThanArea() && ContentY() < maxY - 10;
    if (bottomOutOfView == isChoiceContainerVisible && !isStateIgnored) return;
    isChoiceContainerVisible = bottomOutOfView;
    scrollDownBtn->alpha = bottomOutOfView ? 1.0f : 0.0f;
    scrollDownBtn->interactable = bottomOutOfView;
    scrollDownBtn->blocksRaycasts = bottomOutOfView;
}

// --- Header --------------------------------------------------------------------------

void HeaderTextView::Start() {
    title = GetComponent<engine::Label>();
    if (title) title->text.clear();
    if (GamebookManager* gm = GamebookManager::Instance.get(); gm && gm->HasStory()) labelOne = gm->UiText("ui_intro_title");
    one_ = Characters(labelOne);
    two_ = Characters(labelTwo);
}

// Time is counted in calls, not seconds, and the threshold is drawn anew on each call. A letter
// therefore needs at least two and at most four calls, a dot at least 31 and at most 51.
void HeaderTextView::Step() {
    if (!isPlaying || !title) return;
    // Fills the character lists when labelOne was still empty as Start split it.
    if (one_.empty() && !labelOne.empty()) one_ = Characters(labelOne), two_ = Characters(labelTwo);
    engine::Random& random = world().random();
    timeInterval = random.Range(1.0f, 3.0f);
    currentTime += 1;
    const int lengthOne = static_cast<int>(one_.size());
    const int lengthTwo = static_cast<int>(two_.size());
    if (k < lengthOne && currentTime > timeInterval) {
        title->text += one_[k];
        currentTime = 0;
        ++k;
        return;
    }
    // The dots come only after the whole title. Once repeat reaches 3 the animation rests for
    // good.
    if (k < lengthOne || repeat > 2) return;
    timeInterval = random.Range(30.0f, 50.0f);
    if (p < lengthTwo && currentTime > timeInterval) {
        title->text += two_[p];
        currentTime = 0;
        ++p;
        return;
    }
    if (p < lengthTwo) return;
    if (currentTime > timeInterval) {
        // Drops the dots but keeps k at its end, so only the dots are typed again. They appear in
        // three rounds, and the third reset leaves the bare title.
        title->text = labelOne;
        currentTime = 0;
        p = 0;
        ++repeat;
    }
}

}  // namespace Kelvane
