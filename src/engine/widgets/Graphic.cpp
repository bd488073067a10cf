#include "engine/widgets/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gfx/Renderer.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/RectTransform.h"

namespace engine {

void Graphic::Awake() { rectTransform(); }

RectTransform& Graphic::rectTransform() {
    if (!rect_) {
        rect_ = gameObject().GetComponent<RectTransform>();
        if (!rect_) rect_ = &gameObject().AddComponent<RectTransform>();
    }
    return *rect_;
}

bool Graphic::Raycast(Vector2 canvasPoint) { return rectTransform().ContainsCanvasPoint(canvasPoint); }

// Groups are drawn as components in order, so a group added after this graphic on the
// same object has not pushed its alpha yet when the graphic draws: apply it here.
float Graphic::PendingGroupAlpha() const {
    float alpha = 1;
    bool after = false;
    const GameObject& object = gameObject();
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (&c == this) after = true;
        else if (auto* group = dynamic_cast<CanvasGroup*>(&c); after && group && group->enabled())
            alpha *= std::clamp(group->alpha, 0.f, 1.f);
    }
    return alpha;
}

Color Graphic::DrawColor(UiColor extra) const {
    UiColor c = color * stateTint * extra;
    return Color::FromFloat(c.r, c.g, c.b, c.a * PendingGroupAlpha());
}

bool Graphic::Place(ScreenPlacement& out) {
    RectTransform& rt = rectTransform();
    Canvas* canvas = rt.canvas();
    if (!canvas) return false;
    const UiAffine& m = rt.localToCanvas();
    const UiRect& r = rt.canvasRect();
    float s = canvas->scaleFactor();
    if (m.IsAxisAligned() && m.a > 0 && m.d > 0) {
        Vector2 lo = m.Apply(r.Min());
        Vector2 hi = m.Apply({r.XMax(), r.YMax()});
        RectF px = canvas->CanvasRectToScreen({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        // Whole pixels: sliced edges and neighbouring rects then meet without seams.
        float x0 = std::round(px.x), y0 = std::round(px.y);
        out.rect = {x0, y0, std::round(px.Right()) - x0, std::round(px.Bottom()) - y0};
        out.upright = true;
        out.scale = s * m.a;
        return true;
    }
    // Rotated (or mirrored): draw the unrotated rect scaled, then turn it about the centre
    // of its mapped corners.
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    Vector2 centre = m.Apply(r.Center());
    float w = r.width * sx, h = r.height * sy;
    out.rect = canvas->CanvasRectToScreen({centre.x - w / 2, centre.y - h / 2, w, h});
    out.angle = -std::atan2(m.b, m.a) * 180.0 / 3.14159265358979;
    out.pivot = {out.rect.w / 2, out.rect.h / 2};
    out.upright = false;
    out.scale = s * sx;
    return true;
}

bool Graphic::Culled(const DrawContext& context, const RectF& rect) {
    RectF clip = context.renderer.CurrentClip();
    float margin = std::max(rect.w, rect.h);  // generous for rotated graphics
    return rect.x > clip.Right() + margin || rect.Right() < clip.x - margin || rect.y > clip.Bottom() + margin ||
           rect.Bottom() < clip.y - margin;
}

}  // namespace engine
