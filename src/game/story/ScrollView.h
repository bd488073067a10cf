#pragma once
// The story page's scrolling: ScrollView keeps the content in bounds, moves it up after
// appended text and to the bottom on request, brings the end of the page (the choices or
// story buttons) into view when the text has been revealed, keeps it in view when the
// area shrinks (a picture shown beside or above the text), and fades the scroll-down
// button in while the choices at the bottom are out of sight. SkipBtnView is that button's fade;
// SkipTextHelperView turns a tap on the text into a skip of the text animation.
//
// Positions are the content's anchored y in layout units: 0 shows the top, larger values
// move the content up.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/widgets/PointerEvents.h"
#include "game/ui/ValueTweens.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class ScrollRect;
class UiImage;
}  // namespace engine

namespace Kelvane {

class SkipBtnView : public engine::Component {
public:
    FloatTween alphaTween;
    bool isVisible = false;

    engine::CanvasGroup* canvasGroup() const;
    void FadeIn();   // to 1 over 0.4 s
    void FadeOut();  // to 0 over 0.2 s

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Subscription alphaSub_;
};

class ScrollView : public engine::Component {
public:
    // How long the scroll to the page's end takes once its text is revealed: shorter than
    // the fade of a single choice (0.1 s wait, then 0.5 s), so a choice is in view by the
    // time it can be read and taken.
    static constexpr float FOLLOW_SECONDS = 0.45f;

    engine::GameObject* scrollBar = nullptr;   // shown only while the content overflows
    engine::RectTransform* contentRect = nullptr;  // the viewport
    SkipBtnView* skipBtn = nullptr;
    float choiceToBotBorderOffset = 0;
    float maxY = 0;
    float minY = 0;
    float UITopOffset = 0;
    float ChoicesOffset = 0;
    bool isChoiceContainerVisible = false;
    Vector2Tween tween;
    Vector2Tween scrollToBottomTween;
    // Whether the page's text is still being revealed (the story page's isTextAnimated).
    std::function<bool()> isTextAnimated;

    engine::ScrollRect* scrollRect() const;
    bool ContentLargerThanArea() const;
    float contentHeight() const;
    float areaHeight() const;
    float contentY() const;

    void ResetContent();
    void ScrollUp(float time);
    void ScrollToBottom(float time);
    void ManageScrollToBotBtn(bool isStateIgnored);
    void ClampScrollArea();
    // Moves the content by `units` (positive: further down the page) within its bounds,
    // stopping any scroll under way: the keys and the controller's scrolling.
    void ScrollBy(float units);
    // Scrolls to the end of the content over FOLLOW_SECONDS, replacing a ScrollUp under
    // way; nothing when the end is in view already.
    void FollowToEnd();
    // At the end of this frame, once the layout has placed it: moves the content the least
    // that shows `target` (a part of the content) whole, or its top when it is taller
    // than the area, as ScrollBy does; nothing when it is in view. The line being read
    // aloud is kept in view so.
    void KeepInView(engine::RectTransform& target);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::RectTransform* content() const;
    void SetContentPosition(engine::Vector2 position);
    void KeepEndInViewWhenAreaShrinks();
    void FollowRevealEnd();
    void ShowKeptTarget();
    engine::Subscription tweenSub_, bottomSub_;
    engine::Ref<engine::RectTransform> keepInView_;
    bool wasAnimated_ = false;
    bool following_ = false;   // the scroll to the end runs
    float lastAreaHeight_ = -1;
};

// A tap receiver over the text: pointer up asks the page to skip its text animation.
class SkipTextHelperView : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
public:
    std::function<void()> onSkip;
    void OnPointerDown(engine::PointerEventData&) override {}
    void OnPointerUp(engine::PointerEventData&) override {
        if (onSkip) onSkip();
    }
};

// A thin scroll indicator at the right of the area: its handle is as tall as the share of
// the content in view (area height squared over content height, none when it all fits),
// follows the scroll position, and shows only while the text is dragged (at once to 0.1,
// up to 1 in 0.1 s; after the drag down to 0 over 1.1 s).
class CustomScrollBar : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    engine::UiImage* handle = nullptr;  // a child of the area, anchored at its right edge
    float _scrollBarPosition = 1;        // 1 = top, 0 = bottom
    float _prefferedHandleHeight = 0;
    float _screenHeight = 0;
    FloatTween alphaTween;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void ResetScrollBarPosition();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SetHandleAlpha(float alpha);
    engine::Subscription alphaSub_, valueSub_;
};

// Sets the mouse-wheel speed of the scroll area on its object before the first frame.
class ScrollWheelFix : public engine::Component {
public:
    float sensitivity = 32;

protected:
    void Start() override;
};

}  // namespace Kelvane
