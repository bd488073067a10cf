/*
 * Turns one pointer sample per frame into handler calls, in a fixed order: raycast, hover, press,
 * move, release, wheel, arrow keys. A press looks up its target objects once and keeps them until
 * release, so drag and up events still reach them when the pointer has moved elsewhere. One
 * PointerEventData is filled at the start of the update and passed through the pointer steps,
 * which adjust it as they go.
 */
#include "engine/widgets/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"

namespace engine {
namespace {

// Disabled components and those due for destruction do not count, so the search goes on to the
// parent. A null `from` gives null.
template <class Handler>
GameObject* FindHandlerObject(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            Component& c = o->ComponentAt(i);
            if (c.isActiveAndEnabled() && !c.IsDestroyRequested() && dynamic_cast<Handler*>(&c)) return o;
        }
    return nullptr;
}

// Calls `fn` on every enabled component of `object` that handles the event.
template <class Handler, class Fn>
void Execute(GameObject* object, Fn fn) {
    if (!object) return;
    // Collected before the first call, so a handler that adds components cannot disturb the index
    // loop.
    std::vector<Handler*> handlers;
    for (std::size_t i = 0; i < object->componentCount(); ++i) {
        Component& c = object->ComponentAt(i);
        if (!c.isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<Handler*>(&c)) handlers.push_back(h);
    }
    for (Handler* h : handlers) fn(*h);
}

// Walks the tree in drawing order and lets each later hit overwrite `best`, so what remains at the
// end is the graphic drawn last, on top of the others.
void Visit(GameObject& object, Vector2 point, bool raycastsAllowed, Graphic*& best) {
    if (!object.activeSelf()) return;
    detail::UiParts scratch;
    const detail::UiParts& parts = detail::PartsOf(object, scratch);
    for (CanvasGroup* group : parts.groups) {
        if (!group->enabled()) continue;
        // A blocking flag of false sticks for the whole subtree until a group that ignores its
        // parents starts again from its own flag.
        raycastsAllowed = group->ignoreParentGroups ? group->blocksRaycasts : raycastsAllowed && group->blocksRaycasts;
    }
    if (parts.mask && parts.mask->enabled() && parts.rect && !parts.rect->ContainsCanvasPoint(point))
        return;  // clipped content cannot be hit
    // The children are visited even when raycasts are off here, since a group further down may
    // turn them on again.
    if (raycastsAllowed)
        for (Graphic* g : parts.graphics)
            if (g->enabled() && g->raycastTarget && g->Raycast(point)) best = g;
    for (std::size_t i = 0; i < object.childCount(); ++i) Visit(object.Child(i), point, raycastsAllowed, best);
}

// Leaf first, root last. Null gives an empty chain, which UpdateHover relies on when the pointer
// comes from or goes to empty space.
std::vector<GameObject*> Chain(GameObject* leaf) {
    std::vector<GameObject*> chain;
    for (GameObject* o = leaf; o; o = o->parent()) chain.push_back(o);
    return chain;
}

bool Contains(const std::vector<GameObject*>& list, GameObject* o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

struct PointerState {
    Vector2 screen;
    // `down` and `up` hold only for the frame of the change; EventSystem::pressed_ remembers the
    // time between.
    bool down = false;
    bool up = false;
};

PointerState ReadPointer(const Input& input) {
    for (const Touch& t : input.touches()) {
        if (t.fingerId == MOUSE_TOUCH_ID) continue;
        return {t.position, t.phase == TouchPhase::Began,
                t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled};
    }
    return {input.mousePosition(), input.GetMouseButtonDown(MouseButton::Left),
            input.GetMouseButtonUp(MouseButton::Left)};
}

}  // namespace

Graphic* EventSystem::RaycastScreen(Vector2 screenPoint, Canvas** hitCanvas) const {
    std::vector<Canvas*> canvases = FindCanvases(world());
    // FindCanvases returns drawing order, so the reverse walk meets the top-most canvas first.
    // `hitCanvas` is written only on a hit.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Graphic* best = nullptr;
        Visit((*it)->gameObject(), (*it)->ScreenToCanvas(screenPoint), true, best);
        if (best) {
            if (hitCanvas) *hitCanvas = *it;
            return best;
        }
    }
    return nullptr;
}

// Several canvases may each bring an event system; only the first one on a root object
// (active scene first) routes, so no event is delivered twice.
bool EventSystem::IsCurrent() const {
    for (Scene* scene : {&world().scenes().activeScene(), &world().scenes().persistentScene()})
        for (GameObject* root : scene->Roots()) {
            if (!root->activeInHierarchy()) continue;
            for (EventSystem* system : root->GetComponents<EventSystem>())
                if (system->enabled()) return system == this;
        }
    return true;  // not on a root: route anyway
}

