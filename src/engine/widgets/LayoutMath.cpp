/*
 * Turns anchor definitions into rectangles, screen sizes into a canvas scale, and lists of child
 * requests into slots. The functions keep no state and depend only on their arguments. Both group
 * layouts work alike: they total the preferred sizes, share what the parent has left by flexible
 * weight, then advance a cursor from child to child. Rectangles are y-up, whereas slots count
 * downwards from the parent's top edge, so callers must convert between them.
 */
#include "engine/widgets/LayoutMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

static constexpr Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// The anchors span a reference box in the parent, sizeDelta is added to its size, and the pivot is
// placed before the corner is derived. In a 400 by 200 parent at the origin, centred anchors with
// size 100 by 100, centred pivot and position (10, 0) put the pivot at (210, 100) and the corner
// at (160, 50).
UiRect ComputeRect(const RectDef& def, const UiRect& parent) {
    Vector2 lo = parent.Min() + Mul(def.anchorMin, parent.Size());
    Vector2 hi = parent.Min() + Mul(def.anchorMax, parent.Size());
    Vector2 size = (hi - lo) + def.sizeDelta;
    Vector2 pivotPoint = lo + Mul((hi - lo), def.pivot) + def.anchoredPosition;
    Vector2 corner = pivotPoint - Mul(size, def.pivot);
    return {corner.x, corner.y, size.x, size.y};
}

// Must stay the same calculation as in ComputeRect, or rotation and scale would turn about a point
// off the rect's pivot.
Vector2 PivotPoint(const RectDef& def, const UiRect& parent) {
    Vector2 lo = parent.Min() + Mul(def.anchorMin, parent.Size());
    Vector2 hi = parent.Min() + Mul(def.anchorMax, parent.Size());
    return lo + Mul((hi - lo), def.pivot) + def.anchoredPosition;
}

UiAffine PivotTransform(const RectDef& def, Vector2 pivotPoint) {
    if (def.rotation == 0 && def.scale == Vector2{1, 1}) return {};
    // Scaling comes before rotation, so the scale acts along the rect's own axes.
    return UiAffine::Translate(pivotPoint) * UiAffine::Rotate(def.rotation) * UiAffine::ScaleBy(def.scale) *
           UiAffine::Translate(pivotPoint * -1);
}

Vector2 OffsetMin(const RectDef& def) { return def.anchoredPosition - Mul(def.sizeDelta, def.pivot); }

Vector2 OffsetMax(const RectDef& def) {
    return def.anchoredPosition + Mul(def.sizeDelta, Vector2{1, 1} - def.pivot);
}

// Moving one corner keeps the other where it was, as when dragging an edge.
void SetOffsetMin(RectDef& def, Vector2 offsetMin) {
    // With a centred pivot, size 100 and position 0, moving the minimum from -50 to -30 gives size
    // 80 and position 10, and the maximum remains 50.
    Vector2 change = offsetMin - OffsetMin(def);
    def.sizeDelta = def.sizeDelta - change;
    def.anchoredPosition = def.anchoredPosition + Mul(change, Vector2{1, 1} - def.pivot);
}

void SetOffsetMax(RectDef& def, Vector2 offsetMax) {
    Vector2 change = offsetMax - OffsetMax(def);
    def.sizeDelta = def.sizeDelta + change;
    // Here the pivot itself is the weight: with a pivot of 0 the rect grows to the right and its
    // position does not change.
    def.anchoredPosition = def.anchoredPosition + Mul(change, def.pivot);
}

float ComputeScaleFactor(const CanvasScalerDef& def, Vector2 screen) {
    const float zoom = def.zoom > 0 ? def.zoom : 1;
    return zoom * FittedScaleFactor(def, screen);
}

float FittedScaleFactor(const CanvasScalerDef& def, Vector2 screen) {
    if (def.mode == ScaleMode::ConstantPixelSize) return def.scaleFactor > 0 ? def.scaleFactor : 1;
    const Vector2& ref = def.referenceResolution;
    // Also keeps zero and negative sizes out of the logarithms below.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float match = std::clamp(def.matchWidthOrHeight, 0.f, 1.f);
    float logWidth = std::log2(screen.x / ref.x);
    float logHeight = std::log2(screen.y / ref.y);
    // Blending exponents averages ratios rather than differences: twice the reference width at the
    // same height with a match of 0.5 gives the root of 2, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float VerticalChildWidth(const VerticalLayoutDef& def, float parentWidth, const LayoutChildInfo& child) {
    float inner = std::max(0.f, parentWidth - def.padding.left - def.padding.right);
    if (!def.childControlWidth) return child.currentWidth;
    // Without force-expand a child may be narrower than the padded width but not wider: 400 wanted
    // in 260 gives 260.
    return def.childForceExpandWidth ? inner : std::min(child.preferredWidth, inner);
}

static float ChildHeight(const VerticalLayoutDef& def, const LayoutChildInfo& child) {
    return def.childControlHeight ? child.preferredHeight : child.currentHeight;
}

