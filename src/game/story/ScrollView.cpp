/*
 * Scrolls the story page in two halves of each frame: Update advances the running tweens, whose
 * OnChange subscriptions write the content's anchored position, and LateUpdate then corrects that
 * position against the current sizes. ClampScrollArea recomputes maxY there, and both
 * ScrollToBottom and the scroll-down button's visibility test read it, so they work with the limit
 * of the last clamp. The content is reached through the ScrollRect on the same object; without one
 * its height and position read as zero and the moves do nothing. The button and the scroll handle
 * each fade through an alpha tween of their own.
 */
#include "game/story/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Curve.h"
#include "engine/core/World.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/UiImage.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/ScrollRect.h"

namespace Kelvane {

// --- SkipBtnView ---------------------------------------------------------------------------

engine::CanvasGroup* SkipBtnView::canvasGroup() const { return gameObject().GetComponent<engine::CanvasGroup>(); }

void SkipBtnView::Awake() {
    alphaSub_ = alphaTween.OnChange.Subscribe([this](float v) {
        if (engine::CanvasGroup* group = canvasGroup()) group->alpha = v;
    });
}

void SkipBtnView::Update() {
    if (alphaTween.tweening) alphaTween.Loop(static_cast<float>(world().time().deltaTime()));
}

// Starts from the alpha the group has now, so a fade turned round halfway does not jump: called
// while FadeOut stands at 0.3, it goes from 0.3 to 1.
void SkipBtnView::FadeIn() {
    isVisible = true;
    const engine::CanvasGroup* group = canvasGroup();
    alphaTween.Tween(group ? group->alpha : 0.0f, 1.0f, 0.4f, engine::Curve::EaseInOut());
}

void SkipBtnView::FadeOut() {
    isVisible = false;
    const engine::CanvasGroup* group = canvasGroup();
    alphaTween.Tween(group ? group->alpha : 1.0f, 0.0f, 0.2f, engine::Curve::EaseInOut());
}

// --- ScrollView ----------------------------------------------------------------------------

engine::ScrollRect* ScrollView::scrollRect() const { return gameObject().GetComponent<engine::ScrollRect>(); }

engine::RectTransform* ScrollView::content() const {
    engine::ScrollRect* area = scrollRect();
    return area ? area->content.get() : nullptr;
}

float ScrollView::contentHeight() const {
    engine::RectTransform* c = content();
    return c ? c->size().y : 0;
}

float ScrollView::areaHeight() const {
    engine::RectTransform* area = contentRect ? contentRect : gameObject().GetComponent<engine::RectTransform>();
    return area ? area->size().y : 0;
}

float ScrollView::contentY() const {
    engine::RectTransform* c = content();
    return c ? c->anchoredPosition.y : 0;
}

// The offsets count as covered space, so this can be true before the content overflows the area
// itself: with an area of 800 and a UITopOffset of 100, content of 750 counts as larger (750 >
// 700) although its end position would be -50. Code that relies on this test must still allow for
// a negative end.
bool ScrollView::ContentLargerThanArea() const {
    return contentHeight() > areaHeight() - UITopOffset - ChoicesOffset;
}

void ScrollView::SetContentPosition(engine::Vector2 position) {
    if (engine::RectTransform* c = content()) c->anchoredPosition = position;
}

void ScrollView::Awake() {
    tweenSub_ = tween.OnChange.Subscribe([this](engine::Vector2 v) { SetContentPosition(v); });
    bottomSub_ = scrollToBottomTween.OnChange.Subscribe([this](engine::Vector2 v) { SetContentPosition(v); });
}

void ScrollView::Update() {
    if (scrollBar && scrollBar->activeSelf() != ContentLargerThanArea()) scrollBar->SetActive(ContentLargerThanArea());
    const float dt = static_cast<float>(world().time().deltaTime());
    if (scrollToBottomTween.tweening) scrollToBottomTween.Loop(dt);
    if (tween.tweening) tween.Loop(dt);
}

// The order matters: the clamp refreshes maxY for the button test, the kept target comes after the
// follow scroll because ScrollBy stops a tween that FollowRevealEnd may just have started, and the
// button is judged last, by the position the frame ends with.
void ScrollView::LateUpdate() {
    KeepEndInViewWhenAreaShrinks();
    ClampScrollArea();
    FollowRevealEnd();
    ShowKeptTarget();
    ManageScrollToBotBtn(false);
}

void ScrollView::KeepInView(engine::RectTransform& target) { keepInView_ = &target; }

void ScrollView::ShowKeptTarget() {
    engine::RectTransform* target = keepInView_.get();
    keepInView_.reset();
    engine::RectTransform* area = contentRect ? contentRect : gameObject().GetComponent<engine::RectTransform>();
    if (!target || !area || !target->gameObject().activeInHierarchy() || !ContentLargerThanArea()) return;
    engine::ForceUpdateCanvases(world());
    // Canvas space has y up; the top of the area may lie under the page's top bar.
    const engine::UiRect shown = area->canvasRect(), wanted = target->canvasRect();
    const float shownTop = shown.YMax() - UITopOffset, shownBottom = shown.y;
    float move = 0;  // positive: further down the page
    // With shownTop 850 and shownBottom 100, a target from 40 to 100 gives min(60, 750) = 60, just
    // enough to show its foot. A taller one from -200 to 800 gives min(300, 50) = 50, which stops
    // with its top at shownTop instead of pushing it out of sight.
    if (wanted.YMax() > shownTop) move = -(wanted.YMax() - shownTop);
    else if (wanted.y < shownBottom) move = std::min(shownBottom - wanted.y, shownTop - wanted.YMax());
    if (move != 0) ScrollBy(move);
}

void ScrollView::KeepEndInViewWhenAreaShrinks() {
    const float height = areaHeight();
    const float before = lastAreaHeight_;
    lastAreaHeight_ = height;
    if (before < 0 || height >= before) return;
    if (following_) {
        // The end moved further down while we scrolled to it: go on to the new end.
        scrollToBottomTween.Stop();
        following_ = false;
        FollowToEnd();
        return;
    }
    engine::RectTransform* c = content();
    if (!c) return;
    // The end was in view: keep it there, so the choices do not slip under the picture.
    const float endBefore = contentHeight() - before;
    // Content of 1500 in an area of 900 ends at 600; when the area shrinks to 600 the end moves to
    // 900, and adding 900 - 600 = 300 carries the content there. The one unit of slack accepts a
    // position that stopped just short of the end.
    if (endBefore > 0 && c->anchoredPosition.y >= endBefore - 1) c->anchoredPosition.y += before - height;
}

void ScrollView::FollowRevealEnd() {
    // The follow is over once its tween stops, whether it arrived or ScrollBy cut it short. A new
    // one starts on the single frame where isTextAnimated turns from true to false, so a page that
    // was never animated is not scrolled.
    if (following_ && !scrollToBottomTween.tweening) following_ = false;
    const bool animated = isTextAnimated && isTextAnimated();
    const bool ended = wasAnimated_ && !animated;
    wasAnimated_ = animated;
    if (ended) FollowToEnd();
}

void ScrollView::FollowToEnd() {
    if (!ContentLargerThanArea() || !content()) return;
    const float end = contentHeight() - areaHeight();
    // Also ends the call when the content is shorter than the area, as end is then below zero
    // while the content rests at 0.
    if (end - contentY() <= 0.5f) return;
    tween.Stop();
    scrollToBottomTween.Stop();
    const engine::Vector2 from = content()->anchoredPosition;
    scrollToBottomTween.Tween(from, {from.x, end}, FOLLOW_SECONDS, engine::Curve::EaseInOut());
    following_ = true;
}

void ScrollView::ResetContent() {
    engine::RectTransform* c = content();
    if (!c) return;
    scrollToBottomTween.Stop();
    following_ = false;
    c->sizeDelta.y = 0;
    c->anchoredPosition = {0, 0};
}

void ScrollView::ScrollUp(float time) {
    if (!ContentLargerThanArea() || !content()) return;
    // Moves less than one screen, so some of the lines already read stay visible: an area of 800
    // with an offset of 100 gives 736 - 100 = 636. The target may lie past the end;
    // ClampScrollArea then holds the content at maxY.
    float d = 0.92f * areaHeight() - std::fabs(choiceToBotBorderOffset);
    if (d < 50) d = 50;
    const engine::Vector2 from = content()->anchoredPosition;
    tween.Tween(from, {from.x, from.y + d}, time, engine::Curve::EaseInOut());
}

void ScrollView::ScrollToBottom(float time) {
    if (!ContentLargerThanArea() || scrollToBottomTween.tweening || !content()) return;
    const engine::Vector2 from = content()->anchoredPosition;
    scrollToBottomTween.Tween(from, {from.x, maxY}, time, engine::Curve::EaseInOut());
}

void ScrollView::ScrollBy(float units) {
    engine::RectTransform* c = content();
    if (!c || !ContentLargerThanArea()) return;
    tween.Stop();
    scrollToBottomTween.Stop();
    if (engine::ScrollRect* area = scrollRect()) area->StopMovement();
    // The lower bound of 0 keeps the range of std::clamp valid when the offsets make the content
    // count as larger although it is shorter than the area; a maximum below the minimum is
    // undefined behaviour.
    const float top = std::max(0.0f, contentHeight() - areaHeight());
    c->anchoredPosition.y = std::clamp(c->anchoredPosition.y + units, 0.0f, top);
}

void ScrollView::ClampScrollArea() {
    engine::ScrollRect* area = scrollRect();
    engine::RectTransform* c = content();
    if (!area || !c) return;
    const bool larger = ContentLargerThanArea();
    area->vertical = larger;
    if (!larger) {
        // Content that fits rests at the top: left where it was after the area grew (a
        // picture put away), its first lines would stay cut off above an empty space.
        c->anchoredPosition.y = 0;
        return;
    }
    minY = 0;
    maxY = contentHeight() - areaHeight();
    float y = c->anchoredPosition.y;
    // In the band where the content is taller than the area minus the offsets but not
    // than the area itself, maxY < minY: the text rests at the top.
    if (y < minY || maxY < minY)
        y = minY;
    else if (y > maxY)
        y = maxY;
    c->anchoredPosition.y = y;
    const float vy = area->velocity().y;
    if ((y >= maxY && vy > 0) || (y <= minY && vy < 0)) area->SetVelocity({area->velocity().x, 0});
}

void ScrollView::ManageScrollToBotBtn(bool isStateIgnored) {
    if (!skipBtn) return;
    if (isTextAnimated && isTextAnimated()) {
        if (engine::CanvasGroup* group = skipBtn->canvasGroup()) group->alpha = 0;
        return;
    }
    // The float minimum is the smallest positive normal value, not the most negative one, so this
    // in effect asks for maxY - contentY to be zero or less. Half a unit short of the end still
    // counts as out of view.
    const bool bottomInView = (maxY - contentY() < std::numeric_limits<float>::min()) || !ContentLargerThanArea();
    if (!isStateIgnored && bottomInView == isChoiceContainerVisible) return;
    isChoiceContainerVisible = bottomInView;
    if (bottomInView)
        skipBtn->FadeOut();
    else
        skipBtn->FadeIn();
}

// --- CustomScrollBar -------------------------------------------------------------------------

void CustomScrollBar::Awake() {
    alphaSub_ = alphaTween.OnChange.Subscribe([this](float v) { SetHandleAlpha(v); });
}

void CustomScrollBar::Start() {
    SetHandleAlpha(0);
    if (auto* area = gameObject().GetComponent<engine::ScrollRect>()) {
        valueSub_ = area->onValueChanged.Subscribe([this](engine::Vector2 v) { _scrollBarPosition = v.y; });
        area->SetVerticalNormalizedPosition(_scrollBarPosition);
    }
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) _screenHeight = rect->size().y;
}

