#pragma once
// Kelvane::DialogueView: the base of every window. Showing and hiding only flips the
// boolean parameter "show" of the animation state machine on the window's object and
// remembers isVisible; the machine's clips do the visual work (fade, enabling input). The
// close button calls OnCloseButtonClick, which hides the window and then raises the
// class-wide OnCloseButtonClickEvent.
//
// The class-wide event is one list shared by every window of every scene, by design: the
// main scene controller listens to "some window was closed" without knowing the windows.
// The same holds for OnShownEvent, raised when a hidden window is shown (screenshots of a
// play take one then). They are the only static state here; listeners hold Subscription
// tokens, so a destroyed listener unsubscribes itself.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Kelvane {

class DialogueView : public engine::Component {
public:
    using Click = engine::Event<>;

    // Subscribe / unsubscribe through the returned event (Subscribe gives a token).
    static Click& OnCloseButtonClickEvent();
    using Shown = engine::Event<DialogueView&>;
    static Shown& OnShownEvent();

    engine::Animator* animator = nullptr;
    bool isVisible = false;
    // Whether reading aloud reads the window when it is shown (off for a window that
    // reads its own content, as the story page does).
    bool announceWhenShown = true;

    // isVisible = true, "show" = true.
    virtual void Show();
    // isVisible = false, "show" = false.
    virtual void Hide();
    // Bound to the window's close button: Hide (the override, if any), then the class-wide
    // event.
    void OnCloseButtonClick();
    // The name of the clip playing on the machine's base layer; empty without a machine.
    std::string GetCurrentAnimationState() const;

protected:
    // Creation step: finds the animation state machine on the window's object.
    void Awake() override;
    // Per-frame step: nothing in the base.
    void Update() override {}
};

}  // namespace Kelvane
