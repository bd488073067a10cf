#pragma once
// engine::Selectable: the base of buttons, toggles and sliders. It follows the pointer
// (hover, press) and tints its target graphic by state: normal, highlighted (hovered),
// pressed, disabled; while disabled, a target image can also show another picture
// (disabledSprite). It is interactable when its own flag is set and every canvas group
// above it allows interaction. A press selects it (keyboard input then goes to it).
//
// engine::Button raises onClick when clicked while interactable.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/widgets/PointerEvents.h"
#include "engine/widgets/UiMath.h"

namespace engine {

class Graphic;
class RectTransform;

struct ColorBlock {
    UiColor normalColor = UiColor::White();
    UiColor highlightedColor{0.92f, 0.92f, 0.92f, 1};
    UiColor pressedColor{0.75f, 0.75f, 0.75f, 1};
    UiColor disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    float fadeDuration = 0.1f;  // seconds to blend to a new state's tint
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Receives keys while its object is the selected one (EventSystem.h).
class IKeyHandler {
public:
    virtual ~IKeyHandler() = default;
    virtual void OnKey(Key key) = 0;
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // found on the same object when left empty
    ColorBlock colors;
    // Drawn on the target image (UiImage::overrideSprite) while disabled; empty: none.
    std::string disabledSprite;

    // The rect of the selectable's object (added if missing).
    RectTransform& rectTransform();
    bool IsInteractable() const;
    SelectionState State() const;
    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }

    void OnPointerEnter(PointerEventData&) override { hovered_ = true; }
    void OnPointerExit(PointerEventData&) override { hovered_ = false; }
    void OnPointerDown(PointerEventData&) override { pressed_ = true; }
    void OnPointerUp(PointerEventData&) override { pressed_ = false; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void UpdateStateSprite();
    bool hovered_ = false;
    bool pressed_ = false;
    UiColor tint_ = UiColor::White();
    UiColor fadeFrom_ = UiColor::White();
    UiColor fadeTo_ = UiColor::White();
    float fadeProgress_ = 1;
    bool tintSet_ = false;
    bool spriteSwapped_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData&) override {
        if (IsInteractable()) onClick.Invoke();
    }
};

}  // namespace engine
