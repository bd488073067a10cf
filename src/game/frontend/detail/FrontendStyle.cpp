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
#include "game/frontend/detail/FrontendLayout.h"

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
    const float maxWidth = wide_ ? 1360.0f : 720.0f;
    if (column) column->maxWidth = maxWidth;
    const engine::Vector2 room = CanvasRoom(*this);
    const float width = std::min(room.x, maxWidth);
    const float needed = wide_ ? ArrangeWide(width, room.y) : ArrangeTall(width, room.y);
    // Only the height: the scroll area owns the content's position.
    if (content) content->sizeDelta.y = std::max(room.y, needed);
}

namespace {
constexpr float MENU_MARGIN = 24;
constexpr float BUTTON_W = 440, BUTTON_H = 74, BUTTON_STEP = 88;
constexpr float NEWS_W = 640, NEWS_H = 350;
constexpr engine::Padding NEWS_TEXT_INSETS = {32, 32, 78, 18};
constexpr float VERSION_BOTTOM = 16 + 40;  // the version's plate in the top corner
}  // namespace

float MenuArrangement::NewsHeight(float width) const {
    if (!newsText) return NEWS_H;
    const float text = newsText->PreferredHeight(width - NEWS_TEXT_INSETS.left - NEWS_TEXT_INSETS.right);
    return std::max(NEWS_H, text + NEWS_TEXT_INSETS.top + NEWS_TEXT_INSETS.bottom);
}

float MenuArrangement::Foot(float width) {
    if (!copyright) return 52;
    const float lineWidth = std::min(NEWS_W, width);
    const float height = std::max(28.0f, copyright->PreferredHeight(lineWidth));
    engine::GameObject* plate = copyright->gameObject().parent();
    auto* foot = plate ? plate->GetComponent<engine::RectTransform>() : nullptr;
    if (foot && foot != content) foot->Place({0.5f, 0}, {lineWidth, height + 2}, {0, 23}, {0.5f, 0});
    else copyright->rectTransform().Place({0.5f, 0}, {lineWidth, height}, {0, 24}, {0.5f, 0});
    return 24 + height;
}

float MenuArrangement::ArrangeTall(float width, float height) {
    compact_ = false;
    const float inner = std::max(100.0f, width - 2 * MENU_MARGIN);
    const auto count = static_cast<float>(buttons.size());
    const float madeLogo = std::min(560.0f, inner) * 210.0f / 560.0f;
    // The buttons stay in view at rest: where they would run past the bottom they step
    // closer (down to 62 units), then the logo gives up height (down to 80).
    const float below = 70 + 40 + MENU_MARGIN;  // above the logo, under it, under the buttons
    const float madeRun = BUTTON_STEP * count - (BUTTON_STEP - BUTTON_H);
    const float step =
        std::clamp((height - below - madeLogo + (BUTTON_STEP - BUTTON_H)) / std::max(1.0f, count), 62.0f, BUTTON_STEP);
    const float buttonH = std::min(BUTTON_H, step - 8);
    const float run = step * count - (step - buttonH);
    const float logoH = step < BUTTON_STEP ? std::clamp(height - below - run, 80.0f, madeLogo) : madeLogo;
    if (logo) logo->Place({0.5f, 1}, {logoH * 560.0f / 210.0f, logoH}, {0, -70}, {0.5f, 1});
    const float first = 70 + logoH + 40;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->Place({0.5f, 1}, {std::min(BUTTON_W, inner), buttonH}, {0, -first - step * static_cast<float>(i)}, {0.5f, 1});
    const float buttonsEnd = first + (step < BUTTON_STEP ? run : madeRun);
    const float newsBottom = Foot(inner) + 10;
    const float newsWidth = std::min(NEWS_W, inner);
    const float newsHeight = NewsHeight(newsWidth);
    if (news) news->Place({0.5f, 0}, {newsWidth, newsHeight}, {0, newsBottom}, {0.5f, 0});
    // The news closes up to the buttons if that makes it fit; otherwise it waits wholly
    // below the fold rather than cut by it.
    const float needed = buttonsEnd + 10 + newsHeight + newsBottom;
    return needed > height ? std::max(needed, height + newsHeight + newsBottom) : height;
}

