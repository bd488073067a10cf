#pragma once
// Pointer events of the UI toolkit. A component receives an event by deriving from the
// matching handler interface. The EventSystem (EventSystem.h) finds the top-most graphic
// under the pointer that takes raycasts, then hands each event to the first object, from
// that graphic's object up through its ancestors, that has a component handling it.

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    Vector2 position;       // canvas layout units, y-up
    Vector2 delta;          // movement since the previous frame, layout units
    Vector2 pressPosition;  // where the press began
    Vector2 screenPosition; // window pixels, y-down
    Vector2 scrollDelta;    // wheel steps; y > 0 away from the user
    GameObject* pointerEnter = nullptr;   // object of the graphic under the pointer
    GameObject* pointerPress = nullptr;   // object that received the press
    bool dragging = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace engine
