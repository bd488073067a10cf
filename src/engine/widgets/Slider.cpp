/*
 * Keeps a value within a range and converts it to and from a 0 to 1 position along the slider.
 * Pointer input becomes a normalized position and keys become a step, and both end in SetValue,
 * the one place that changes value_ and raises onValueChanged. Update places the fill and handle
 * again each time, so edits to the public range or direction show without a new value.
 */
#include "engine/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/widgets/RectTransform.h"

namespace engine {

void Slider::SetValue(float v, bool notify) {
    // The limits may be given in reverse, while std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after rounding, so with whole numbers a drag from 2.2 to 2.4 stays at 2 and raises
    // nothing.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n, bool notify) { SetValue(minValue + (maxValue - minValue) * n, notify); }

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    SetFromPointer(data);
}

void Slider::SetFromPointer(const PointerEventData& data) {
    if (!IsInteractable()) return;
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    UiAffine inverse;
    // The pointer is in canvas space and has to be brought into the rect's own space; without an
    // inverse the value stays as it is.
    if (!rt->localToCanvas().Inverse(inverse)) return;
    Vector2 p = inverse.Apply(data.position);
    const UiRect& r = rt->canvasRect();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // With r.x = 10 and a width of 200, a pointer at 60 gives 0.25, which a reversed direction
    // turns into 0.75. A rect without extent gives 0 before that flip.
    float t = horizontal ? (r.width > 0 ? (p.x - r.x) / r.width : 0) : (r.height > 0 ? (p.y - r.y) / r.height : 0);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(std::clamp(t, 0.f, 1.f));
}

void Slider::OnKey(Key key) {
    if (!IsInteractable()) return;
    // A range of 0 to 5 moves by 0.5 per key press, or by 1 with whole numbers.
    float step = wholeNumbers ? 1.f : (maxValue - minValue) / 10.f;
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int sign = 0;
    if (horizontal && key == Key::Right) sign = 1;
    if (horizontal && key == Key::Left) sign = -1;
    if (!horizontal && key == Key::Up) sign = 1;
    if (!horizontal && key == Key::Down) sign = -1;
    // Reversing the sign keeps the handle moving the way the arrow points: in RightToLeft, Right
    // lowers the value of an ascending range and the handle goes right.
    if (reversed) sign = -sign;
    if (sign != 0) SetValue(value_ + step * static_cast<float>(sign));
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    auto axis = [&](Vector2& v, float value) { (horizontal ? v.x : v.y) = value; };
    if (fillRect) {
        // The fill grows from the end where the value is lowest: at n = 0.3 it spans 0 to 0.3, or
        // 0.7 to 1 when reversed. Only the slider's own axis is written; the other anchors stay as
        // set up.
        axis(fillRect->anchorMin, reversed ? 1 - n : 0);
        axis(fillRect->anchorMax, reversed ? 1 : n);
    }
    if (handleRect) {
        float at = reversed ? 1 - n : n;
        axis(handleRect->anchorMin, at);
        axis(handleRect->anchorMax, at);
    }
}

}  // namespace engine
