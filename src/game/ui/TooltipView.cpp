/*
 * Shows a tooltip box filled with the texts of the element under the pointer. A TooltipHelperView
 * on the element passes enter and exit to the TooltipController it found by tag, and the
 * controller fills, sizes, places and shows its one box. The text must be set before the position,
 * because placing reads the height that the text step has just written. The functions at the end
 * build the box's template and the controller's object.
 */
#include "game/ui/TooltipView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Scene.h"
#include "engine/widgets/UiFactory.h"
#include "game/ui/WindowAnimations.h"

namespace Kelvane {

using engine::GameObject;
using engine::Vector2;

namespace {

// The width is fixed and only the height follows the texts, which are measured at 360 - 2 * 14 =
// 332.
constexpr float BOX_WIDTH = 360;
constexpr float PADDING = 14;

}  // namespace

// --- TooltipView -----------------------------------------------------------------------------

engine::CanvasGroup* TooltipView::canvasGroup() const { return GetComponent<engine::CanvasGroup>(); }
engine::RectTransform* TooltipView::rectTransform() const { return GetComponent<engine::RectTransform>(); }

void TooltipView::Start() {
    if (engine::CanvasGroup* group = canvasGroup()) group->alpha = 0;
}

void TooltipView::OnEnable() { gameObject().SetAsLastSibling(); }

// --- TooltipController -----------------------------------------------------------------------

void TooltipController::Awake() {
    // A tooltip assigned beforehand is kept. Without a canvas or a template the pointer stays
    // null, and the pointer handlers then do nothing.
    canvas = world().Find("Canvas");
    if (!tooltip && tooltipViewPrefab.build && canvas)
        tooltip = world().Instantiate(tooltipViewPrefab, canvas).GetComponent<TooltipView>();
}

engine::UiRect TooltipController::ScreenRect() const {
    auto* root = canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
    // Without a canvas the screen is empty; SetTooltipPosition then skips its sideways clamp.
    const Vector2 size = root ? root->size() : Vector2{0, 0};
    return {0, 0, size.x, size.y};
}

void TooltipController::OnPointerEnter(GameObject& element) {
    if (!tooltip) return;
    std::vector<engine::Label*> labels;
    // Order decides the use: the first active, enabled label becomes the title, the second the
    // description, and further ones are ignored.
    for (engine::Label* label : element.GetComponentsInChildren<engine::Label>())
        if (label->gameObject().activeInHierarchy() && label->enabled()) labels.push_back(label);
    if (labels.empty()) return;
    SetTooltipText(labels);
    if (auto* rect = element.GetComponent<engine::RectTransform>()) SetTooltipPosition(*rect);
    // Repeated on every enter, since siblings may have been added after the box was enabled.
    tooltip->gameObject().SetAsLastSibling();
    tooltip->Show();
}

void TooltipController::OnPointerExit() {
    if (tooltip) tooltip->Hide();
}

void TooltipController::SetTooltipText(const std::vector<engine::Label*>& labels) {
    if (!tooltip || labels.empty()) return;
    if (tooltip->text) tooltip->text->text = labels[0]->text;
    const bool described = labels.size() >= 2;
    if (tooltip->desc) {
        // With a single label the description is emptied and switched off, so the text of the
        // element shown before does not linger.
        tooltip->desc->text = described ? labels[1]->text : std::string();
        tooltip->desc->gameObject().SetActive(described);
    }
    // The box grows with its texts.
    if (engine::RectTransform* box = tooltip->rectTransform()) {
        const float inner = BOX_WIDTH - 2 * PADDING;
        // A title 24 high gives 28 + 24 = 52; a description 40 high adds 6 + 40, making 98.
        float height = 2 * PADDING + (tooltip->text ? tooltip->text->PreferredHeight(inner) : 0);
        if (described && tooltip->desc) height += 6 + tooltip->desc->PreferredHeight(inner);
        box->sizeDelta = {BOX_WIDTH, height};
        if (tooltip->text) {
            tooltip->text->rectTransform().TopRow(tooltip->text->PreferredHeight(inner), -PADDING);
            tooltip->text->rectTransform().sizeDelta.x = -2 * PADDING;
        }
        if (described && tooltip->desc) {
            tooltip->desc->rectTransform().Stretch({PADDING, PADDING, height - 2 * PADDING - tooltip->desc->PreferredHeight(inner), PADDING});
        }
    }
}

void TooltipController::SetTooltipPosition(const engine::RectTransform& element) {
    if (!tooltip || !tooltip->rectTransform()) return;
    engine::RectTransform& box = *tooltip->rectTransform();
    Vector2 corners[4];  // lower-left, lower-right, upper-right, upper-left
    element.CanvasCorners(corners);
    const engine::UiRect local = element.canvasRect();
    // The pivot is found in the element's own rectangle and then put through its transform, so p
    // is right for a turned or scaled element as well.
    const Vector2 p = element.localToCanvas().Apply(
        {local.x + element.pivot.x * local.width, local.y + element.pivot.y * local.height});
    const engine::UiAffine& m = element.localToCanvas();
    // The angle is read from the transform's first axis. atan2 gives -180 to 180, so a turn of -90
    // becomes 270 in the next step.
    double degrees = std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
    if (degrees < 0) degrees += 360;
    // The remainder turns a rounded 360 back into 0: 359.7 counts as upright.
    const int r = static_cast<int>(std::nearbyint(degrees)) % 360;  // an exact half goes to the even neighbour
    const Vector2 bottomLeft = corners[0], topRight = corners[2], topLeft = corners[3];
    float h = topLeft.y - bottomLeft.y;
    // On a quarter turn the left edge lies flat and its rise is about 0, so the top edge gives the
    // vertical extent instead. An element 100 by 40 turned by 90 degrees yields h = 100.
    if (r == 90) h = topRight.y - topLeft.y;
    else if (r == 270) h = topLeft.y - topRight.y;
    // Upside down, at 180 degrees, the upper-left corner lies below the lower-left one and the
    // difference is negative.
    h = std::fabs(h);

    const engine::UiRect screen = ScreenRect();
    const Vector2 size = box.sizeDelta;
    const auto inside = [&](Vector2 centre) {
        return centre.x - size.x / 2 >= screen.x && centre.x + size.x / 2 <= screen.x + screen.width &&
               centre.y - size.y / 2 >= screen.y && centre.y + size.y / 2 <= screen.y + screen.height;
    };
    // This is the box's centre, below the element's pivot by a multiple of its height on the
    // canvas.
    Vector2 at{p.x, p.y - OFFSET * h};
    // Beside the screen's left or right edge the box moves inwards just enough.
    if (screen.width >= size.x)
        at.x = std::clamp(at.x, screen.x + size.x / 2, screen.x + screen.width - size.x / 2);
    // Tested after the sideways move, so a box that was merely too near a side edge stays below
    // the element.
    if (!inside(at)) at.y = p.y + OFFSET * h;
    // With both anchors at the parent's lower-left corner and the pivot in the middle,
    // anchoredPosition is the box's centre in canvas units. This relies on the box being a direct
    // child of the canvas, as Awake creates it.
    box.anchorMin = {0, 0};
    box.anchorMax = {0, 0};
    box.pivot = {0.5f, 0.5f};
    box.anchoredPosition = at;
}

// --- TooltipHelperView -----------------------------------------------------------------------

void TooltipHelperView::Start() {
    // Looked up once: a controller added later is not noticed, and without one the handlers do
    // nothing.
    controllers = world().FindWithTag(UI_CONTROLLER_TAG);
    tooltipController = controllers ? controllers->GetComponent<TooltipController>() : nullptr;
}

void TooltipHelperView::OnPointerEnter(engine::PointerEventData&) {
    if (tooltipController) tooltipController->OnPointerEnter(gameObject());
}

void TooltipHelperView::OnPointerExit(engine::PointerEventData&) {
    if (tooltipController) tooltipController->OnPointerExit();
}

void TooltipHelperView::OnDisable() {
    // An element that goes away under the pointer gets no exit event: its box goes too.
    if (tooltipController && tooltipController->tooltip && tooltipController->tooltip->isVisible)
        tooltipController->OnPointerExit();
}

// --- Layout ----------------------------------------------------------------------------------

engine::Template TooltipViewTemplate(const Palette& look) {
    // The palette is captured by reference and read only when the template is built, so it must
    // outlive the template. The palettes returned by PaletteOf do; a local copy would not.
    return {"TooltipView", [&look](GameObject& root) {
                auto& rect = root.AddComponent<engine::RectTransform>();
                rect.anchorMin = rect.anchorMax = {0, 0};
                // The height is provisional; SetTooltipText replaces it before each showing.
                rect.sizeDelta = {BOX_WIDTH, 80};
                auto& group = root.AddComponent<engine::CanvasGroup>();
                group.alpha = 0;
                // The box may cover the element it describes. If it caught the pointer, the
                // element would get an exit, the box would hide and the enter would come again,
                // making it flicker.
                group.blocksRaycasts = false;
                group.interactable = false;
                root.AddComponent<engine::Animator>().SetController(WindowController("Tooltip", 0.15f));
                auto& card = root.AddComponent<engine::UiImage>();
                card.color = look.tooltip;
                card.sprite = look.panelSprite;
                card.type = engine::ImageType::Sliced;
                card.border = {16, 16, 16, 16};
                card.raycastTarget = false;
                auto& view = root.AddComponent<TooltipView>();
                view.text = &engine::ui::CreateLabel(root, "Text", "", 20, {BOX_WIDTH - 2 * PADDING, 28});
                view.text->color = look.amber;
                view.text->fontStyle = engine::FontStyle::Bold;
                view.text->raycastTarget = false;
                view.desc = &engine::ui::CreateLabel(root, "Desc", "", 17, {BOX_WIDTH - 2 * PADDING, 60});
                view.desc->color = look.text;
                view.desc->raycastTarget = false;
            }};
}

void AddTooltipController(engine::Scene& scene, const Palette& look) {
    GameObject& object = scene.CreateObject("UIController");
    object.SetTag(UI_CONTROLLER_TAG);
    // Awake reads this template, so it has to be assigned before the creation step runs.
    object.AddComponent<TooltipController>().tooltipViewPrefab = TooltipViewTemplate(look);
}

}  // namespace Kelvane
