#pragma once
// The UI components of one object, found once and kept by its RectTransform until the
// object's component list changes, so the per-frame layout pass and raycasts do not
// search the components (dynamic casts) of every object every frame.

#include <cstddef>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class CanvasGroup;
class Component;
class ContentSizeFitter;
class GameObject;
class HorizontalLayoutGroup;
class Graphic;
class ILayoutSource;
class LayoutElement;
class RectMask;
class RectTransform;
class VerticalLayoutGroup;

namespace detail {

struct UiParts {
    RectTransform* rect = nullptr;
    ContentSizeFitter* fitter = nullptr;
    VerticalLayoutGroup* group = nullptr;
    HorizontalLayoutGroup* row = nullptr;
    LayoutElement* element = nullptr;
    RectMask* mask = nullptr;
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
    std::vector<ILayoutSource*> sources;
    std::vector<Component*> sourceComponents;  // the same objects, for enabled()

    // Identity of the component list the parts were taken from.
    std::size_t componentCount = static_cast<std::size_t>(-1);
    Ref<Component> lastComponent;
};

// Finds the parts of `object` (freshly when it has no RectTransform to keep them).
const UiParts& PartsOf(GameObject& object, UiParts& scratch);

}  // namespace detail
}  // namespace engine
