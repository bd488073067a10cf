#pragma once
// engine::ScrollRect: a scrolling area, vertical by default and optionally horizontal.
// `content` (a child of the viewport, anchored at the viewport's top-left or stretched
// across its top) moves by drag with inertia and elastic ends, and by the mouse wheel;
// the viewport (this object unless set) clips it with a RectMask. The content's scaled
// size counts, so a zoomed map scrolls over its whole picture.
//
// Offsets: content.anchoredPosition.y is the vertical offset (0 shows the top, larger
// values move the content up, later text comes into view); -content.anchoredPosition.x
// is the horizontal one (0 shows the left edge). Code may move the content itself (a
// tween); the area picks up from there. Normalized positions: vertical 1 = top,
// 0 = bottom; horizontal 0 = left, 1 = right. onValueChanged is raised with
// (horizontal, vertical) whenever either changes.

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
    bool vertical = true;         // vertical dragging and wheel allowed
    bool horizontal = false;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;  // layout units per wheel step
    Event<Vector2> onValueChanged;

    // Need a layout pass for the sizes.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 value);
    // Content movement in layout units per second (x right, y up).
    Vector2 velocity() const { return {-x_.Velocity(), y_.Velocity()}; }
    void SetVelocity(Vector2 v);
    void StopMovement() { SetVelocity({}); }
    bool dragging() const { return y_.Dragging() || x_.Dragging(); }
    // Scaled content size and viewport size, layout units.
    Vector2 contentSize() const;
    Vector2 viewportSize() const;
    float contentHeight() const { return contentSize().y; }
    float viewportHeight() const { return viewportSize().y; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void LateUpdate() override;

private:
    void Sync();
    void WriteBack();
    ScrollPhysics x_;  // position = horizontal offset; fed the negated pointer x
    ScrollPhysics y_;
    Vector2 lastReported_{-1e30f, -1e30f};
};

}  // namespace engine
