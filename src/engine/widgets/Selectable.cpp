#include "engine/widgets/Selectable.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Graphic.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

SelectionState Selectable::State() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Update() {
    UiColor target = colors.normalColor;
    switch (State()) {
        case SelectionState::Normal: break;
        case SelectionState::Highlighted: target = colors.highlightedColor; break;
        case SelectionState::Pressed: target = colors.pressedColor; break;
        case SelectionState::Disabled: target = colors.disabledColor; break;
    }
    float dt = static_cast<float>(world().time().unscaledDeltaTime());
    float k = !tintSet_ || colors.fadeDuration <= 0 ? 1.f : std::min(1.f, dt / colors.fadeDuration);
    tint_ = {tint_.r + (target.r - tint_.r) * k, tint_.g + (target.g - tint_.g) * k, tint_.b + (target.b - tint_.b) * k,
             tint_.a + (target.a - tint_.a) * k};
    tintSet_ = true;
    if (targetGraphic) targetGraphic->stateTint = tint_;
}

void Selectable::OnDisable() {
    hovered_ = false;
    pressed_ = false;
}

}  // namespace engine
