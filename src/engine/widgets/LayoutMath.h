#pragma once
// The arithmetic of rect transforms, the canvas scaler and vertical layout groups, as
// pure functions so the components stay thin and the numbers are tested on their own.
//
// Conventions (those of the usual UI toolkits, so layout numbers read naturally):
// layout space is y-up; an anchor or pivot of (0, 0) is the lower-left corner of the
// parent (or of the rect itself), (1, 1) the upper-right corner.

#include <vector>

#include "engine/widgets/UiMath.h"

namespace engine {

struct RectDef {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};  // from the anchor reference point to the pivot
    Vector2 sizeDelta{100, 100};  // size minus the distance between the anchors
    float rotation = 0;          // degrees, counter-clockwise, about the pivot
    Vector2 scale{1, 1};          // about the pivot
};

// The rect in its parent's space, before rotation and scale.
UiRect ComputeRect(const RectDef& def, const UiRect& parent);

// Where the pivot sits in the parent's space.
Vector2 PivotPoint(const RectDef& def, const UiRect& parent);

// Maps the rect's own (unrotated) parent-space coordinates to the parent's space with
// rotation and scale applied about the pivot. Identity when both are neutral.
UiAffine PivotTransform(const RectDef& def, Vector2 pivotPoint);

// offsetMin/offsetMax: the lower-left and upper-right corners relative to the anchors.
Vector2 OffsetMin(const RectDef& def);
Vector2 OffsetMax(const RectDef& def);
void SetOffsetMin(RectDef& def, Vector2 offsetMin);
void SetOffsetMax(RectDef& def, Vector2 offsetMax);

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

struct CanvasScalerDef {
    ScaleMode mode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;  // ConstantPixelSize only
    Vector2 referenceResolution{1080, 1920};
    // 0 = scale by width, 1 = by height, between: a logarithmic blend of the two, so a
    // screen twice as wide and half as high keeps the size at 0.5.
    float matchWidthOrHeight = 0;
    // The reader's interface size on top of the fitted scale: 1.5 draws every layout unit
    // half as large again, so the canvas holds fewer units.
    float zoom = 1;
};

// Pixels per layout unit for a screen of the given size in pixels.
float ComputeScaleFactor(const CanvasScalerDef& def, Vector2 screenPixels);
// The same without the zoom.
float FittedScaleFactor(const CanvasScalerDef& def, Vector2 screenPixels);

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct VerticalLayoutDef {
    Padding padding;
    float spacing = 0;
    bool childControlWidth = true;    // set each child's width
    bool childControlHeight = true;   // set each child's height to its preferred height
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = false;  // share leftover height among children
    HAlign childAlignment = HAlign::Left;
};

// What a child asks for. Children that are not controlled keep their current size.
struct LayoutChildInfo {
    float preferredWidth = 0;
    float preferredHeight = 0;
    float flexibleHeight = 0;  // share of leftover height (force-expand counts as 1)
    float currentWidth = 0;
    float currentHeight = 0;
    float flexibleWidth = 0;   // share of leftover width in a horizontal group
};

// A child's slot: x from the parent's left edge, y from the parent's top edge (downwards).
struct LayoutSlot {
    float x = 0;
    float yFromTop = 0;
    float width = 0;
    float height = 0;
    bool operator==(const LayoutSlot&) const = default;
};

std::vector<LayoutSlot> LayoutVertical(const VerticalLayoutDef& def, Vector2 parentSize,
                                       const std::vector<LayoutChildInfo>& children);

// Height the group wants: padding, children heights (preferred when controlled, current
// otherwise) and spacing. What a content size fitter gives the group's rect.
float VerticalPreferredHeight(const VerticalLayoutDef& def, const std::vector<LayoutChildInfo>& children);

// The width a controlled child gets (what a label wraps at to report its preferred height).
float VerticalChildWidth(const VerticalLayoutDef& def, float parentWidth, const LayoutChildInfo& child);

// The same for a row: children side by side, left to right, aligned vertically.
struct HorizontalLayoutDef {
    Padding padding;
    float spacing = 0;
    bool childControlWidth = true;     // set each child's width to its preferred width
    bool childControlHeight = true;    // set each child's height
    bool childForceExpandWidth = false;  // share leftover width among children
    bool childForceExpandHeight = true;
    VAlign childAlignment = VAlign::Middle;
};

std::vector<LayoutSlot> LayoutHorizontal(const HorizontalLayoutDef& def, Vector2 parentSize,
                                         const std::vector<LayoutChildInfo>& children);
// Padding, children widths (preferred when controlled, current otherwise) and spacing.
float HorizontalPreferredWidth(const HorizontalLayoutDef& def, const std::vector<LayoutChildInfo>& children);
// Padding and the tallest child.
float HorizontalPreferredHeight(const HorizontalLayoutDef& def, const std::vector<LayoutChildInfo>& children);

}  // namespace engine
