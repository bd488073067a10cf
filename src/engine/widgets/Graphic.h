#pragma once
// engine::Graphic: the base of everything a canvas draws (images, labels). It has a
// colour, takes raycasts unless told not to, and reads its rectangle from the
// RectTransform on its object (added if missing). A selectable's state tint multiplies
// the colour without changing it, so game code may set `color` freely.

#include "engine/gfx/Drawable.h"
#include "engine/gfx/Geometry.h"
#include "engine/widgets/UiMath.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Drawable {
public:
    UiColor color = UiColor::White();
    bool raycastTarget = true;
    // Set by selectables (button states); multiplies `color` when drawing.
    UiColor stateTint = UiColor::White();

    RectTransform& rectTransform();
    // Whether the pointer at this canvas point hits the graphic.
    virtual bool Raycast(Vector2 canvasPoint);

protected:
    void Awake() override;
    // The colour to draw with: color x stateTint x extra, with the alpha of canvas groups
    // on this object that draw after it, as bytes.
    Color DrawColor(UiColor extra = UiColor::White()) const;
    float PendingGroupAlpha() const;
    // The graphic's screen rectangle and whether it can be drawn as an upright rectangle
    // (no rotation on the way). False when there is no canvas yet.
    struct ScreenPlacement {
        RectF rect;           // upright bounds in pixels
        double angle = 0;     // clockwise degrees on screen
        Vector2 pivot;        // rotation centre relative to rect's top-left, pixels
        bool upright = true;
        float scale = 1;      // canvas pixels per layout unit times the object's own scale
    };
    bool Place(ScreenPlacement& out);
    // True when the placement lies wholly outside the current clip (nothing to draw).
    static bool Culled(const DrawContext& context, const RectF& rect);

private:
    RectTransform* rect_ = nullptr;
};

}  // namespace engine