float VerticalPreferredHeight(const VerticalLayoutDef& def, const std::vector<LayoutChildInfo>& children) {
    float height = def.padding.top + def.padding.bottom;
    for (const auto& child : children) height += ChildHeight(def, child);
    // Spacing lies only between children. The check also keeps an empty list from wrapping the
    // unsigned size below zero.
    if (children.size() > 1) height += def.spacing * static_cast<float>(children.size() - 1);
    return height;
}

// Three children of height 30, spacing 10 and padding 5 above and below want 120. In a height of
// 180 with weights 1, 1 and 2, the leftover 60 splits into 15, 15 and 30, giving tops at 5, 60 and
// 115 and an end at 175. When the parent is too short nothing shrinks, and the children run past
// the bottom.
std::vector<LayoutSlot> LayoutVertical(const VerticalLayoutDef& def, Vector2 parentSize,
                                       const std::vector<LayoutChildInfo>& children) {
    float leftover = std::max(0.f, parentSize.y - VerticalPreferredHeight(def, children));
    float flexTotal = 0;
    auto flexOf = [&](const LayoutChildInfo& c) {
        // Force-expand is a minimum weight of 1, so a larger flexible value still counts.
        // Uncontrolled heights get no share.
        return def.childControlHeight ? std::max(c.flexibleHeight, def.childForceExpandHeight ? 1.f : 0.f) : 0.f;
    };
    for (const auto& child : children) flexTotal += flexOf(child);

    float inner = std::max(0.f, parentSize.x - def.padding.left - def.padding.right);
    std::vector<LayoutSlot> slots;
    float y = def.padding.top;
    for (const auto& child : children) {
        LayoutSlot slot;
        slot.width = VerticalChildWidth(def, parentSize.x, child);
        slot.height = ChildHeight(def, child);
        if (flexTotal > 0) slot.height += leftover * flexOf(child) / flexTotal;
        // Negative when an uncontrolled child is wider than the space; centring then overflows on
        // both sides.
        float free = inner - slot.width;
        slot.x = def.padding.left;
        if (def.childAlignment == HAlign::Center) slot.x += free * 0.5f;
        if (def.childAlignment == HAlign::Right) slot.x += free;
        slot.yFromTop = y;
        y += slot.height + def.spacing;
        slots.push_back(slot);
    }
    return slots;
}

static float RowChildWidth(const HorizontalLayoutDef& def, const LayoutChildInfo& child) {
    return def.childControlWidth ? child.preferredWidth : child.currentWidth;
}

static float RowChildHeight(const HorizontalLayoutDef& def, const LayoutChildInfo& child) {
    return def.childControlHeight ? child.preferredHeight : child.currentHeight;
}

float HorizontalPreferredWidth(const HorizontalLayoutDef& def, const std::vector<LayoutChildInfo>& children) {
    float width = def.padding.left + def.padding.right;
    for (const auto& child : children) width += RowChildWidth(def, child);
    if (children.size() > 1) width += def.spacing * static_cast<float>(children.size() - 1);
    return width;
}

float HorizontalPreferredHeight(const HorizontalLayoutDef& def, const std::vector<LayoutChildInfo>& children) {
    // Starting at zero makes an empty row as high as its padding.
    float tallest = 0;
    for (const auto& child : children) tallest = std::max(tallest, RowChildHeight(def, child));
    return def.padding.top + def.padding.bottom + tallest;
}

// Two children 100 wide with spacing 10 in a width of 300 leave 90; weights 1 and 2 give widths
// 130 and 160 at x 0 and 140.
std::vector<LayoutSlot> LayoutHorizontal(const HorizontalLayoutDef& def, Vector2 parentSize,
                                         const std::vector<LayoutChildInfo>& children) {
    float leftover = std::max(0.f, parentSize.x - HorizontalPreferredWidth(def, children));
    auto flexOf = [&](const LayoutChildInfo& c) {
        return def.childControlWidth ? std::max(c.flexibleWidth, def.childForceExpandWidth ? 1.f : 0.f) : 0.f;
    };
    float flexTotal = 0;
    for (const auto& child : children) flexTotal += flexOf(child);
    float inner = std::max(0.f, parentSize.y - def.padding.top - def.padding.bottom);
    std::vector<LayoutSlot> slots;
    float x = def.padding.left;
    for (const auto& child : children) {
        LayoutSlot slot;
        slot.width = RowChildWidth(def, child);
        if (flexTotal > 0) slot.width += leftover * flexOf(child) / flexTotal;
        slot.height = RowChildHeight(def, child);
        // Only the height is limited to the padded space; widths keep their preferred size even
        // when the row overflows.
        if (def.childControlHeight) slot.height = def.childForceExpandHeight ? inner : std::min(slot.height, inner);
        float free = inner - slot.height;
        slot.yFromTop = def.padding.top;
        if (def.childAlignment == VAlign::Middle) slot.yFromTop += free * 0.5f;
        if (def.childAlignment == VAlign::Bottom) slot.yFromTop += free;
        slot.x = x;
        x += slot.width + def.spacing;
        slots.push_back(slot);
    }
    return slots;
}

}  // namespace engine