float MenuArrangement::ArrangeWide(float width, float height) {
    const float inner = std::max(200.0f, width - 2 * MENU_MARGIN);
    const float foot = Foot(inner) + 10;
    const auto count = static_cast<float>(buttons.size());
    // The made layout: logo and buttons at -330, the news at +340 from the centre.
    const float madeNeeds = 270 + BUTTON_STEP * count - (BUTTON_STEP - BUTTON_H) + foot;
    compact_ = madeNeeds > height || inner < 1210 || NewsHeight(NEWS_W) > height - 2 * MENU_MARGIN - foot;
    if (!compact_) {
        if (logo) logo->Place({0.5f, 1}, logo->sizeDelta, {-330, -40}, {0.5f, 1});
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->Place({0.5f, 1}, {BUTTON_W, BUTTON_H}, {-330, -270.0f - BUTTON_STEP * static_cast<float>(i)}, {0.5f, 1});
        if (news) news->Place({0.5f, 0.5f}, {NEWS_W, NewsHeight(NEWS_W)}, {340, 0});
        return height;
    }
    // Buttons on the left as tall as the height allows; the logo over the news on the right.
    const float gap = 40;
    const float leftWidth = std::min(BUTTON_W, (inner - gap) * 0.45f);
    const float rightWidth = std::min(NEWS_W, inner - gap - leftWidth);
    const float leftX = -inner / 2 + leftWidth / 2, rightX = inner / 2 - rightWidth / 2;
    const float step = std::clamp((height - MENU_MARGIN - foot) / std::max(1.0f, count), 62.0f, BUTTON_STEP);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->Place({0.5f, 1}, {leftWidth, std::min(BUTTON_H, step - 8)},
                          {leftX, -MENU_MARGIN - step * static_cast<float>(i)}, {0.5f, 1});
    // The logo under the version's plate in the top corner.
    const float logoTop = VERSION_BOTTOM + 8;
    const float logoHeight = std::min({210.0f, rightWidth * 210.0f / 560.0f, height * 0.18f});
    if (logo) logo->Place({0.5f, 1}, {logoHeight * 560.0f / 210.0f, logoHeight}, {rightX, -logoTop}, {0.5f, 1});
    const float newsHeight = NewsHeight(rightWidth);
    const float newsTop = logoTop + logoHeight + 16;
    if (news) news->Place({0.5f, 1}, {rightWidth, newsHeight}, {rightX, -newsTop}, {0.5f, 1});
    return std::max(MENU_MARGIN + step * count - 8, newsTop + newsHeight) + foot;
}

void MenuArrangement::FitWindows(const engine::Canvas& canvas) {
    // The room at 100 %: a larger interface size scales these panels down whole
    // (FitInCanvas) rather than cutting their fixed content; the extras panel reflows.
    auto* scaler = GetComponent<engine::CanvasScaler>();
    const float zoom = scaler && scaler->zoom > 0 ? scaler->zoom : 1;
    const engine::Vector2 room = canvas.size() * zoom;
    if (room.y <= 2 * WINDOW_MARGIN) return;
    for (const engine::Ref<DialogueView>& window : windows) {
        if (!window) continue;
        const engine::GameObject& object = window->gameObject();
        for (std::size_t i = 0; i < object.childCount(); ++i) {
            engine::GameObject* child = &object.Child(i);
            auto* rect = child->GetComponent<engine::RectTransform>();
            // Only panels placed at a point; the shades stretch over the whole window.
            if (!rect || rect->anchorMin != rect->anchorMax || child->GetComponent<ExtrasArrangement>()) continue;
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
    // A screen of fixed positions fits its whole reference layout on screen at 100 %; its
    // arrangement reflows it into the fewer units of a larger interface size.
    if (fitWhole) canvas.gameObject().AddComponent<FitReference>();
    canvas.gameObject().AddComponent<InterfaceScale>();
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
