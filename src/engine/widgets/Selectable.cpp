/*
 * Derives a widget's visual state from its flags and shows it as a tint and an optional sprite.
 * The pointer handlers only set hovered_ and pressed_; Update reads the state each time it runs,
 * fades the tint towards that state's colour, writes it to the target graphic and then updates the
 * sprite. A subclass that overrides Update has to call this one, or its look stops following the
 * state.
 */
#include "engine/widgets/Selectable.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/UiImage.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

RectTransform& Selectable::rectTransform() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    return rt ? *rt : gameObject().AddComponent<RectTransform>();
}

bool Selectable::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

SelectionState Selectable::State() const {
    // The order of the tests is the priority: a widget that is held down and then made
    // non-interactable shows Disabled, though pressed_ stays set.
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
    // A linear blend from the tint shown when the state changed, over fadeDuration.
    if (!tintSet_ || colors.fadeDuration <= 0) {
        // The first update snaps, so a widget doesn't fade in from white. A fadeDuration of zero
        // or less also ends here, which keeps it out of the division below.
        fadeFrom_ = fadeTo_ = tint_ = target;
        fadeProgress_ = 1;
        tintSet_ = true;
    } else if (!(target == fadeTo_)) {
        // Starting from the tint shown now lets a state change in mid-fade continue without a
        // jump.
        fadeFrom_ = tint_;
        fadeTo_ = target;
        fadeProgress_ = 0;
    }
    if (fadeProgress_ < 1) {
        fadeProgress_ = std::min(1.f, fadeProgress_ + static_cast<float>(world().time().unscaledDeltaTime()) / colors.fadeDuration);
        float k = fadeProgress_;
        tint_ = {fadeFrom_.r + (fadeTo_.r - fadeFrom_.r) * k, fadeFrom_.g + (fadeTo_.g - fadeFrom_.g) * k,
                 fadeFrom_.b + (fadeTo_.b - fadeFrom_.b) * k, fadeFrom_.a + (fadeTo_.a - fadeFrom_.a) * k};
        if (fadeProgress_ >= 1) tint_ = fadeTo_;
    }
    if (targetGraphic) targetGraphic->stateTint = tint_;
    UpdateStateSprite();
}

void Selectable::UpdateStateSprite() {
    auto* image = dynamic_cast<UiImage*>(targetGraphic.get());
    if (!image) return;
    if (State() == SelectionState::Disabled && !disabledSprite.empty()) {
        image->overrideSprite = disabledSprite;
        spriteSwapped_ = true;
    } else if (spriteSwapped_) {
        // Cleared only if this class set it, so an override put there by other code survives while
        // the widget is enabled.
        image->overrideSprite.clear();
        spriteSwapped_ = false;
    }
}

void Selectable::OnDisable() {
    // Without this reset a widget disabled under the pointer could come back highlighted or
    // pressed.
    hovered_ = false;
    pressed_ = false;
}

}  // namespace engine
