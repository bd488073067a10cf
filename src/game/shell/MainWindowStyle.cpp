/*
 * Builds a window's frame with its buttons, labels and cards, and keeps the parts that must reflow
 * in step with the space they get. The Make functions create objects once and hand back references
 * for the caller to fill. The layout components then work afresh each frame from the current
 * rectangle sizes and text measures, so a change of text, window or interface size needs no notice
 * to them. For scrolled bodies, FillView sets the content's height and WindowScroll moves the
 * content within the range that height leaves.
 */
#include "game/shell/MainWindowStyle.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "game/shell/FocusNavigator.h"
#include "game/ui/DialogueView.h"
#include "game/ui/WindowAnimations.h"

namespace Kelvane::mainstyle {

using engine::GameObject;
using engine::Label;
using engine::UiColor;
using engine::UiImage;
namespace ui = engine::ui;

namespace {

// The right inset clears the close button: its margin of 20 and width of 64 take 84 of the 96
// units, leaving 12 between it and the title.
constexpr float TITLE_LEFT = 28, TITLE_RIGHT = 96, TITLE_TOP = 12, TITLE_GAP = 4, TITLE_BOTTOM = 10;
constexpr float CAPTION_MARGINS = 24;  // MakeButton's caption insets, and a little air
// CLOSE_BOTTOM comes to 14 + 64 + 4 = 82 units below the bar's top; text starting there or lower
// can pass under the button.
constexpr float CLOSE_SIZE = 64, CLOSE_RIGHT = 20, CLOSE_TOP = 14, CLOSE_BOTTOM = CLOSE_TOP + CLOSE_SIZE + 4;

// Anchors `rect` across its parent's top, `top` units down, `height` tall, inset at the sides.
void PlaceAcrossTop(engine::RectTransform& rect, float top, float height, float left, float right) {
    // Both anchors lie on the parent's top edge and y grows upwards, so distances down become
    // negative offsets: top 12 and height 44 put the lower edge at -56 and the upper one at -12.
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.SetOffsetMin({left, -(top + height)});
    rect.SetOffsetMax({-right, -top});
}

}  // namespace

WindowParts MakeWindow(GameObject& root, const std::string& prefix) {
    WindowParts parts;
    parts.root = &root;
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::CanvasGroup>();
    root.AddComponent<engine::Animator>().SetController(WindowController(prefix));
    engine::RectTransform& frame = ui::CreateRect(root, "Frame");
    frame.Stretch();
    GameObject& inside = frame.gameObject();
    // Made before the bar and the body, so that it is drawn behind them.
    ui::CreateImage(inside, "Backdrop", Look().page).rectTransform().Stretch();

    engine::RectTransform& bar = ui::CreateRect(inside, "TitleBar");
    // This height and the labels' 600 by 48 boxes are starting values only; Arrange replaces them
    // below.
    bar.TopRow(TITLE_HEIGHT);
    parts.title = &MakeLabel(bar.gameObject(), "Title", "", 34, {600, 48}, Look().amber);
    parts.title->fontStyle = engine::FontStyle::Bold;
    parts.title->font = engine::fonts::FANCY;
    parts.title->lineSpacing = 1.0f;
    parts.subTitle = &MakeLabel(bar.gameObject(), "SubTitle", "", 17, {600, 48}, Look().muted);
    parts.subTitle->lineSpacing = 1.05f;

    engine::Button& close = MakeIconButton(bar.gameObject(), "CloseButton", "art/ui/close.png", {CLOSE_SIZE, CLOSE_SIZE});
    close.rectTransform().Place({1, 1}, {CLOSE_SIZE, CLOSE_SIZE}, {-CLOSE_RIGHT, -CLOSE_TOP}, {1, 1});
    parts.close = &close;

    engine::RectTransform& body = ui::CreateRect(inside, "Body");
    body.Stretch({0, 0, TITLE_HEIGHT, 0});
    // The layout sits on the frame, above both parts it moves. Its pointers must be set before
    // Arrange, which returns at once without a bar, body or title; calling it here places the body
    // before the first frame.
    auto& titleBar = inside.AddComponent<TitleBarLayout>();
    titleBar.bar = &bar;
    titleBar.body = &body;
    titleBar.title = parts.title;
    titleBar.subTitle = parts.subTitle;
    titleBar.minHeight = COMPACT_TITLE_HEIGHT;
    titleBar.Arrange();
    parts.body = &body;
    return parts;
}

void BindClose(engine::Button& close, DialogueView& window) {
    DialogueView* target = &window;
    // No subscription is kept, so the binding cannot be undone from here. The handler holds a
    // plain pointer: the window must still exist whenever the button can be clicked.
    close.onClick.Subscribe([target] { target->OnCloseButtonClick(); }).Release();
}

engine::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& caption,
                           engine::Vector2 size, float fontSize) {
    engine::Button& button = ui::CreateButton(parent, name, caption, size, UiColor::White());
    // The cast is unchecked: it relies on ui::CreateButton giving the button a UiImage as its
    // target graphic.
    auto* frame = static_cast<UiImage*>(button.targetGraphic.get());
    frame->sprite = Look().buttonSprite;
    frame->type = engine::ImageType::Sliced;
    // In a sliced picture the 16-wide borders keep their size while the middle stretches, so one
    // picture serves buttons of different sizes.
    frame->border = {16, 16, 16, 16};
    StyleLocked(button, Look());
    if (Label* label = button.gameObject().GetComponentInChildren<Label>()) {
        label->fontSize = fontSize;
        label->color = Look().text;
        label->upperCase = true;
        label->alignment = engine::TextAlign::Center;
        label->verticalAlignment = engine::TextVAlign::Middle;
        // The sides take 10 + 10 = 20 units, 4 less than CAPTION_MARGINS. ButtonFooter measures
        // captions with that constant, so widening these insets means raising it too.
        label->rectTransform().Stretch({10, 10, 4, 4});  // within CAPTION_MARGINS
    }
    return button;
}

