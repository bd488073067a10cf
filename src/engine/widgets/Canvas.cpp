#include "engine/widgets/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/RectTransform.h"

namespace engine {

// The layout pass; a friend of RectTransform so it can store the computed rectangles.
class LayoutPass {
public:
    explicit LayoutPass(Canvas& canvas) : canvas_(canvas) {}

    void Run(GameObject& root) {
        UiRect screen{0, 0, canvas_.size().x, canvas_.size().y};
        if (auto* rt = root.GetComponent<RectTransform>()) {
            rt->canvasRect_ = screen;
            rt->toCanvas_ = {};
            rt->canvas_ = &canvas_;
        }
        ApplyGroup(root, screen);
        for (GameObject* child : root.Children()) Node(*child, screen, {});
    }

private:
    void Node(GameObject& object, const UiRect& parentRect, const UiAffine& parentToCanvas) {
        if (!object.activeSelf()) return;
        UiRect rect = parentRect;
        UiAffine toCanvas = parentToCanvas;
        if (auto* rt = object.GetComponent<RectTransform>()) {
            Fit(object, *rt, parentRect);
            RectDef def = rt->Def();
            rect = ComputeRect(def, parentRect);
            toCanvas = parentToCanvas * PivotTransform(def, PivotPoint(def, parentRect));
            rt->canvasRect_ = rect;
            rt->toCanvas_ = toCanvas;
            rt->canvas_ = &canvas_;
        }
        ApplyGroup(object, rect);
        for (std::size_t i = 0; i < object.childCount(); ++i) Node(object.Child(i), rect, toCanvas);
    }

    // A content size fitter sets its own size delta so the rect gets the preferred size.
    static void Fit(GameObject& object, RectTransform& rt, const UiRect& parentRect) {
        auto* fitter = object.GetComponent<ContentSizeFitter>();
        if (!fitter || !fitter->enabled()) return;
        if (fitter->horizontalFit == FitMode::PreferredSize) {
            float anchorSpan = (rt.anchorMax.x - rt.anchorMin.x) * parentRect.width;
            rt.sizeDelta.x = PreferredWidthOf(object) - anchorSpan;
        }
        if (fitter->verticalFit == FitMode::PreferredSize) {
            float width = ComputeRect(rt.Def(), parentRect).width;
            float anchorSpan = (rt.anchorMax.y - rt.anchorMin.y) * parentRect.height;
            rt.sizeDelta.y = PreferredHeightOf(object, width) - anchorSpan;
        }
    }

    static void ApplyGroup(GameObject& object, const UiRect& rect);

    Canvas& canvas_;
};

namespace {

template <class T>
T* EnabledComponent(const GameObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

struct LaidOutChild {
    RectTransform* rt;
    LayoutChildInfo info;
};

Vector2 CurrentSize(const RectTransform& rt) {
    Vector2 s = rt.size();
    return {s.x > 0 ? s.x : rt.sizeDelta.x, s.y > 0 ? s.y : rt.sizeDelta.y};
}

std::vector<LaidOutChild> CollectChildren(const GameObject& object, const VerticalLayoutDef& def, float width) {
    std::vector<LaidOutChild> out;
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        GameObject& child = object.Child(i);
        if (!child.activeSelf()) continue;
        auto* rt = child.GetComponent<RectTransform>();
        if (!rt) continue;
        auto* element = EnabledComponent<LayoutElement>(child);
        if (element && element->ignoreLayout) continue;
        LayoutChildInfo info;
        Vector2 current = CurrentSize(*rt);
        info.currentWidth = current.x;
        info.currentHeight = current.y;
        if (def.childControlWidth && !def.childForceExpandWidth) info.preferredWidth = PreferredWidthOf(child);
        float childWidth = VerticalChildWidth(def, width, info);
        if (def.childControlHeight) info.preferredHeight = PreferredHeightOf(child, childWidth);
        info.flexibleHeight = element ? element->flexibleHeight : 0;
        out.push_back({rt, info});
    }
    return out;
}

std::vector<LayoutChildInfo> Infos(const std::vector<LaidOutChild>& children) {
    std::vector<LayoutChildInfo> infos;
    infos.reserve(children.size());
    for (const auto& c : children) infos.push_back(c.info);
    return infos;
}

}  // namespace

void LayoutPass::ApplyGroup(GameObject& object, const UiRect& rect) {
    auto* group = EnabledComponent<VerticalLayoutGroup>(object);
    if (!group) return;
    VerticalLayoutDef def = group->Def();
    std::vector<LaidOutChild> children = CollectChildren(object, def, rect.width);
    std::vector<LayoutSlot> slots = LayoutVertical(def, rect.Size(), Infos(children));
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& rt = *children[i].rt;
        const LayoutSlot& slot = slots[i];
        rt.anchorMin = {0, 1};
        rt.anchorMax = {0, 1};
        rt.sizeDelta = {slot.width, slot.height};
        rt.anchoredPosition = {slot.x + rt.pivot.x * slot.width, -slot.yFromTop - (1 - rt.pivot.y) * slot.height};
    }
}

