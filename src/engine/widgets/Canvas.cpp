/*
 * Computes the rectangle and canvas transform of each active UI object below a canvas, and
 * converts between screen and canvas coordinates. UpdateLayout first measures the screen and
 * scale, then walks the tree from the top down. At each object a size fitter may change its size,
 * its rectangle is computed from the parent's, and its layout group writes the anchors and sizes
 * of its children before the walk enters them. The measuring functions work the other way, asking
 * nested groups and content for the sizes they prefer.
 */
#include "engine/widgets/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/RectTransform.h"

namespace engine {

namespace {

// A disabled component counts as absent, so callers handle both cases with one null test.
template <class T>
T* Enabled(T* c) {
    return c && c->enabled() ? c : nullptr;
}

struct LaidOutChild {
    RectTransform* rt;
    LayoutChildInfo info;
};

// The axes are judged separately: a size of {0, 40} with a sizeDelta of {100, 30} gives {100, 40}.
Vector2 CurrentSize(const RectTransform& rt) {
    Vector2 s = rt.size();
    return {s.x > 0 ? s.x : rt.sizeDelta.x, s.y > 0 ? s.y : rt.sizeDelta.y};
}

// Declared ahead because measuring is mutually recursive: a group measures its children through
// these functions, and a child that is itself a group collects its own children in turn.
float PreferredHeightOf(GameObject& object, const detail::UiParts& parts, float width);
float PreferredWidthOf(const detail::UiParts& parts);

// Calls `visit(child, parts, element, info)` for each child a layout group arranges:
// active, with a rect transform, not marked to ignore layout; `info` holds its size now.
template <class Visit>
std::vector<LaidOutChild> CollectLaidOut(const GameObject& object, Visit visit) {
    std::vector<LaidOutChild> out;
    detail::UiParts scratch;
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        GameObject& child = object.Child(i);
        if (!child.activeSelf()) continue;
        const detail::UiParts& parts = detail::PartsOf(child, scratch);
        if (!parts.rect) continue;
        LayoutElement* element = Enabled(parts.element);
        // Only an enabled element can take its object out of the layout; a disabled one has
        // already become null here.
        if (element && element->ignoreLayout) continue;
        LayoutChildInfo info;
        Vector2 current = CurrentSize(*parts.rect);
        info.currentWidth = current.x;
        info.currentHeight = current.y;
        visit(child, parts, element, info);
        out.push_back({parts.rect, info});
    }
    return out;
}

std::vector<LaidOutChild> CollectChildren(const GameObject& object, const VerticalLayoutDef& def, float width) {
    return CollectLaidOut(object, [&](GameObject& child, const detail::UiParts& parts, LayoutElement* element,
                                      LayoutChildInfo& info) {
        // The width is settled before the height, because the height may depend on it, as with a
        // nested column. A width that is uncontrolled or force-expanded leaves preferredWidth at
        // its default and spares the measuring.
        if (def.childControlWidth && !def.childForceExpandWidth) info.preferredWidth = PreferredWidthOf(parts);
        float childWidth = VerticalChildWidth(def, width, info);
        if (def.childControlHeight) info.preferredHeight = PreferredHeightOf(child, parts, childWidth);
        info.flexibleHeight = element ? element->flexibleHeight : 0;
    });
}

// A row's children: widths first, then the height each wants at its width.
std::vector<LaidOutChild> CollectRow(const GameObject& object, const HorizontalLayoutDef& def) {
    return CollectLaidOut(object, [&](GameObject& child, const detail::UiParts& parts, LayoutElement* element,
                                      LayoutChildInfo& info) {
        // An uncontrolled child keeps its current width, and that same width is then used to ask
        // for its height.
        info.preferredWidth = def.childControlWidth ? PreferredWidthOf(parts) : info.currentWidth;
        if (def.childControlHeight) info.preferredHeight = PreferredHeightOf(child, parts, info.preferredWidth);
        info.flexibleWidth = element ? element->flexibleWidth : 0;
    });
}

std::vector<LayoutChildInfo> Infos(const std::vector<LaidOutChild>& children) {
    std::vector<LayoutChildInfo> infos;
    infos.reserve(children.size());
    for (const auto& c : children) infos.push_back(c.info);
    return infos;
}

// The first answer wins: the element's fixed height, then a column, then a row, then the content
// sources in order, and last the current size. A negative number means no preference, so an
// explicit 0 is a real answer and ends the search.
float PreferredHeightOf(GameObject& object, const detail::UiParts& parts, float width) {
    LayoutElement* element = Enabled(parts.element);
    if (element && element->preferredHeight >= 0) return element->preferredHeight;
    if (VerticalLayoutGroup* group = Enabled(parts.group)) {
        VerticalLayoutDef def = group->Def();
        return VerticalPreferredHeight(def, Infos(CollectChildren(object, def, width)));
    }
    if (HorizontalLayoutGroup* row = Enabled(parts.row)) {
        HorizontalLayoutDef def = row->Def();
        return HorizontalPreferredHeight(def, Infos(CollectRow(object, def)));
    }
    for (std::size_t i = 0; i < parts.sources.size(); ++i)
        if (parts.sourceComponents[i]->enabled())
            if (float h = parts.sources[i]->PreferredHeight(width); h >= 0) return h;
    return parts.rect ? CurrentSize(*parts.rect).y : 0;
}

// Asks in the same order as for the height, except that a vertical group is not consulted. A row
// needs the rect transform too, because its object is reached through it.
float PreferredWidthOf(const detail::UiParts& parts) {
    LayoutElement* element = Enabled(parts.element);
    if (element && element->preferredWidth >= 0) return element->preferredWidth;
    if (HorizontalLayoutGroup* row = Enabled(parts.row); row && parts.rect) {
        HorizontalLayoutDef def = row->Def();
        return HorizontalPreferredWidth(def, Infos(CollectRow(parts.rect->gameObject(), def)));
    }
    for (std::size_t i = 0; i < parts.sources.size(); ++i)
        if (parts.sourceComponents[i]->enabled())
            if (float w = parts.sources[i]->PreferredWidth(); w >= 0) return w;
    return parts.rect ? CurrentSize(*parts.rect).x : 0;
}

}  // namespace

