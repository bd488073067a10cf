#pragma once
// Small reusable view behaviours, attached in scene layouts and acting from their engine
// callbacks: two alpha pulsers, two rules tying a canvas group's input flags to its state,
// and the canvas helper that adapts the scaling rule to squarer screens.

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/widgets/PointerEvents.h"
#include "engine/widgets/UiMath.h"

namespace engine {
class CanvasGroup;
class CanvasScaler;
class Graphic;
}  // namespace engine

namespace Kelvane {

// Alpha as a function of the phase within a cycle: 0.5, up to 1.0 at half a cycle, back
// to 0.5, flat at the peak and at the cycle boundary.
engine::Curve DefaultPulseCurve();

// Pulses the alpha of a colour: each frame timer += speed x dt, alpha = curve(timer mod 1)
// (the remainder keeps the sign of timer), red, green and blue kept.
class PulserBase : public engine::Component {
public:
    float timer = 0;
    float speed = 1;  // cycles per second
    engine::Curve pulseCurve = DefaultPulseCurve();

    // One frame's step (what Update does with the frame time); returns the alpha.
    float Pulse(float deltaTime);

protected:
    void Update() override;
    virtual void ApplyAlpha(float alpha) = 0;
};

// Drives a UI graphic (an image or a label).
class GraphicPulser : public PulserBase {
public:
    engine::Graphic* graphic = nullptr;

protected:
    void ApplyAlpha(float alpha) override;
};

// Drives a 2D sprite in the world: `color` points at the sprite's colour (set in the layout).
class SpriteRendererPulser : public PulserBase {
public:
    engine::UiColor* color = nullptr;

protected:
    void ApplyAlpha(float alpha) override;
};

// Each frame: the group blocks raycasts (if blocksRaycasts) and is interactable (if
// interactable) exactly while its alpha is above the threshold (strictly).
class CanvasGroupOpacityInteractionEnabler : public engine::Component {
public:
    engine::CanvasGroup* canvasGroup = nullptr;  // found on the same object when enabled
    float alphaThreshold = 0;
    bool blocksRaycasts = true;
    bool interactable = true;

    void Apply();

protected:
    void OnEnable() override;
    void Update() override { Apply(); }
    void LateUpdate() override { Apply(); }
};

// While enabled the group never takes input: both flags are cleared every frame, before
// and after the other components' steps.
class InteractionEnabler : public engine::Component {
public:
    engine::CanvasGroup* canvasGroup = nullptr;

    void Apply();

protected:
    void OnEnable() override;
    void Update() override { Apply(); }
    void LateUpdate() override { Apply(); }
};

// On creation: on a screen squarer than 1.4 (width / height, a 32-bit float compared in
// double precision, so 7:5 counts as squarer), the scaler matches by width (factor 0);
// otherwise the layout's factor stays. Also a pointer-click receiver that does nothing, so
// taps on the bare canvas land somewhere.
class CanvasEventsHelper : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::CanvasScaler* canvasScaler = nullptr;

    // Whether a screen of this aspect gets the width match.
    static bool PrefersWidthMatch(float aspect) { return static_cast<double>(aspect) < 1.4; }
    void SetSettingsForiPad();
    void OnPointerClick(engine::PointerEventData&) override {}

protected:
    void Awake() override;
};

}  // namespace Kelvane