void CustomScrollBar::Update() {
    if (alphaTween.tweening) alphaTween.Loop(static_cast<float>(world().time().deltaTime()));
    auto* area = gameObject().GetComponent<engine::ScrollRect>();
    if (!handle || !area) return;
    if (_screenHeight <= 0)
        if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) _screenHeight = rect->size().y;
    const float h = area->contentHeight();
    const float s = _screenHeight;
    // An area of 800 over content of 2000 gives a handle of 800 * 800 / 2000 = 320. It then
    // travels 480 units: position 1 puts it at 0, 0.25 at -360, and 0 at -480, where its foot
    // meets the area's bottom edge.
    _prefferedHandleHeight = h > s && h > 0 ? s * s / h : 0;
    engine::RectTransform& rect = handle->rectTransform();
    rect.anchorMin = rect.anchorMax = {1, 1};
    rect.pivot = {1, 1};
    rect.sizeDelta = {5, _prefferedHandleHeight};
    rect.anchoredPosition = {-4, -(1 - _scrollBarPosition) * (s - _prefferedHandleHeight)};
}

void CustomScrollBar::SetHandleAlpha(float alpha) {
    if (handle) handle->color.a = alpha;
}

void CustomScrollBar::OnBeginDrag(engine::PointerEventData&) {
    SetHandleAlpha(0.1f);
    alphaTween.Tween(0.1f, 1.0f, 0.1f, engine::Curve::Linear());
}

void CustomScrollBar::OnEndDrag(engine::PointerEventData&) {
    alphaTween.Tween(handle ? handle->color.a : 1.0f, 0.0f, 1.1f, engine::Curve::Linear());
}

void CustomScrollBar::ResetScrollBarPosition() {
    _scrollBarPosition = 1;
    engine::ForceUpdateCanvases(world());
    if (auto* area = gameObject().GetComponent<engine::ScrollRect>()) area->SetVerticalNormalizedPosition(1);
}

void ScrollWheelFix::Start() {
    if (auto* area = gameObject().GetComponent<engine::ScrollRect>()) area->scrollSensitivity = sensitivity;
}

}  // namespace Kelvane