void EventSystem::Update() {
    if (!IsCurrent()) return;
    PointerState pointer = ReadPointer(world().input());
    Canvas* canvas = nullptr;
    Graphic* hit = RaycastScreen(pointer.screen, &canvas);
    // During a press, positions stay in the space of the canvas where it began, even over another
    // canvas, so position, pressPosition and delta remain comparable. With no canvas at all,
    // position is in raw screen pixels.
    Canvas* reference = pressCanvas_ ? pressCanvas_.get() : canvas;

    PointerEventData data;
    data.screenPosition = pointer.screen;
    data.position = reference ? reference->ScreenToCanvas(pointer.screen) : pointer.screen;
    data.pressPosition = pressCanvasPoint_;
    if (reference) {
        // Both points go through the same canvas, so delta is in layout units: 10 pixels sideways
        // at scale 2 is 5.
        Vector2 last = reference->ScreenToCanvas(lastScreen_);
        data.delta = data.position - last;
    }
    data.pointerEnter = hit ? &hit->gameObject() : nullptr;
    data.pointerPress = pressObject_.get();
    data.dragging = dragging_;

    UpdateHover(hit, data);
    // Press comes before release, so a tap that begins and ends within one frame still gives down,
    // up and click.
    if (pointer.down) {
        pressCanvas_ = canvas;
        Press(hit, data);
    }
    if (pressed_) Move(data);
    if (pointer.up && pressed_) Release(hit, data);

    Vector2 wheel = world().input().mouseScrollDelta();
    if ((wheel.x != 0 || wheel.y != 0) && data.pointerEnter) {
        data.scrollDelta = wheel;
        Execute<IScrollHandler>(FindHandlerObject<IScrollHandler>(data.pointerEnter),
                                [&](IScrollHandler& h) { h.OnScroll(data); });
    }
    Keys();
    lastScreen_ = pointer.screen;
}

void EventSystem::UpdateHover(Graphic* hit, PointerEventData& data) {
    GameObject* now = hit ? &hit->gameObject() : nullptr;
    GameObject* before = enterObject_.get();
    hovered_ = hit;
    // `hovered_` is already refreshed, as another graphic on the same object may now be hit, but
    // enter and exit concern objects only.
    if (now == before) return;
    // Ancestors in both chains get neither event: moving between two children of one panel exits
    // the first child and enters the second, while the panel stays entered. Exits go out before
    // enters.
    std::vector<GameObject*> oldChain = Chain(before), newChain = Chain(now);
    for (GameObject* o : oldChain)
        if (!Contains(newChain, o)) Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    for (GameObject* o : newChain)
        if (!Contains(oldChain, o)) Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    enterObject_ = now;
}

void EventSystem::Press(Graphic* hit, PointerEventData& data) {
    GameObject* target = hit ? &hit->gameObject() : nullptr;
    pressed_ = true;
    dragging_ = false;
    pressScreen_ = data.screenPosition;
    pressCanvasPoint_ = data.position;
    data.pressPosition = data.position;
    // Three separate searches, so a child can take the down and the click while an ancestor takes
    // the drag.
    pressObject_ = FindHandlerObject<IPointerDownHandler>(target);
    clickObject_ = FindHandlerObject<IPointerClickHandler>(target);
    dragObject_ = FindHandlerObject<IDragHandler>(target);
    GameObject* selectable = nullptr;
    for (GameObject* o = target; o && !selectable; o = o->parent())
        if (o->GetComponent<Selectable>()) selectable = o;
    // Null when nothing selectable is above the hit, so pressing elsewhere clears the selection.
    selected_ = selectable;
    data.pointerPress = pressObject_.get();
    Execute<IPointerDownHandler>(pressObject_.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(PointerEventData& data) {
    GameObject* drag = dragObject_.get();
    // Without a drag handler `dragging_` stays false, so the press can still end in a click
    // however far the pointer travels.
    if (!drag) return;
    if (!dragging_) {
        Vector2 moved = data.screenPosition - pressScreen_;
        // Distance from the press point, not per frame: with a threshold of 8, a move of (5, 6) is
        // 7.8 and waits, (6, 6) is 8.5 and begins the drag. That frame sends no OnDrag, so the
        // distance covered so far appears only as position against pressPosition.
        if (moved.Length() < dragThreshold) return;
        dragging_ = true;
        data.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        return;
    }
    if (data.delta.x != 0 || data.delta.y != 0)
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(Graphic* hit, PointerEventData& data) {
    GameObject* target = hit ? &hit->gameObject() : nullptr;
    Execute<IPointerUpHandler>(pressObject_.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (dragging_) {
        Execute<IEndDragHandler>(dragObject_.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    } else if (GameObject* click = clickObject_.get(); click && FindHandlerObject<IPointerClickHandler>(target) == click) {
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    // Cleared only after the handlers above have used them; the selection and the hovered object
    // outlive the press.
    pressed_ = false;
    dragging_ = false;
    pressObject_.reset();
    clickObject_.reset();
    dragObject_.reset();
    pressCanvas_.reset();
}

void EventSystem::Keys() {
    GameObject* selected = selected_.get();
    // An inactive object gets no keys but stays selected, and receives them again once active.
    if (!selected || !selected->activeInHierarchy()) return;
    const Input& input = world().input();
    for (Key key : {Key::Left, Key::Right, Key::Up, Key::Down})
        if (input.GetKeyDown(key)) Execute<IKeyHandler>(selected, [&](IKeyHandler& h) { h.OnKey(key); });
}

void EventSystem::OnDisable() {
    // With `pressed_` false, a later release does nothing until a new press. Forgetting the
    // hovered object means that whatever is under the pointer gets a new enter event after
    // re-enabling.
    pressed_ = false;
    dragging_ = false;
    hovered_.reset();
    enterObject_.reset();
}

}  // namespace engine
