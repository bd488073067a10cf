/*
 * After a scroll area's children have drawn, compares the screen rectangles of the area and its
 * content and lays a gradient quad over each edge that the content overruns. The quads have no
 * texture; the fade comes from vertex colours alone.
 */
#include "engine/widgets/EdgeFade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gfx/Renderer.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/ScrollRect.h"

namespace engine {
namespace {

// A band over `rect` whose `solid` side is `color` and the other side clear.
void Band(Renderer& renderer, const RectF& rect, Color color, bool solidOnTop) {
    // Keeps the RGB of `color`, so only alpha changes from one side of the band to the other.
    Color clear = color;
    clear.a = 0;
    const Color top = solidOnTop ? color : clear;
    const Color bottom = solidOnTop ? clear : color;
    const Vertex v[4] = {{{rect.x, rect.y}, top, {}},
                         {{rect.Right(), rect.y}, top, {}},
                         {{rect.Right(), rect.Bottom()}, bottom, {}},
                         {{rect.x, rect.Bottom()}, bottom, {}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.DrawTriangles(nullptr, v, indices);
}

}  // namespace

void EdgeFade::DrawAfterChildren(DrawContext& context) {
    // Reset before the early returns, so a frame that draws nothing reports no fade.
    top_ = bottom_ = false;
    auto* rt = gameObject().GetComponent<RectTransform>();
    auto* scroll = gameObject().GetComponent<ScrollRect>();
    if (!rt || !rt->canvas() || !scroll || !scroll->content) return;
    const Canvas& canvas = *rt->canvas();
    const RectF view = canvas.CanvasRectToScreen(rt->canvasRect());
    const RectF content = canvas.CanvasRectToScreen(scroll->content->canvasRect());
    // At most a third of the view, so the two bands never meet: depth 40 at scale 2 is 80 pixels,
    // but a view 150 pixels high gets 50.
    const float band = std::min(depth * canvas.scaleFactor(), view.h / 3);
    if (band <= 0) return;
    const Color solid = Color::FromFloat(color.r, color.g, color.b, color.a);
    // Half a pixel of slack keeps rounding from raising a band: with the view at 100, content at
    // 99.8 gives none, content at 99.4 does.
    top_ = content.y < view.y - 0.5f;
    bottom_ = content.Bottom() > view.Bottom() + 0.5f;
    if (top_) Band(context.renderer, {view.x, view.y, view.w, band}, solid, true);
    if (bottom_) Band(context.renderer, {view.x, view.Bottom() - band, view.w, band}, solid, false);
}

}  // namespace engine