// The layout pass; a friend of RectTransform so it can store the computed rectangles.
class LayoutPass {
public:
    explicit LayoutPass(Canvas& canvas) : canvas_(canvas) {}

    // The root is handled apart from Node: its rectangle is the whole canvas with an identity
    // transform, so its own anchors and any fitter on it play no part. Its group still arranges
    // the children before they are visited.
    void Run(GameObject& root) {
        UiRect screen{0, 0, canvas_.size().x, canvas_.size().y};
        detail::UiParts scratch;
        const detail::UiParts& parts = detail::PartsOf(root, scratch);
        if (RectTransform* rt = parts.rect) {
            rt->canvasRect_ = screen;
            rt->toCanvas_ = {};
            rt->canvas_ = &canvas_;
        }
        ApplyGroup(root, parts, screen, nullptr);
        for (std::size_t i = 0; i < root.childCount(); ++i) Node(root.Child(i), screen, {});
    }

private:
    void Node(GameObject& object, const UiRect& parentRect, const UiAffine& parentToCanvas) {
        // The whole subtree is skipped, so the rectangles stored in it stay as the last pass left
        // them.
        if (!object.activeSelf()) return;
        // An object without a rect transform hands its parent's rectangle and transform on to its
        // children unchanged.
        UiRect rect = parentRect;
        UiAffine toCanvas = parentToCanvas;
        detail::UiParts scratch;
        const detail::UiParts& parts = detail::PartsOf(object, scratch);
        std::vector<LaidOutChild> measured;
        bool haveMeasured = false;
        if (RectTransform* rt = parts.rect) {
            // Fit may change sizeDelta, so it must run before Def() is read for the rectangle.
            haveMeasured = Fit(object, parts, *rt, parentRect, measured);
            RectDef def = rt->Def();
            rect = ComputeRect(def, parentRect);
            toCanvas = parentToCanvas * PivotTransform(def, PivotPoint(def, parentRect));
            rt->canvasRect_ = rect;
            rt->toCanvas_ = toCanvas;
            rt->canvas_ = &canvas_;
        }
        // Needs the final rectangle and must come before the recursion, since each child's
        // rectangle is computed from the anchors and size that are written here.
        ApplyGroup(object, parts, rect, haveMeasured ? &measured : nullptr);
        for (std::size_t i = 0; i < object.childCount(); ++i) Node(object.Child(i), rect, toCanvas);
    }

    // A content size fitter sets its own size delta so the rect gets the preferred size.
    // When the object's own layout group was measured for that, the children are handed
    // back so the group need not measure them again (the width is the same).
    static bool Fit(GameObject& object, const detail::UiParts& parts, RectTransform& rt, const UiRect& parentRect,
                    std::vector<LaidOutChild>& measured) {
        ContentSizeFitter* fitter = Enabled(parts.fitter);
        if (!fitter) return false;
        if (fitter->horizontalFit == FitMode::PreferredSize) {
            // Stretched anchors already supply part of the width, so only the difference goes into
            // sizeDelta. With anchors 0 to 1 in a parent 200 wide and a preferred width of 150,
            // sizeDelta.x becomes -50.
            float anchorSpan = (rt.anchorMax.x - rt.anchorMin.x) * parentRect.width;
            rt.sizeDelta.x = PreferredWidthOf(parts) - anchorSpan;
        }
        if (fitter->verticalFit != FitMode::PreferredSize) return false;
        // Computed after the horizontal fit, so the height is measured at the width the object
        // will really have.
        float width = ComputeRect(rt.Def(), parentRect).width;
        float anchorSpan = (rt.anchorMax.y - rt.anchorMin.y) * parentRect.height;
        VerticalLayoutGroup* group = Enabled(parts.group);
        LayoutElement* element = Enabled(parts.element);
        // A fixed height on the element overrides the group, so the children are not measured for
        // it here. Returning false tells ApplyGroup to collect them itself.
        if (!group || (element && element->preferredHeight >= 0)) {
            rt.sizeDelta.y = PreferredHeightOf(object, parts, width) - anchorSpan;
            return false;
        }
        VerticalLayoutDef def = group->Def();
        measured = CollectChildren(object, def, width);
        rt.sizeDelta.y = VerticalPreferredHeight(def, Infos(measured)) - anchorSpan;
        return true;
    }

