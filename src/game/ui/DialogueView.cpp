#include "game/ui/DialogueView.h"

#include "engine/core/GameObject.h"

namespace Kelvane {

DialogueView::Click& DialogueView::OnCloseButtonClickEvent() {
    static Click event;
    return event;
}

void DialogueView::Awake() { animator = gameObject().GetComponent<engine::Animator>(); }

void DialogueView::Show() {
    isVisible = true;
    if (animator) animator->SetBool("show", true);
}

void DialogueView::Hide() {
    isVisible = false;
    if (animator) animator->SetBool("show", false);
}

void DialogueView::OnCloseButtonClick() {
    Hide();
    OnCloseButtonClickEvent().Invoke();
}

std::string DialogueView::GetCurrentAnimationState() const {
    return animator ? std::string(animator->CurrentClipName()) : std::string();
}

}  // namespace Kelvane
