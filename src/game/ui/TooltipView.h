#pragma once
// Tooltips. An element gets one by carrying a TooltipHelperView and one or two active
// child text labels: the first is the title, the second the description. The scene's
// TooltipController (on the object tagged "UIController") owns the one box, TooltipView,
// fills it from the element's labels when the pointer enters the element, places it below
// the element (above it when the box would leave the screen; moved sideways to stay on
// the screen) and hides it when the pointer leaves. A scene without such an object shows
// no tooltips.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/widgets/PointerEvents.h"
#include "engine/widgets/UiMath.h"
#include "game/ui/DialogueView.h"
#include "game/ui/Palette.h"

namespace engine {
class CanvasGroup;
class Scene;
class GameObject;
class Label;
class RectTransform;
}  // namespace engine

namespace Kelvane {

inline constexpr const char* UI_CONTROLLER_TAG = "UIController";

class TooltipView : public DialogueView {
public:
    engine::Label* text = nullptr;  // title
    engine::Label* desc = nullptr;  // description
    engine::CanvasGroup* canvasGroup() const;
    engine::RectTransform* rectTransform() const;
    engine::Animator* GetAnimator() const { return animator; }

protected:
    void Start() override;
    void OnEnable() override;
};

class TooltipController : public engine::Component {
public:
    static constexpr float OFFSET = 1.2f;  // element heights between element and box

    engine::Template tooltipViewPrefab;
    TooltipView* tooltip = nullptr;
    engine::GameObject* canvas = nullptr;  // "Canvas"

    // Fills, places and shows the box for `element`; nothing without a text label.
    void OnPointerEnter(engine::GameObject& element);
    void OnPointerExit();
    void SetTooltipText(const std::vector<engine::Label*>& labels);
    void SetTooltipPosition(const engine::RectTransform& element);
    // The screen in canvas units, read at each placing so a resized window is followed.
    engine::UiRect ScreenRect() const;

protected:
    void Awake() override;
};

class TooltipHelperView : public engine::Component, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
public:
    engine::GameObject* controllers = nullptr;
    TooltipController* tooltipController = nullptr;

    void OnPointerEnter(engine::PointerEventData&) override;
    void OnPointerExit(engine::PointerEventData&) override;

protected:
    void Start() override;
    void OnDisable() override;
};

// The box: a dark card with a title and a description, 360 units wide.
engine::Template TooltipViewTemplate(const Palette& look = STANDARD_PALETTE);
// Adds the tagged controller object with its box template to `scene`.
void AddTooltipController(engine::Scene& scene, const Palette& look = STANDARD_PALETTE);

}  // namespace Kelvane
