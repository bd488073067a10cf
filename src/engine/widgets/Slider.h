#pragma once
// engine::Slider: a value in [minValue, maxValue] set by pressing or dragging along the
// slider's rect, or by the arrow keys while it is selected (a tenth of the range per
// press, or 1 with whole numbers). It positions its fill and handle rects by their
// anchors. onValueChanged is raised with each new value.

#include "engine/widgets/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable,
               public IDragHandler,
               public IBeginDragHandler,
               public IKeyHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); raises onValueChanged when it changes and
    // notify is set.
    void SetValue(float value, bool notify = true);
    float normalizedValue() const;
    void SetNormalizedValue(float normalized, bool notify = true);

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override { SetFromPointer(data); }
    void OnDrag(PointerEventData& data) override { SetFromPointer(data); }
    void OnKey(Key key) override;

protected:
    void Update() override;

private:
    void SetFromPointer(const PointerEventData& data);
    void UpdateVisuals();
    float value_ = 0;
};

}  // namespace engine
