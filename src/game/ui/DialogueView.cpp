/*
 * Flips a window's "show" parameter and its isVisible flag together, and tells listeners through
 * two events shared by all windows. Show and Hide look the animator up again if it is still null,
 * so they work before Awake has run.
 */
#include "game/ui/DialogueView.h"

#include "engine/core/GameObject.h"

namespace Kelvane {

DialogueView::Click& DialogueView::OnCloseButtonClickEvent() {
    static Click event;
    return event;
}

DialogueView::Shown& DialogueView::OnShownEvent() {
    static Shown event;
    return event;
}

void DialogueView::Awake() { animator = gameObject().GetComponent<engine::Animator>(); }

// A layout may show a window before the engine has run its creation step.
static engine::Animator* FindAnimator(engine::Animator*& animator, const engine::GameObject& object) {
    if (!animator) animator = object.GetComponent<engine::Animator>();
    return animator;
}

void DialogueView::Show() {
    FindAnimator(animator, gameObject());
    const bool wasVisible = isVisible;
    isVisible = true;
    if (animator) animator->SetBool("show", true);
    // A repeated Show raises nothing; only the step from hidden to shown does.
    if (!wasVisible) OnShownEvent().Invoke(*this);
}

void DialogueView::Hide() {
    FindAnimator(animator, gameObject());
    isVisible = false;
    if (animator) animator->SetBool("show", false);
}

void DialogueView::OnCloseButtonClick() {
    // Hiding comes first, so listeners run after Hide has done its work.
    Hide();
    OnCloseButtonClickEvent().Invoke();
}

std::string DialogueView::GetCurrentAnimationState() const {
    return animator ? std::string(animator->CurrentClipName()) : std::string();
}

}  // namespace Kelvane