engine::Button& MakeFramedButton(GameObject& parent, const char* name, engine::Vector2 size, float fontSize) {
    engine::Button& button = ui::CreateButton(parent, name, "", size, UiColor::White());
    auto* frame = button.gameObject().GetComponent<UiImage>();
    frame->sprite = Look().buttonSprite;
    frame->type = engine::ImageType::Sliced;
    frame->border = {16, 16, 16, 16};
    StyleLocked(button, Look());
    if (Label* label = button.gameObject().GetComponentInChildren<Label>(true)) {
        label->fontSize = fontSize;
        label->upperCase = true;
        label->color = Look().text;
        label->font = engine::fonts::SANS;
    }
    return button;
}

engine::Button& MakeIconButton(GameObject& parent, const std::string& name, const std::string& sprite,
                               engine::Vector2 size) {
    UiImage& image = ui::CreateImage(parent, name, UiColor::White(), size);
    image.sprite = sprite;
    // The picture keeps its proportions inside `size`; a box of another shape leaves bare space
    // instead of distorting it.
    image.preserveAspect = true;
    auto& button = image.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &image;
    return button;
}

Label& MakeLabel(GameObject& parent, const std::string& name, const std::string& text, float size,
                 engine::Vector2 box, UiColor color) {
    Label& label = ui::CreateLabel(parent, name, text, size, box);
    label.color = color;
    label.font = engine::fonts::SANS;
    return label;
}

UiImage& MakeCard(GameObject& parent, const std::string& name, engine::Vector2 size) {
    UiImage& card = ui::CreateImage(parent, name, UiColor::White(), size);
    card.sprite = Look().panelSprite;
    card.type = engine::ImageType::Sliced;
    card.border = {32, 32, 32, 32};
    return card;
}

// --- Reflowing parts --------------------------------------------------------------------------


