#include "engine/widgets/ScrollRect.h"

#include "engine/core/World.h"
#include "engine/widgets/RectTransform.h"

namespace engine {

float ScrollRect::contentHeight() const { return content ? content->size().y : 0; }

float ScrollRect::viewportHeight() const {
    RectTransform* vp = viewport ? viewport.get() : gameObject().GetComponent<RectTransform>();
    return vp ? vp->size().y : 0;
}

// The content's position is the truth (others may move it); the physics follows it.
void ScrollRect::Sync() {
    ScrollDef& def = physics_.Def();
    def.movement = movementType;
    def.elasticity = elasticity;
    def.inertia = inertia;
    def.decelerationRate = decelerationRate;
    def.wheelSensitivity = scrollSensitivity;
    physics_.SetSizes(contentHeight(), viewportHeight());
    if (content && !physics_.Dragging()) physics_.SetPosition(content->anchoredPosition.y);
}

float ScrollRect::verticalNormalizedPosition() const {
    ScrollPhysics probe(physics_.Def());
    probe.SetSizes(contentHeight(), viewportHeight());
    probe.SetPosition(content ? content->anchoredPosition.y : 0);
    return probe.NormalizedPosition();
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    Sync();
    physics_.SetNormalizedPosition(value);
    if (content) content->anchoredPosition.y = physics_.Position();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!vertical || !content) return;
    Sync();
    physics_.BeginDrag(data.position.y);
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!physics_.Dragging() || !content) return;
    physics_.Drag(data.position.y);
    content->anchoredPosition.y = physics_.Position();
}

void ScrollRect::OnEndDrag(PointerEventData&) { physics_.EndDrag(); }

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!content) return;
    Sync();
    physics_.Wheel(data.scrollDelta.y);
    content->anchoredPosition.y = physics_.Position();
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    Sync();
    physics_.Step(static_cast<float>(world().time().unscaledDeltaTime()));
    content->anchoredPosition.y = physics_.Position();
    float n = verticalNormalizedPosition();
    if (n != lastReported_) {
        lastReported_ = n;
        onValueChanged.Invoke(normalizedPosition());
    }
}

}  // namespace engine
