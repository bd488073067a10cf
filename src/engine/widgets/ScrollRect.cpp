/*
 * Connects pointer events and the frame update to two one-axis ScrollPhysics objects that move the
 * content. Sync copies settings, sizes and the content's offset into them, they compute, and
 * WriteBack stores the result in anchoredPosition. The x axis is negated on the way in and out, so
 * both axes count from the start of the content.
 */
#include "engine/widgets/ScrollRect.h"

#include "engine/core/World.h"
#include "engine/widgets/RectTransform.h"

namespace engine {
namespace {

// The normalized position of an offset on one axis, without touching the live physics.
float Normalized(const ScrollPhysics& like, float content, float view, float position) {
    // Only the settings come from the live object. The temporary one lets the const getters report
    // the content's present place even before the next Sync.
    ScrollPhysics probe(like.Def());
    probe.SetSizes(content, view);
    probe.SetPosition(position);
    return probe.NormalizedPosition();
}

}  // namespace

Vector2 ScrollRect::contentSize() const {
    if (!content) return {};
    Vector2 s = content->size();
    return {s.x * content->localScale.x, s.y * content->localScale.y};
}

Vector2 ScrollRect::viewportSize() const {
    RectTransform* vp = viewport ? viewport.get() : gameObject().GetComponent<RectTransform>();
    return vp ? vp->size() : Vector2{};
}

// The content's position is the truth (others may move it); the physics follows it.
void ScrollRect::Sync() {
    Vector2 c = contentSize(), v = viewportSize();
    for (ScrollPhysics* p : {&x_, &y_}) {
        ScrollDef& def = p->Def();
        def.movement = movementType;
        def.elasticity = elasticity;
        def.inertia = inertia;
        def.decelerationRate = decelerationRate;
        def.wheelSensitivity = scrollSensitivity;
    }
    x_.SetSizes(c.x, v.x);
    y_.SetSizes(c.y, v.y);
    if (!content) return;
    // An axis being dragged keeps its own position, so a move made by other code meanwhile is
    // overwritten by WriteBack.
    if (!x_.Dragging()) x_.SetPosition(-content->anchoredPosition.x);
    if (!y_.Dragging()) y_.SetPosition(content->anchoredPosition.y);
}

void ScrollRect::WriteBack() {
    if (!content) return;
    // An axis that is switched off is not written, leaving that coordinate to other code.
    if (horizontal) content->anchoredPosition.x = -x_.Position();
    if (vertical) content->anchoredPosition.y = y_.Position();
}

float ScrollRect::verticalNormalizedPosition() const {
    return Normalized(y_, contentSize().y, viewportSize().y, content ? content->anchoredPosition.y : 0);
}

// Horizontal normalized runs the other way from the vertical one: 0 is the start (left).
float ScrollRect::horizontalNormalizedPosition() const {
    return 1 - Normalized(x_, contentSize().x, viewportSize().x, content ? -content->anchoredPosition.x : 0);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    // Sync comes first because the conversion needs the current sizes.
    Sync();
    y_.SetNormalizedPosition(value);
    // Written directly instead of through WriteBack, so it also works when vertical scrolling is
    // off.
    if (content) content->anchoredPosition.y = y_.Position();
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    Sync();
    // Flipped because the physics counts 1 at the start: with width 500 in a view of 200, 0.25
    // becomes 0.75, position 75 and x = -75.
    x_.SetNormalizedPosition(1 - value);
    if (content) content->anchoredPosition.x = -x_.Position();
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetHorizontalNormalizedPosition(value.x);
    SetVerticalNormalizedPosition(value.y);
}

void ScrollRect::SetVelocity(Vector2 v) {
    x_.SetVelocity(-v.x);
    y_.SetVelocity(v.y);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!content) return;
    // BeginDrag records the current position as its starting point, so it must be up to date.
    Sync();
    if (horizontal) x_.BeginDrag(-data.position.x);
    if (vertical) y_.BeginDrag(data.position.y);
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!content) return;
    // No axis check is needed: Drag ignores an axis whose BeginDrag was not called.
    x_.Drag(-data.position.x);
    y_.Drag(data.position.y);
    WriteBack();
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // Runs even without content, so a drag cannot stay active after the content is gone.
    x_.EndDrag();
    y_.EndDrag();
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!content) return;
    Sync();
    if (vertical) y_.Wheel(data.scrollDelta.y);
    // A horizontal-only area turns the ordinary wheel into sideways movement.
    if (horizontal) x_.Wheel(vertical ? -data.scrollDelta.x : data.scrollDelta.y);
    WriteBack();
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    Sync();
    float dt = static_cast<float>(world().time().unscaledDeltaTime());
    if (horizontal) x_.Step(dt);
    if (vertical) y_.Step(dt);
    WriteBack();
    // Read from the content after WriteBack, so moves by other code and size changes are reported
    // too. The extreme initial lastReported_ makes the first update with content raise the event.
    Vector2 n = normalizedPosition();
    if (!(n == lastReported_)) {
        // Stored before the handlers run, so if one scrolls the content, the next update sees the
        // difference and reports it.
        lastReported_ = n;
        onValueChanged.Invoke(n);
    }
}

}  // namespace engine