float PreferredHeightOf(GameObject& object, float width) {
    auto* element = EnabledComponent<LayoutElement>(object);
    if (element && element->preferredHeight >= 0) return element->preferredHeight;
    if (auto* group = EnabledComponent<VerticalLayoutGroup>(object)) {
        VerticalLayoutDef def = group->Def();
        return VerticalPreferredHeight(def, Infos(CollectChildren(object, def, width)));
    }
    for (auto* source : object.GetComponents<ILayoutSource>())
        if (auto* c = dynamic_cast<Component*>(source); c && c->enabled())
            if (float h = source->PreferredHeight(width); h >= 0) return h;
    auto* rt = object.GetComponent<RectTransform>();
    return rt ? CurrentSize(*rt).y : 0;
}

float PreferredWidthOf(GameObject& object) {
    auto* element = EnabledComponent<LayoutElement>(object);
    if (element && element->preferredWidth >= 0) return element->preferredWidth;
    for (auto* source : object.GetComponents<ILayoutSource>())
        if (auto* c = dynamic_cast<Component*>(source); c && c->enabled())
            if (float w = source->PreferredWidth(); w >= 0) return w;
    auto* rt = object.GetComponent<RectTransform>();
    return rt ? CurrentSize(*rt).x : 0;
}

void Canvas::MeasureScreen() {
    if (auto* renderer = world().services().Find<Renderer>())
        screen_ = {static_cast<float>(renderer->Width()), static_cast<float>(renderer->Height())};
    else
        screen_ = fallbackScreenSize;
    float scale = 1;
    if (auto* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scale = ComputeScaleFactor(scaler->Def(), screen_);
    scale_ = scale > 0 ? scale : 1;
    size_ = {screen_.x / scale_, screen_.y / scale_};
}

void Canvas::UpdateLayout() {
    MeasureScreen();
    LayoutPass(*this).Run(gameObject());
}

void Canvas::Draw(DrawContext&) { UpdateLayout(); }

Vector2 Canvas::ScreenToCanvas(Vector2 p) const { return {p.x / scale_, (screen_.y - p.y) / scale_}; }

Vector2 Canvas::CanvasToScreen(Vector2 p) const { return {p.x * scale_, screen_.y - p.y * scale_}; }

RectF Canvas::CanvasRectToScreen(const UiRect& r) const {
    return {r.x * scale_, screen_.y - r.YMax() * scale_, r.width * scale_, r.height * scale_};
}

std::vector<Canvas*> FindCanvases(World& world) {
    std::vector<Canvas*> found;
    for (Scene* scene : {&world.scenes().activeScene(), &world.scenes().persistentScene()})
        for (GameObject* root : scene->Roots())
            if (root->activeInHierarchy())
                if (auto* canvas = EnabledComponent<Canvas>(*root)) found.push_back(canvas);
    return found;
}

void ForceUpdateCanvases(World& world) {
    for (Canvas* canvas : FindCanvases(world)) canvas->UpdateLayout();
}

}  // namespace engine
