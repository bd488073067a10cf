#pragma once
// engine::RectTransform: the rectangle of a UI object, placed in its parent's rectangle by
// anchors, pivot, anchored position and size delta, then rotated and scaled about its
// pivot (LayoutMath.h has the arithmetic and the y-up conventions). Every object under a
// Canvas that draws or takes input has one; objects without one pass their parent's
// rectangle through.
//
// The computed rectangles are refreshed by the canvas layout pass (each LateUpdate and
// before drawing, or ForceUpdateCanvases); read them after a pass.

#include "engine/core/Component.h"
#include "engine/widgets/detail/UiParts.h"
#include "engine/widgets/LayoutMath.h"
#include "engine/widgets/UiMath.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
    float rotation = 0;  // degrees, counter-clockwise
    Vector2 localScale{1, 1};

    RectDef Def() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, rotation, localScale}; }
    void SetDef(const RectDef& def);

    Vector2 offsetMin() const { return OffsetMin(Def()); }
    Vector2 offsetMax() const { return OffsetMax(Def()); }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Anchors at the parent's corners with the given insets (left, right, top, bottom).
    void Stretch(Padding insets = {});
    // A point anchor with the given size at `anchor`, pivot `pivot`, offset `position`.
    void Place(Vector2 anchor, Vector2 size, Vector2 position = {}, Vector2 pivot = {0.5f, 0.5f});
    // Anchors across the parent's width at its top, fixed height (a row of a list).
    void TopRow(float height, float y = 0);

    // The size of the rectangle from the last layout pass.
    Vector2 size() const { return canvasRect_.Size(); }
    // The rectangle relative to the pivot (x, y = -pivot * size), as the usual toolkits
    // report it.
    UiRect rect() const;
    // The rectangle in canvas space, before this object's own rotation and scale (those of
    // ancestors are in LocalToCanvas).
    const UiRect& canvasRect() const { return canvasRect_; }
    // Maps the coordinates of canvasRect() to canvas space with every rotation and scale
    // on the way, this object's included.
    const UiAffine& localToCanvas() const { return toCanvas_; }
    // Whether a canvas-space point lies inside the (possibly rotated) rectangle.
    bool ContainsCanvasPoint(Vector2 point) const;
    // The four corners in canvas space: lower-left, lower-right, upper-right, upper-left.
    void CanvasCorners(Vector2 out[4]) const;
    // The canvas that laid this object out last, or nullptr before the first pass.
    Canvas* canvas() const { return canvas_; }

    // The UI components on this object (cached until the component list changes).
    const detail::UiParts& parts();

private:
    friend class Canvas;
    friend class LayoutPass;
    detail::UiParts parts_;
    UiRect canvasRect_;
    UiAffine toCanvas_;
    Canvas* canvas_ = nullptr;
};

}  // namespace engine
