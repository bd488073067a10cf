#pragma once
// Checking a drawn screen's layout as a reader meets it: the texts that can be read and
// the widgets that can be pressed, whether they stay in the window, whether one text
// stands over another text or a button, whether a text runs out of its own box, and how
// large a label's letters are on screen. Faults come back as one line each, so a test
// names every one it finds.
//
// Scroll areas: what lies in one counts only as far as its view shows it, and along an
// axis the area does not scroll it must stay inside the view; the view itself must stay in
// the window. Two things in different scroll areas (a map's markers under the fixed map
// buttons) may pass over each other: the reader moves one away.

#include <string>
#include <vector>

#include "common/TextContrast.h"
#include "engine/core/World.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Selectable.h"

namespace test_support {

// The labels a reader sees now: active, shown, with text, under `scope` when given.
inline std::vector<engine::Label*> ReadableLabels(engine::World& world, const engine::GameObject* scope) {
    std::vector<engine::Label*> found;
    for (engine::Label* label : world.FindComponents<engine::Label>()) {
        if (label->text.empty() || label->color.a < 0.5f || !label->gameObject().activeInHierarchy() ||
            !Shown(label->gameObject()) || !label->rectTransform().canvas())
            continue;
        if (scope && !label->gameObject().IsChildOf(*scope)) continue;
        found.push_back(label);
    }
    return found;
}

// The active, interactable widgets under `scope` when given.
inline std::vector<engine::Selectable*> PressableWidgets(engine::World& world, const engine::GameObject* scope) {
    std::vector<engine::Selectable*> found;
    for (engine::Selectable* s : world.FindComponents<engine::Selectable>()) {
        if (!s->IsInteractable() || !s->gameObject().activeInHierarchy() || !Shown(s->gameObject())) continue;
        if (scope && !s->gameObject().IsChildOf(*scope)) continue;
        found.push_back(s);
    }
    return found;
}

inline engine::ScrollRect* ScrollAreaOf(const engine::GameObject& object) {
    return object.GetComponentInParent<engine::ScrollRect>();
}

inline engine::RectF ViewBox(engine::ScrollRect& scroll) {
    engine::RectTransform* view = scroll.viewport ? scroll.viewport.get() : scroll.GetComponent<engine::RectTransform>();
    return ScreenBox(*view);
}

// What of `box` (an object's screen box) the reader can see: its part in its scroll
// area's view, if it has one.
inline engine::RectF SeenPart(const engine::GameObject& object, engine::RectF box) {
    if (engine::ScrollRect* scroll = ScrollAreaOf(object)) return Intersect(box, ViewBox(*scroll));
    return box;
}

inline std::string Describe(const std::string& what, const engine::RectF& b) {
    return what + " at " + std::to_string(static_cast<int>(b.x)) + "," + std::to_string(static_cast<int>(b.y)) + " " +
           std::to_string(static_cast<int>(b.w)) + "x" + std::to_string(static_cast<int>(b.h));
}

inline std::string Named(const engine::Label& label) {
    return "\"" + label.text.substr(0, 40) + "\" (" + label.gameObject().name() + ")";
}

// Texts and pressable widgets that leave the window (or, in a scroll area, its view
// along an axis it does not scroll), and scroll views that leave the window.
inline std::vector<std::string> LeavesWindow(engine::World& world, engine::RectF window, const engine::GameObject* scope) {
    std::vector<std::string> faults;
    const auto within = [](const engine::RectF& b, const engine::RectF& area, bool across, bool down) {
        const bool x = !across || (b.x >= area.x - 1 && b.x + b.w <= area.x + area.w + 1);
        const bool y = !down || (b.y >= area.y - 1 && b.y + b.h <= area.y + area.h + 1);
        return x && y;
    };
    std::vector<engine::ScrollRect*> views;
    const auto check = [&](const engine::GameObject& object, const engine::RectF& box, const std::string& what) {
        if (box.w <= 0) return;
        engine::ScrollRect* scroll = ScrollAreaOf(object);
        if (!scroll) {
            if (!within(box, window, true, true)) faults.push_back(Describe(what, box) + " leaves the window");
            return;
        }
        if (!within(box, ViewBox(*scroll), !scroll->horizontal, !scroll->vertical))
            faults.push_back(Describe(what, box) + " leaves its scroll area's view across the way it cannot scroll");
        bool seen = false;
        for (engine::ScrollRect* v : views) seen = seen || v == scroll;
        if (!seen) {
            views.push_back(scroll);
            if (!within(ViewBox(*scroll), window, true, true))
                faults.push_back(Describe("the scroll area " + scroll->gameObject().name(), ViewBox(*scroll)) + " leaves the window");
        }
    };
    for (engine::Label* label : ReadableLabels(world, scope)) check(label->gameObject(), TextBox(*label), Named(*label));
    for (engine::Selectable* s : PressableWidgets(world, scope))
        check(s->gameObject(), ScreenBox(s->rectTransform()), s->gameObject().name());
    return faults;
}

// Texts over other texts or over widgets they do not belong to, and widgets over each
// other, within one scroll area (or none); `slack` pixels of touching are allowed.
inline std::vector<std::string> Overlaps(engine::World& world, const engine::GameObject* scope, float slack = 2) {
    struct Item {
        const engine::GameObject* object;
        engine::RectF box;
        std::string name;
        bool text;
    };
    std::vector<Item> items;
    for (engine::Label* label : ReadableLabels(world, scope)) {
        const engine::RectF box = SeenPart(label->gameObject(), TextBox(*label));
        if (box.w > slack && box.h > slack) items.push_back({&label->gameObject(), box, Named(*label), true});
    }
    for (engine::Selectable* s : PressableWidgets(world, scope)) {
        const engine::RectF box = SeenPart(s->gameObject(), ScreenBox(s->rectTransform()));
        if (box.w > slack && box.h > slack) items.push_back({&s->gameObject(), box, s->gameObject().name(), false});
    }
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item &a = items[i], &b = items[j];
            if (ScrollAreaOf(*a.object) != ScrollAreaOf(*b.object)) continue;
            // A caption on its own button, or a button inside another's area by design.
            if (a.object->IsChildOf(*b.object) || b.object->IsChildOf(*a.object)) continue;
            const engine::RectF both = Intersect(a.box, b.box);
            if (both.w > slack && both.h > slack)
                faults.push_back(Describe(a.name, a.box) + " overlaps " + Describe(b.name, b.box));
        }
    return faults;
}

// Texts whose laid-out lines run out of their own box (drawn past it or cut by it).
inline std::vector<std::string> CutTexts(engine::World& world, const engine::GameObject* scope, float slack = 2) {
    std::vector<std::string> faults;
    for (engine::Label* label : ReadableLabels(world, scope)) {
        const engine::RectF own = ScreenBox(label->rectTransform()), text = TextBox(*label);
        if (text.w <= 0) continue;
        const bool across = text.x >= own.x - slack && text.x + text.w <= own.x + own.w + slack;
        const bool down = text.y >= own.y - slack && text.y + text.h <= own.y + own.h + slack;
        if (!across || !down) faults.push_back(Describe(Named(*label), text) + " runs out of its box " + Describe("", own));
    }
    return faults;
}

// How tall the label's letters are on screen: its font size in pixels, every scale of
// its ancestors and the canvas included.
inline float LetterPixels(engine::Label& label) {
    engine::RectTransform& rect = label.rectTransform();
    const float units = rect.canvasRect().width;
    if (units <= 0) return 0;
    return label.fontSize * ScreenBox(rect).w / units;
}

}  // namespace test_support
