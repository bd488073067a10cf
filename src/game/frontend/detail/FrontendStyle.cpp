#include "game/frontend/detail/FrontendStyle.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/widgets/CanvasGroup.h"
#include "game/ui/DialogueView.h"
#include "game/ui/ViewBehaviours.h"
#include "game/ui/WindowAnimations.h"
#include "game/shell/InterfaceScale.h"
#include "game/ui/FitInCanvas.h"

namespace Kelvane::frontend {

void CoverParent::LateUpdate() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect || !rect->canvas()) return;
    const engine::Vector2 area = rect->canvas()->size();
    const float width = std::max(area.x, area.y * aspect);
    rect->Place({0.5f, 0.5f}, {width, width / aspect});
}

void CentredColumn::LateUpdate() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect || !rect->canvas()) return;
    rect->anchorMin = {0.5f, 0};
    rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {std::min(rect->canvas()->size().x, maxWidth), 0};
}

void FitReference::Update() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    auto* canvas = GetComponent<engine::Canvas>();
    if (!scaler || !canvas) return;
    const engine::Vector2 screen = canvas->screenSize();
    const engine::Vector2 reference = scaler->referenceResolution;
    if (screen.y <= 0 || reference.y <= 0) return;
    scaler->matchWidthOrHeight = screen.x / screen.y < reference.x / reference.y ? 0.0f : 1.0f;
}

void MenuArrangement::Arrange() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    auto* canvas = GetComponent<engine::Canvas>();
    if (!scaler || !canvas) return;
    const engine::Vector2 screen = canvas->screenSize();
    wide_ = screen.y > 0 && screen.x / screen.y >= WIDE_ASPECT;
    FitWindows(*canvas);
    scaler->referenceResolution = wide_ ? engine::Vector2{1280, WIDE_HEIGHT} : engine::Vector2{720, 1280};
    if (column) column->maxWidth = wide_ ? 1360.0f : 720.0f;
    const float left = wide_ ? -330.0f : 0.0f;
    if (logo) logo->Place({0.5f, 1}, logo->sizeDelta, {left, wide_ ? -40.0f : -70.0f}, {0.5f, 1});
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const float y = (wide_ ? -270.0f : -320.0f) - 88.0f * static_cast<float>(i);
        buttons[i]->Place({0.5f, 1}, buttons[i]->sizeDelta, {left, y}, {0.5f, 1});
    }
    if (news) {
        if (wide_) news->Place({0.5f, 0.5f}, news->sizeDelta, {340, 0});
        else news->Place({0.5f, 0}, news->sizeDelta, {0, 62}, {0.5f, 0});
    }
}

void MenuArrangement::FitWindows(const engine::Canvas& canvas) {
    const engine::Vector2 room = canvas.size();
    if (room.y <= 2 * WINDOW_MARGIN) return;
    for (const engine::Ref<DialogueView>& window : windows) {
        if (!window) continue;
        const engine::GameObject& object = window->gameObject();
        for (std::size_t i = 0; i < object.childCount(); ++i) {
            engine::GameObject* child = &object.Child(i);
            auto* rect = child->GetComponent<engine::RectTransform>();
            // Only panels placed at a point; the shades stretch over the whole window.
            if (!rect || rect->anchorMin != rect->anchorMax) continue;
            // The height it was made with, kept on the first look.
            auto [it, added] = madeHeights_.try_emplace(child, rect->sizeDelta.y);
            const float made = it->second;
            rect->sizeDelta.y = wide_ ? std::min(made, room.y - 2 * WINDOW_MARGIN) : made;
        }
    }
}

engine::GameObject& MakeCanvas(engine::Scene& scene, float dim, bool fitWhole) {
    engine::Canvas& canvas = engine::ui::CreateCanvas(scene, "Canvas", {720, 1280}, 0.5f);
    canvas.gameObject().AddComponent<CanvasEventsHelper>();
    // A screen of fixed positions keeps its whole reference layout on screen, so only the
    // stretching layouts take the reader's interface size.
    if (fitWhole) canvas.gameObject().AddComponent<FitReference>();
    else canvas.gameObject().AddComponent<InterfaceScale>();
    engine::UiImage& sky = engine::ui::CreateImage(canvas.gameObject(), "Background", Look().night);
    sky.rectTransform().Stretch();
    sky.raycastTarget = false;
    engine::UiImage& picture = engine::ui::CreateImage(canvas.gameObject(), "Picture", engine::UiColor::White(), {720, 1280});
    picture.sprite = BACKGROUND;
    picture.raycastTarget = false;
    picture.gameObject().AddComponent<CoverParent>();
    if (dim > 0) {
        engine::UiImage& shade = engine::ui::CreateImage(canvas.gameObject(), "Shade", {0, 0, 0, dim});
        shade.rectTransform().Stretch();
        shade.raycastTarget = false;
    }
    engine::RectTransform& column = engine::ui::CreateRect(canvas.gameObject(), "Column");
    column.Stretch();
    column.gameObject().AddComponent<CentredColumn>();
    return column.gameObject();
}

engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                           engine::Vector2 size, float fontSize) {
    engine::Button& button = engine::ui::CreateButton(parent, name, caption, size, engine::UiColor::White());
    auto* image = static_cast<engine::UiImage*>(button.targetGraphic.get());
    image->sprite = Look().buttonSprite;
    image->type = engine::ImageType::Sliced;
    image->border = {16, 16, 16, 16};
    StyleLocked(button, Look());
    auto* label = button.gameObject().GetComponentInChildren<engine::Label>(true);
    label->fontSize = fontSize;
    label->font = engine::fonts::FANCY;
    label->color = Look().text;
    return button;
}

engine::UiImage& MakePanel(engine::GameObject& parent, const std::string& name, engine::Vector2 size) {
    engine::UiImage& panel = engine::ui::CreateImage(parent, name, engine::UiColor::White(), size);
    panel.sprite = Look().panelSprite;
    panel.type = engine::ImageType::Sliced;
    panel.border = {32, 32, 32, 32};
    return panel;
}

engine::Label& MakeLabel(engine::GameObject& parent, const std::string& name, const std::string& text, float size,
                         engine::Vector2 box, engine::UiColor color) {
    engine::Label& label = engine::ui::CreateLabel(parent, name, text, size, box);
    label.color = color;
    return label;
}

engine::UiImage& MakeWindow(engine::GameObject& parent, const std::string& name, const std::string& prefix,
                            engine::Vector2 size) {
    // The window object is a full-screen shade (the screen behind stays visible but
    // quiet, and takes no taps); the panel sits in it.
    engine::UiImage& shade = engine::ui::CreateImage(parent, name, {0.0f, 0.0f, 0.02f, 0.78f});
    shade.rectTransform().Stretch({-3000, -3000, -3000, -3000});  // past the edges of any window shape
    shade.gameObject().AddComponent<engine::CanvasGroup>();
    shade.gameObject().AddComponent<engine::Animator>().SetController(WindowController(prefix, 0.25f));
    engine::UiImage& panel = MakePanel(shade.gameObject(), "Panel", size);
    panel.rectTransform().Place({0.5f, 0.5f}, size);
    panel.gameObject().AddComponent<FitInCanvas>();
    return panel;
}

}  // namespace Kelvane::frontend
