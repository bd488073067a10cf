/*
 * Fades a container through its canvas group: FadeIn and FadeOut aim a tween from the present
 * alpha, Update steps it, and the subscription made in Awake writes the value back.
 */
#include "game/ui/ContainerView.h"

#include "engine/core/World.h"
#include "engine/widgets/CanvasGroup.h"

namespace Kelvane {

void ContainerView::Awake() {
    if (!gameObject().GetComponent<engine::CanvasGroup>()) gameObject().AddComponent<engine::CanvasGroup>();
    alphaSubscription_ = alphaTween.OnChange.Subscribe([this](float v) { OnChangeAlphaTween(v); });
}

void ContainerView::Update() { alphaTween.Loop(world().time()); }

engine::CanvasGroup& ContainerView::canvasGroup() const {
    auto* group = gameObject().GetComponent<engine::CanvasGroup>();
    // Adding the group on demand keeps the reference valid even before Awake.
    if (!group) group = &gameObject().AddComponent<engine::CanvasGroup>();
    return *group;
}

void ContainerView::OnChangeAlphaTween(float currentValue) { canvasGroup().alpha = currentValue; }

void ContainerView::FadeIn(float time) {
    // The flag changes when the fade starts, not when it ends.
    isVisible = true;
    alphaTween.Tween(canvasGroup().alpha, 1.f, time, engine::Curve::EaseInOut());
}

void ContainerView::FadeOut(float time) {
    isVisible = false;
    alphaTween.Tween(canvasGroup().alpha, 0.f, time, engine::Curve::EaseInOut());
}

}  // namespace Kelvane
