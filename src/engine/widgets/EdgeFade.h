#pragma once
// engine::EdgeFade: fades a scroll area's content out at the area's top and bottom edges,
// so a line only partly in view melts into the background instead of being sliced through
// its glyphs. Put it on the scroll area's object after its RectMask: after the children
// are drawn (and while the mask's clip still holds) it draws a band `depth` layout units
// deep at each edge beyond which the content goes on, from `color` at the edge to clear.
// `color` is the colour behind the text; no band where the content ends inside the area.

#include "engine/gfx/Drawable.h"
#include "engine/widgets/UiMath.h"

namespace engine {

class EdgeFade : public Drawable {
public:
    UiColor color = UiColor::Black();
    float depth = 40;

    // Whether a band was drawn at the top / bottom in the last frame.
    bool fadedTop() const { return top_; }
    bool fadedBottom() const { return bottom_; }

    void Draw(DrawContext&) override {}
    void DrawAfterChildren(DrawContext& context) override;

private:
    bool top_ = false;
    bool bottom_ = false;
};

}  // namespace engine
