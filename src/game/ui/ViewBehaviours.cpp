/*
 * Turns elapsed time, group alpha and screen shape into alphas, input flags and a scaler setting.
 * Both pulsers share one timer step and differ only in where the alpha lands. The group rules look
 * up their canvas group when enabled and rewrite its flags on each Apply, while the canvas helper
 * acts from Awake.
 */
#include "game/ui/ViewBehaviours.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Graphic.h"

namespace Kelvane {

// Both ends are 0.5, so wrapping from phase 1 back to 0 makes no jump.
engine::Curve DefaultPulseCurve() { return engine::Curve({{0, 0.5f, 0, 0}, {0.5f, 1.0f, 0, 0}, {1.0f, 0.5f, 0, 0}}); }

float PulserBase::Pulse(float deltaTime) {
    timer += speed * deltaTime;
    // Only the lookup wraps: a timer of 2.25 reads the curve at 0.25, and timer itself stays 2.25.
    float alpha = pulseCurve.Evaluate(std::fmod(timer, 1.0f));
    ApplyAlpha(alpha);
    return alpha;
}

void PulserBase::Update() { Pulse(static_cast<float>(world().time().deltaTime())); }

void GraphicPulser::ApplyAlpha(float alpha) {
    if (graphic) graphic->color.a = alpha;
}

void SpriteRendererPulser::ApplyAlpha(float alpha) {
    if (color) color->a = alpha;
}

void CanvasGroupOpacityInteractionEnabler::OnEnable() {
    canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
}

void CanvasGroupOpacityInteractionEnabler::Apply() {
    if (!canvasGroup) return;
    bool visible = canvasGroup->alpha > alphaThreshold;
    // A flag whose switch is off keeps the value it already had.
    if (blocksRaycasts) canvasGroup->blocksRaycasts = visible;
    if (interactable) canvasGroup->interactable = visible;
}

void InteractionEnabler::OnEnable() { canvasGroup = gameObject().GetComponent<engine::CanvasGroup>(); }

void InteractionEnabler::Apply() {
    if (!canvasGroup) return;
    canvasGroup->blocksRaycasts = false;
    canvasGroup->interactable = false;
}

void CanvasEventsHelper::Awake() {
    canvasScaler = gameObject().GetComponent<engine::CanvasScaler>();
    SetSettingsForiPad();
}

void CanvasEventsHelper::SetSettingsForiPad() {
    if (!canvasScaler) return;
    float width = 0, height = 0;
    if (auto* renderer = world().services().Find<engine::Renderer>()) {
        width = static_cast<float>(renderer->Width());
        height = static_cast<float>(renderer->Height());
    } else if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) {
        width = canvas->fallbackScreenSize.x;
        height = canvas->fallbackScreenSize.y;
    }
    // With neither a renderer nor a canvas the height is still 0, so this also guards the
    // division. 1024 by 768 gives 1.33 and matches by width; 1920 by 1080 gives 1.78 and keeps the
    // layout's factor.
    if (height <= 0) return;
    float aspect = width / height;
    if (PrefersWidthMatch(aspect)) canvasScaler->matchWidthOrHeight = 0;
}

}  // namespace Kelvane
