#pragma once
// engine::ScrollRect: a vertically scrolling area. `content` (a child of the viewport,
// anchored at the viewport's top) moves by drag with inertia and elastic ends, and by the
// mouse wheel; the viewport (this object unless set) clips it with a RectMask. The
// content's anchoredPosition.y is the scroll offset: 0 shows its top, larger values move
// it up. Code may move the content itself (a tween); the area picks up from there.
// onValueChanged is raised with the normalized position (x 0, y 1 = top, 0 = bottom)
// whenever the offset changes.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/widgets/PointerEvents.h"
#include "engine/widgets/ScrollPhysics.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this object's rect when empty
    bool vertical = true;               // vertical dragging allowed
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;  // layout units per wheel step
    Event<Vector2> onValueChanged;

    // 1 = top, 0 = bottom (needs a layout pass for the sizes).
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    Vector2 normalizedPosition() const { return {0, verticalNormalizedPosition()}; }
    Vector2 velocity() const { return {0, physics_.Velocity()}; }
    void SetVelocity(Vector2 v) { physics_.SetVelocity(v.y); }
    void StopMovement() { physics_.SetVelocity(0); }
    bool dragging() const { return physics_.Dragging(); }
    float contentHeight() const;
    float viewportHeight() const;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void LateUpdate() override;

private:
    void Sync();
    ScrollPhysics physics_;
    float lastReported_ = -1e30f;
};

}  // namespace engine
