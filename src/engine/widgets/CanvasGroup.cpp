#include "engine/widgets/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gfx/Renderer.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"

namespace engine {

void CanvasGroup::Draw(DrawContext& context) {
    float a = std::clamp(alpha, 0.f, 1.f);
    if (ignoreParentGroups) {
        // Undo the inherited factor so this subtree starts from full opacity again.
        float inherited = context.renderer.CurrentOpacity();
        a = inherited > 0 ? std::min(1.f, a / inherited) : 0.f;
    }
    context.renderer.PushOpacity(a);
}

void CanvasGroup::DrawAfterChildren(DrawContext& context) { context.renderer.PopOpacity(); }

namespace {

// Visits the enabled groups from `object` up; stops when `visit` returns false or after a
// group that ignores its parents.
template <class Fn>
void ForGroups(const GameObject& object, Fn visit) {
    detail::UiParts scratch;
    // Reading the groups only refreshes the parts cache, which is not the object's state.
    for (GameObject* o = const_cast<GameObject*>(&object); o; o = o->parent()) {
        for (CanvasGroup* group : detail::PartsOf(*o, scratch).groups) {
            if (!group->enabled()) continue;
            if (!visit(*group) || group->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float EffectiveAlpha(const GameObject& object) {
    float a = 1;
    ForGroups(object, [&](const CanvasGroup& g) { return a *= std::clamp(g.alpha, 0.f, 1.f), true; });
    return a;
}

bool GroupsAllowInteraction(const GameObject& object) {
    bool ok = true;
    ForGroups(object, [&](const CanvasGroup& g) { return ok = ok && g.interactable; });
    return ok;
}

bool GroupsAllowRaycasts(const GameObject& object) {
    bool ok = true;
    ForGroups(object, [&](const CanvasGroup& g) { return ok = ok && g.blocksRaycasts; });
    return ok;
}

void RectMask::Draw(DrawContext& context) {
    pushed_ = false;
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt || !rt->canvas()) return;
    Vector2 corners[4];
    rt->CanvasCorners(corners);
    // Clips are upright rectangles: a rotated mask clips to its bounds.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vector2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    context.renderer.PushClip(rt->canvas()->CanvasRectToScreen({x0, y0, x1 - x0, y1 - y0}));
    pushed_ = true;
}

void RectMask::DrawAfterChildren(DrawContext& context) {
    if (pushed_) context.renderer.PopClip();
    pushed_ = false;
}

}  // namespace engine
