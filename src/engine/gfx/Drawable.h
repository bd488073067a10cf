#pragma once
// How components draw. A component that shows something derives from engine::Drawable
// and implements Draw; DrawWorld (SceneDrawing.h) calls it once a frame, after the
// World's Step, in hierarchy order:
//   - the active scene first, then the persistent scene (so long-lived overlays such as
//     a scene transition are on top);
//   - each object: Draw of its drawables (in the order they were added), then its
//     children in sibling order, then DrawAfterChildren of its drawables in reverse order;
//   - objects inactive in the hierarchy are skipped with their whole subtree; a disabled
//     Drawable is skipped but its object's children are still drawn.
// Later siblings are drawn over earlier ones. DrawAfterChildren is where a component
// closes what it opened for its subtree (Renderer::PopClip after PushClip for a scroll
// area, PopOpacity for a canvas group).
//
// An exception escaping Draw or DrawAfterChildren is logged once as an error naming the
// component's type and object, and that drawable is not drawn again (drawFailed()); the
// rest of the tree still draws, so one broken picture cannot take the game down.

#include "engine/core/Component.h"

namespace engine {

class FontLibrary;
class Renderer;
class TextCache;
class TextureCache;

// The drawing services of one frame. All references outlive the frame.
struct DrawContext {
    Renderer& renderer;
    TextCache& text;
    FontLibrary& fonts;
    TextureCache& textures;
};

class Drawable : public Component {
public:
    virtual void Draw(DrawContext& context) = 0;
    virtual void DrawAfterChildren(DrawContext&) {}

    // True after Draw or DrawAfterChildren threw; it is skipped from then on.
    bool drawFailed() const { return drawFailed_; }

private:
    friend struct DrawingAccess;
    bool drawFailed_ = false;
};

}  // namespace engine