    static void ApplyGroup(GameObject& object, const detail::UiParts& parts, const UiRect& rect,
                           std::vector<LaidOutChild>* measured) {
        std::vector<LaidOutChild> children;
        std::vector<LayoutSlot> slots;
        // When both groups are enabled the column wins and the row is ignored. With neither, both
        // lists stay empty and Place does nothing.
        if (VerticalLayoutGroup* group = Enabled(parts.group)) {
            VerticalLayoutDef def = group->Def();
            children = measured ? std::move(*measured) : CollectChildren(object, def, rect.width);
            slots = LayoutVertical(def, rect.Size(), Infos(children));
        } else if (HorizontalLayoutGroup* row = Enabled(parts.row)) {
            HorizontalLayoutDef def = row->Def();
            children = CollectRow(object, def);
            slots = LayoutHorizontal(def, rect.Size(), Infos(children));
        }
        Place(children, slots);
    }

    static void Place(const std::vector<LaidOutChild>& children, const std::vector<LayoutSlot>& slots) {
        // Slots are matched to children by index, so the lists must have the same length and
        // order; Infos keeps the order of the children.
        for (std::size_t i = 0; i < children.size(); ++i) {
            RectTransform& rt = *children[i].rt;
            const LayoutSlot& slot = slots[i];
            // Both anchors go to the parent's top left corner, so sizeDelta is the full size and
            // the parent's size no longer stretches the child.
            rt.anchorMin = {0, 1};
            rt.anchorMax = {0, 1};
            rt.sizeDelta = {slot.width, slot.height};
            // Slots count down from the top while canvas y grows upward, hence the minus signs,
            // and the position is that of the pivot. A 100 by 40 slot at x 10, 20 from the top,
            // with pivot {0.5, 0.5}, gives {60, -40}.
            rt.anchoredPosition = {slot.x + rt.pivot.x * slot.width, -slot.yFromTop - (1 - rt.pivot.y) * slot.height};
        }
    }

    Canvas& canvas_;
};

float PreferredHeightOf(GameObject& object, float width) {
    detail::UiParts scratch;
    return PreferredHeightOf(object, detail::PartsOf(object, scratch), width);
}

float PreferredWidthOf(GameObject& object) {
    detail::UiParts scratch;
    return PreferredWidthOf(detail::PartsOf(object, scratch));
}

void Canvas::MeasureScreen() {
    // Without a renderer among the services, the fallback size stands in for the screen, so layout
    // still works.
    if (auto* renderer = world().services().Find<Renderer>())
        screen_ = {static_cast<float>(renderer->Width()), static_cast<float>(renderer->Height())};
    else
        screen_ = fallbackScreenSize;
    float scale = 1;
    if (auto* scaler = Enabled(gameObject().GetComponent<CanvasScaler>()))
        scale = ComputeScaleFactor(scaler->Def(), screen_);
    // Sizes and points are divided by the scale, so one that is not positive is replaced by 1.
    scale_ = scale > 0 ? scale : 1;
    size_ = {screen_.x / scale_, screen_.y / scale_};
}

void Canvas::UpdateLayout() {
    // Must come first, because the pass takes the root rectangle from size_.
    MeasureScreen();
    LayoutPass(*this).Run(gameObject());
}

void Canvas::Draw(DrawContext&) { UpdateLayout(); }

// Screen y runs down and canvas y runs up, so y is flipped before scaling. On a screen 1080 high
// at scale 2, screen y 880 is canvas y 100. The result relies on the last measured screen and
// scale.
Vector2 Canvas::ScreenToCanvas(Vector2 p) const { return {p.x / scale_, (screen_.y - p.y) / scale_}; }

Vector2 Canvas::CanvasToScreen(Vector2 p) const { return {p.x * scale_, screen_.y - p.y * scale_}; }

RectF Canvas::CanvasRectToScreen(const UiRect& r) const {
    // The flip makes the upper edge of the canvas rectangle the y of the screen rectangle, which
    // is why YMax is used and not y.
    return {r.x * scale_, screen_.y - r.YMax() * scale_, r.width * scale_, r.height * scale_};
}

std::vector<Canvas*> FindCanvases(World& world) {
    std::vector<Canvas*> found;
    // Canvases of the active scene come before those of the persistent one. Only root objects are
    // looked at, so a canvas on a child object is not found.
    for (Scene* scene : {&world.scenes().activeScene(), &world.scenes().persistentScene()})
        for (GameObject* root : scene->Roots())
            if (root->activeInHierarchy())
                if (auto* canvas = Enabled(root->GetComponent<Canvas>())) found.push_back(canvas);
    return found;
}

// Lays the canvases out at once, for callers that need current rectangles before the next Draw.
void ForceUpdateCanvases(World& world) {
    for (Canvas* canvas : FindCanvases(world)) canvas->UpdateLayout();
}

}  // namespace engine
