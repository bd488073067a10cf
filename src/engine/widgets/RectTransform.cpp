#include "engine/widgets/RectTransform.h"

namespace engine {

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
    engine::SetOffsetMin(def, value);
    SetDef(def);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    RectDef def = Def();
    engine::SetOffsetMax(def, value);
    SetDef(def);
}

void RectTransform::Stretch(Padding insets) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(insets.left + insets.right), -(insets.top + insets.bottom)};
    anchoredPosition = {(insets.left - insets.right) * 0.5f, (insets.bottom - insets.top) * 0.5f};
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivotPoint) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = size;
    anchoredPosition = position;
}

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
    if (!toCanvas_.Inverse(inverse)) return false;
    return canvasRect_.Contains(inverse.Apply(point));
}

void RectTransform::CanvasCorners(Vector2 out[4]) const {
    const UiRect& r = canvasRect_;
    out[0] = toCanvas_.Apply({r.x, r.y});
    out[1] = toCanvas_.Apply({r.XMax(), r.y});
    out[2] = toCanvas_.Apply({r.XMax(), r.YMax()});
    out[3] = toCanvas_.Apply({r.x, r.YMax()});
}

}  // namespace engine
