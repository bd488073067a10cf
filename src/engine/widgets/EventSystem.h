#pragma once
// engine::EventSystem: routes the pointer (the mouse, or the first real touch) and the
// wheel to the UI each frame, before other components' Update (put it on an early root
// object of the scene). When several exist (each canvas built by ui::CreateCanvas has
// one), only the first on a root object routes. It raycasts the canvases on root objects, top-most first (the
// persistent scene's over the active scene's, later siblings over earlier ones): the hit
// is the top-most graphic under the pointer that takes raycasts, is not clipped away by
// a RectMask and has no canvas group above it that stops raycasts.
//
// Events, each to the first object from the hit up through its ancestors that handles
// it (every handling component on that object gets it):
//   enter / exit   as the hovered object (and its ancestors) change;
//   down           on press; the pressed object is remembered, and a selectable above
//                  the hit becomes the selected object (arrow keys go to it);
//   begin drag / drag / end drag
//                  once the pointer moved dragThreshold pixels while pressed, to the
//                  drag handler found at press time;
//   up             on release, to the object that got down;
//   click          on release over the same click handler that the press found, unless a
//                  drag began;
//   scroll         for wheel movement, from the hovered object up.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/PointerEvents.h"

namespace engine {

class Canvas;
class Graphic;

class EventSystem : public Component {
public:
    float dragThreshold = 8;  // pixels

    // The graphic the pointer is over now (after this frame's Update), or nullptr.
    Graphic* hovered() const { return hovered_.get(); }
    GameObject* selected() const { return selected_.get(); }
    void SetSelected(GameObject* object) { selected_ = object; }
    // The top-most graphic hit at a screen point (pixels, y-down), or nullptr.
    Graphic* RaycastScreen(Vector2 screenPoint, Canvas** hitCanvas = nullptr) const;

    // Whether this is the event system that routes (the first enabled one on a root).
    bool IsCurrent() const;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void UpdateHover(Graphic* hit, PointerEventData& data);
    void Press(Graphic* hit, PointerEventData& data);
    void Release(Graphic* hit, PointerEventData& data);
    void Move(PointerEventData& data);
    void Keys();

    Ref<Graphic> hovered_;
    Ref<GameObject> enterObject_;
    Ref<GameObject> pressObject_;   // got the down
    Ref<GameObject> clickObject_;   // click handler found at press
    Ref<GameObject> dragObject_;    // drag handler found at press
    Ref<GameObject> selected_;
    Ref<Canvas> pressCanvas_;
    bool pressed_ = false;
    bool dragging_ = false;
    Vector2 pressScreen_;
    Vector2 lastScreen_;
    Vector2 pressCanvasPoint_;
};

}  // namespace engine
