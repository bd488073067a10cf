#pragma once
// What a reader sees of a drawn screen, for layout checks: the labels that can be read
// now, where their text stands (clipped by the window and any scroll area), the size their
// glyphs are drawn at, and the controls that can be pressed.

#include <string>
#include <vector>

#include "common/TextContrast.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Selectable.h"

namespace test_support {

// "Canvas/Column/Panel/Title": the object's names from its root.
inline std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::GameObject* o = object.parent(); o; o = o->parent()) path = o->name() + "/" + path;
    return path;
}

// Shown, active, with text, on a canvas, and inside `scope` when one is given.
inline std::vector<engine::Label*> ReadableLabels(engine::World& world, const engine::GameObject* scope) {
    std::vector<engine::Label*> found;
    for (engine::Label* label : world.FindComponents<engine::Label>()) {
        const engine::GameObject& object = label->gameObject();
        if (label->text.empty() || label->color.a < 0.5f || !object.activeInHierarchy() || !Shown(object) ||
            !label->rectTransform().canvas())
            continue;
        if (scope && !object.IsChildOf(*scope)) continue;
        found.push_back(label);
    }
    return found;
}

// The interactable, shown controls inside `scope` (everything when null).
inline std::vector<engine::Selectable*> PressableControls(engine::World& world, const engine::GameObject* scope) {
    std::vector<engine::Selectable*> found;
    for (engine::Selectable* control : world.FindComponents<engine::Selectable>()) {
        const engine::GameObject& object = control->gameObject();
        if (!control->IsInteractable() || !object.activeInHierarchy() || !Shown(object)) continue;
        if (scope && !object.IsChildOf(*scope)) continue;
        found.push_back(control);
    }
    return found;
}

// The part of a box a scroll area around the object lets through (all of it without one).
inline engine::RectF InScrollView(const engine::GameObject& object, engine::RectF box) {
    for (const engine::GameObject* o = object.parent(); o; o = o->parent())
        if (o->GetComponent<engine::ScrollRect>())
            if (auto* view = o->GetComponent<engine::RectTransform>()) box = Intersect(box, ScreenBox(*view));
    return box;
}

inline bool InScroll(const engine::GameObject& object) {
    return object.GetComponentInParent<engine::ScrollRect>() != nullptr;
}

// Pixels per layout unit of the label's glyphs on screen, every ancestor's scale included.
inline float TextPixels(engine::Label& label) {
    const float units = label.rectTransform().canvasRect().width;
    return units > 0 ? label.fontSize * ScreenBox(label.rectTransform()).w / units : 0;
}

inline bool Overlap(engine::RectF a, engine::RectF b, float slack) {
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h && b.y + slack < a.y + a.h;
}

}  // namespace test_support
