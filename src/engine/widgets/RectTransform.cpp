/*
 * Keeps a cached list of the UI components on an object, and sets and queries its rectangle.
 * Layout code reads the components through the cache, which is rebuilt on access once it looks
 * outdated. The setters only write anchor fields; the canvas queries use the stored canvas
 * rectangle and transform, so they reflect whatever was last stored there.
 */
#include "engine/widgets/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/LayoutGroups.h"

namespace engine {
namespace {

// Compares the count and the last component instead of rescanning: the second test notices a
// replacement at the end that leaves the count unchanged.
bool Stale(const detail::UiParts& parts, const GameObject& object) {
    std::size_t n = object.componentCount();
    if (parts.componentCount != n) return true;
    return n > 0 && parts.lastComponent.get() != &object.ComponentAt(n - 1);
}

// For single roles the first component wins, while groups, graphics and sources are all kept. One
// component can fill several roles: a label is both a graphic and a source.
void Collect(detail::UiParts& parts, const GameObject& object) {
    parts = {};
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = &object.ComponentAt(i);
        if (auto* rt = dynamic_cast<RectTransform*>(c); rt && !parts.rect) parts.rect = rt;
        if (auto* f = dynamic_cast<ContentSizeFitter*>(c); f && !parts.fitter) parts.fitter = f;
        if (auto* g = dynamic_cast<VerticalLayoutGroup*>(c); g && !parts.group) parts.group = g;
        if (auto* h = dynamic_cast<HorizontalLayoutGroup*>(c); h && !parts.row) parts.row = h;
        if (auto* e = dynamic_cast<LayoutElement*>(c); e && !parts.element) parts.element = e;
        if (auto* m = dynamic_cast<RectMask*>(c); m && !parts.mask) parts.mask = m;
        if (auto* g = dynamic_cast<CanvasGroup*>(c)) parts.groups.push_back(g);
        if (auto* g = dynamic_cast<Graphic*>(c)) parts.graphics.push_back(g);
        if (auto* s = dynamic_cast<ILayoutSource*>(c)) {
            // These two lists are parallel: the same index means the same component.
            parts.sources.push_back(s);
            parts.sourceComponents.push_back(c);
        }
    }
    parts.componentCount = object.componentCount();
    if (parts.componentCount > 0) parts.lastComponent = &object.ComponentAt(parts.componentCount - 1);
}

}  // namespace

const detail::UiParts& RectTransform::parts() {
    if (Stale(parts_, gameObject())) Collect(parts_, gameObject());
    return parts_;
}

// Without a RectTransform there is no cache, so the parts are collected into the caller's scratch
// on each call, and the result lives only as long as that.
const detail::UiParts& detail::PartsOf(GameObject& object, UiParts& scratch) {
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->parts();
    Collect(scratch, object);
    return scratch;
}

void RectTransform::SetDef(const RectDef& def) {
    anchorMin = def.anchorMin;
    anchorMax = def.anchorMax;
    pivot = def.pivot;
    anchoredPosition = def.anchoredPosition;
    sizeDelta = def.sizeDelta;
    rotation = def.rotation;
    localScale = def.scale;
}

void RectTransform::SetOffsetMin(Vector2 value) {
    RectDef def = Def();
    // The qualifier is needed because the member of the same name hides the free function.
    engine::SetOffsetMin(def, value);
    SetDef(def);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    RectDef def = Def();
    engine::SetOffsetMax(def, value);
    SetDef(def);
}

// Insets of 10 left and 30 right in a 400 wide parent give sizeDelta -40 and position -10, so the
// rect spans 10 to 370.
void RectTransform::Stretch(Padding insets) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(insets.left + insets.right), -(insets.top + insets.bottom)};
    anchoredPosition = {(insets.left - insets.right) * 0.5f, (insets.bottom - insets.top) * 0.5f};
}

// With both anchors on one point, sizeDelta is the size itself.
void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivotPoint) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = size;
    anchoredPosition = position;
}

// Space is y-up, so a y of -50 puts the top edge 50 below the parent's top.
void RectTransform::TopRow(float height, float y) {
    anchorMin = {0, 1};
    anchorMax = {1, 1};
    pivot = {0.5f, 1};
    sizeDelta = {0, height};
    anchoredPosition = {0, y};
}

UiRect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

bool RectTransform::ContainsCanvasPoint(Vector2 point) const {
    UiAffine inverse;
    // Undoing the transform on the point lets a rotated rect be tested as an upright one. A
    // transform without an inverse, such as a zero scale, is never hit.
    if (!toCanvas_.Inverse(inverse)) return false;
    return canvasRect_.Contains(inverse.Apply(point));
}

void RectTransform::CanvasCorners(Vector2 out[4]) const {
    const UiRect& r = canvasRect_;
    // Counter-clockwise from the lower left, before the transform.
    out[0] = toCanvas_.Apply({r.x, r.y});
    out[1] = toCanvas_.Apply({r.XMax(), r.y});
    out[2] = toCanvas_.Apply({r.XMax(), r.YMax()});
    out[3] = toCanvas_.Apply({r.x, r.YMax()});
}

}  // namespace engine