void TitleBarLayout::Arrange() {
    if (!bar || !body || !title) return;
    // A bar narrower than the two insets (124 units) would give a negative width to wrap at, so it
    // is held at 1.
    const float width = std::max(1.0f, bar->size().x - TITLE_LEFT - TITLE_RIGHT);
    // An empty title still keeps one line's room, so the bar does not jump when it fills.
    const float titleHeight = std::max(title->fontSize * 1.3f, title->PreferredHeight(width));
    // A subtitle that starts below the close button may use the whole width.
    const float subTop = TITLE_TOP + titleHeight + TITLE_GAP;
    // A one-line title at size 34 is at least 44.2 tall, so the subtitle starts at 60.2, beside
    // the button, and keeps the wide inset. A title 88 tall puts it at 104, past 82, and the inset
    // drops to 28.
    const float subRight = subTop >= CLOSE_BOTTOM ? TITLE_LEFT : TITLE_RIGHT;
    const float subWidth = std::max(1.0f, bar->size().x - TITLE_LEFT - subRight);
    const bool hasSub = subTitle && !subTitle->text.empty();
    const float subHeight = hasSub ? subTitle->PreferredHeight(subWidth) : 0;
    // Without a subtitle the gap counted in subTop is taken back: 60.2 + 10 - 4 = 66.2, which a
    // minimum of 92 overrides. With a subtitle 40 tall the sum is 110.2 and the bar grows.
    height_ = std::max(minHeight, subTop + (hasSub ? subHeight : 0) + TITLE_BOTTOM - (hasSub ? 0 : TITLE_GAP));
    PlaceAcrossTop(title->rectTransform(), TITLE_TOP, titleHeight, TITLE_LEFT, TITLE_RIGHT);
    if (subTitle) PlaceAcrossTop(subTitle->rectTransform(), subTop, subHeight, TITLE_LEFT, subRight);
    bar->TopRow(height_);
    body->Stretch({0, 0, height_, 0});
}

engine::ScrollRect& MakeScrollBody(GameObject& parent, const std::string& name, engine::Padding insets, float spacing,
                                   bool fillView) {
    engine::ScrollRect& scroll = ui::CreateScrollArea(parent, name, {600, 600}, UiColor::Clear());
    // Replaces the 600 by 600 size given at creation.
    scroll.GetComponent<engine::RectTransform>()->Stretch(insets);
    scroll.horizontal = false;
    if (auto* image = scroll.GetComponent<UiImage>()) image->raycastTarget = true;  // drags on the gaps scroll too
    if (auto* group = scroll.content->gameObject().GetComponent<engine::VerticalLayoutGroup>()) {
        group->padding = {0, 0, 0, 0};
        group->spacing = spacing;
    }
    if (fillView) {
        GameObject& content = scroll.content->gameObject();
        // FillView writes its result into this LayoutElement and does nothing without one.
        content.AddComponent<engine::LayoutElement>();
        content.AddComponent<FillView>().scroll = &scroll;
    }
    return scroll;
}

void FillView::Update() {
    auto* element = GetComponent<engine::LayoutElement>();
    auto* rect = GetComponent<engine::RectTransform>();
    if (!element || !rect || !scroll) return;
    element->preferredHeight = -1;  // what the children ask for, without the last answer
    const float wanted = engine::PreferredHeightOf(gameObject(), rect->size().x);
    // Children wanting 300 in a view of 500 give 500, and children wanting 800 give 800. Had the
    // old value not been cleared first, 800 would be measured again and the content could not
    // shrink.
    element->preferredHeight = std::max(wanted, scroll->viewportHeight());
}

void WindowScroll::Update() {
    auto* navigator = GetComponent<FocusNavigator>();
    const engine::Input& input = world().input();
    // Runs before the early return, so the pad's state is followed even while the navigator does
    // not have the keys.
    pad_.Update(input);
    if (!scroll || !navigator || !navigator->active()) return;
    // A page is less than the whole view, so some of the old text stays in sight: a view of 500
    // moves by 400.
    const float page = 0.8f * scroll->viewportHeight();
    if (input.GetKeyDown(engine::Key::PageDown)) ScrollBy(*scroll, page);
    if (input.GetKeyDown(engine::Key::PageUp)) ScrollBy(*scroll, -page);
    constexpr float STICK_DEAD_ZONE = 0.25f, FULL_TILT_UNITS_PER_SECOND = 1400, ARROW_STEP = 90;
    const float stick = input.GetPadAxis(engine::PadAxis::RightY);
    // Small tilts are ignored so that a resting stick does not creep. Beyond that, speed follows
    // the tilt (half tilt is 700 units a second), and the frame time makes it the same at
    // different frame rates.
    if (std::fabs(stick) > STICK_DEAD_ZONE)
        ScrollBy(*scroll, stick * FULL_TILT_UNITS_PER_SECOND * static_cast<float>(world().time().deltaTime()));
    if (!arrowsScroll) return;
    if (input.GetKeyDown(engine::Key::Down) || pad_.Pressed(engine::PadButton::DpadDown)) ScrollBy(*scroll, ARROW_STEP);
    if (input.GetKeyDown(engine::Key::Up) || pad_.Pressed(engine::PadButton::DpadUp)) ScrollBy(*scroll, -ARROW_STEP);
}

void WindowScroll::ScrollBy(engine::ScrollRect& area, float units) {
    if (!area.content) return;
    // Content of 900 in a view of 600 has a range of 300, so a step of 90 from 280 stops at 300.
    // Content shorter than the view has range 0 and stays at the top.
    const float range = std::max(0.0f, area.contentHeight() - area.viewportHeight());
    // Ends any glide still under way, which would otherwise carry on from the new position.
    area.StopMovement();
    area.content->anchoredPosition.y = std::clamp(area.content->anchoredPosition.y + units, 0.0f, range);
}

void ButtonFooter::Arrange() {
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    std::vector<engine::Button*> shown;
    // Tests each button's own flag, so hiding the whole window does not empty the row.
    for (engine::Button* b : buttons)
        if (b && b->gameObject().activeSelf()) shown.push_back(b);
    const float width = own->size().x;
    const auto count = static_cast<float>(shown.size());
    // Gaps stand between the buttons and at both ends: three buttons in 600 units with gap 16 get
    // (600 - 64) / 3, about 178.7 each. The lower limit of 1 avoids dividing by zero when none is
    // shown.
    float buttonWidth = std::min(buttonSize.x, (width - gap * (count + 1)) / std::max(1.0f, count));
    float widest = 0;  // the widest caption with its button's margins
    for (engine::Button* b : shown)
        if (Label* caption = b->gameObject().GetComponentInChildren<Label>(true))
            widest = std::max(widest, caption->PreferredWidth() + CAPTION_MARGINS);
    // Judged against the side-by-side width, before stacking widens the buttons, so the answer
    // does not flip from frame to frame. A caption of 170 needs 194, more than 178.7, and stacks
    // the row.
    stacked_ = widest > buttonWidth;
    if (stacked_) buttonWidth = std::min(width - 2 * gap, std::max(buttonSize.x, widest));
    const float rows = shown.empty() ? 0 : stacked_ ? count : 1;
    // Three stacked buttons of 72 need 3 * 72 + 4 * 16 = 280 units; one row needs 104.
    height_ = rows > 0 ? rows * buttonSize.y + (rows + 1) * gap : 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto index = static_cast<float>(i);
        // Positions count up from the bottom centre. Stacked, the first button is highest (192,
        // 104, 16 in that example); in a row, the offsets are centred on 0.
        const engine::Vector2 place =
            stacked_ ? engine::Vector2{0, gap + (rows - 1 - index) * (buttonSize.y + gap)}
                     : engine::Vector2{(index - (count - 1) / 2) * (buttonWidth + gap), gap};
        shown[i]->rectTransform().Place({0.5f, 0}, {buttonWidth, buttonSize.y}, place, {0.5f, 0});
    }
    // With no button shown the height is 0, so the part above takes the whole space back. Its left
    // inset is kept.
    if (above) {
        const engine::Vector2 min = above->offsetMin();
        above->SetOffsetMin({min.x, height_});
    }
}

void SplitLayout::Arrange() {
    auto* own = GetComponent<engine::RectTransform>();
    if (!own || !first || !second) return;
    const engine::Vector2 size = own->size();
    // A square area counts as tall.
    wide_ = size.x > size.y;
    // Each part gives up half the gap at the shared edge. At 1000 wide and a share of 0.58, the
    // first spans 16 to 572 and the second 588 to 984.
    const float half = gap / 2;
    if (wide_) {
        first->anchorMin = {0, 0};
        first->anchorMax = {wideShare, 1};
        second->anchorMin = {wideShare, 0};
        second->anchorMax = {1, 1};
        first->SetOffsetMin({gap, gap});
        first->SetOffsetMax({-half, -gap});
        second->SetOffsetMin({half, gap});
        second->SetOffsetMax({-gap, -gap});
    } else {
        // Anchors count from the bottom, so the upper part starts at 1 - tallShare: with 0.55 it
        // covers 0.45 to 1.
        first->anchorMin = {0, 1 - tallShare};
        first->anchorMax = {1, 1};
        second->anchorMin = {0, 0};
        second->anchorMax = {1, 1 - tallShare};
        first->SetOffsetMin({gap, half});
        first->SetOffsetMax({-gap, -gap});
        second->SetOffsetMin({gap, gap});
        second->SetOffsetMax({-gap, -half});
    }
}

}  // namespace Kelvane::mainstyle
