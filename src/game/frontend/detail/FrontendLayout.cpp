/*
 * Places the pieces of the language, loader, extras and intro screens by the layout units their
 * canvas offers. Each Arrange asks CanvasRoom for that space, measures wrapping text at the width
 * it is about to get, and sets later offsets from the heights found so far. Offsets from a top
 * anchor are negative because y grows upwards. Sizes are worked out afresh on each pass rather
 * than adjusted from the last one, so repeating a pass does not make them drift.
 */
#include "game/frontend/detail/FrontendLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"
#include "game/frontend/IntroView.h"

namespace Kelvane::frontend {

namespace {

constexpr float MARGIN = 24;  // kept free at the canvas's edges
constexpr float TITLE_SIZE = 38;  // the extras title's made size

engine::Label* LabelOf(engine::RectTransform* rect) {
    return rect ? rect->gameObject().GetComponentInChildren<engine::Label>(true) : nullptr;
}

}  // namespace

engine::Vector2 CanvasRoom(const engine::Component& onCanvas) {
    // The canvas and its scaler are looked up on the topmost ancestor only; without a canvas
    // there, the portrait reference size stands in.
    const engine::GameObject* root = &onCanvas.gameObject();
    while (root->parent()) root = root->parent();
    auto* canvas = root->GetComponent<engine::Canvas>();
    if (!canvas) return {720, 1280};
    const engine::Vector2 screen = canvas->screenSize();
    float scale = 1;
    if (auto* scaler = root->GetComponent<engine::CanvasScaler>()) scale = engine::ComputeScaleFactor(scaler->Def(), screen);
    if (scale <= 0) scale = 1;
    // A screen of 1080 by 1920 at scale 1.5 has room for 720 by 1280 units.
    return {screen.x / scale, screen.y / scale};
}

// --- Language --------------------------------------------------------------------------

void LanguageArrangement::Arrange() {
    // An empty list must stop here, since the count divides the sizes below.
    if (!prompt || choices.empty()) return;
    const engine::Vector2 room = CanvasRoom(*this);
    const float width = std::max(100.0f, room.x - 2 * MARGIN);
    const float promptWidth = std::min(680.0f, width);
    const float promptHeight = std::max(100.0f, prompt->PreferredHeight(promptWidth));
    const float top = std::clamp(room.y * 0.117f, MARGIN, 150.0f);
    prompt->rectTransform().Place({0.5f, 1}, {promptWidth, promptHeight}, {0, -top}, {0.5f, 1});
    // The buttons' region, under the prompt.
    const float regionTop = top + promptHeight + std::min(45.0f, room.y * 0.035f);
    const float region = std::max(60.0f, room.y - regionTop - MARGIN);
    const auto count = static_cast<float>(choices.size());
    const float columnGap = region >= 3 * 250 + 2 * 40 ? 40.0f : 20.0f;
    // With three choices and a prompt 100 high, a room of 720 by 1280 leaves a region of about
    // 961, so column buttons reach 250. A row there would be only about 211 wide, under the 300
    // needed. A room of 1280 by 720 gives column buttons of about 149 against a row of 397 by 250,
    // so the row wins.
    const float columnHeight = std::min(250.0f, (region - columnGap * (count - 1)) / count);
    const float rowWidth = std::min(520.0f, (width - 20 * (count - 1)) / count);
    const float rowHeight = std::min(250.0f, region);
    // A row only when it gives the logos more room than the column and the captions fit.
    inRow_ = rowWidth >= 300 && rowHeight > columnHeight + 1;
    const engine::Vector2 size = inRow_ ? engine::Vector2{rowWidth, rowHeight} : engine::Vector2{std::min(520.0f, width), columnHeight};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const Choice& choice = choices[i];
        // A missing button still uses up its slot, so the others keep their places.
        if (!choice.button) continue;
        const float at = static_cast<float>(i);
        // Three choices in a row sit at -1, 0 and 1 steps from the centre, and the row is centred
        // in the region's height; the column starts at the region's top.
        const engine::Vector2 position =
            inRow_ ? engine::Vector2{(at - (count - 1) / 2) * (size.x + 20), -(regionTop + (region - size.y) / 2)}
                   : engine::Vector2{0, -(regionTop + at * (size.y + columnGap))};
        choice.button->Place({0.5f, 1}, size, position, {0.5f, 1});
        if (choice.caption) choice.caption->Place({0.5f, 0}, {size.x - 40, 44}, {0, 18}, {0.5f, 0});
        // The logo takes what the caption leaves; the caption keeps its size.
        const engine::Vector2 logo{size.x - 80, std::max(10.0f, size.y - 16 - 18 - 44 - 7)};
        if (choice.logo) choice.logo->Place({0.5f, 1}, logo, {0, -16}, {0.5f, 1});
    }
}

// --- Loader ----------------------------------------------------------------------------

void LoaderArrangement::Arrange() {
    const engine::Vector2 room = CanvasRoom(*this);
    const float width = std::max(100.0f, room.x - 2 * MARGIN);
    // The caption, bar and percentage stand together low on the screen, the logo above.
    const float bottom = std::min(240.0f, room.y * 0.19f);
    if (percent) percent->Place({0.5f, 0}, {200, 40}, {0, bottom});
    if (track) track->Place({0.5f, 0}, {std::min(520.0f, width), 28}, {0, bottom + 60});
    if (caption) caption->Place({0.5f, 0}, {std::min(520.0f, width), 44}, {0, bottom + 120});
    if (!logo) return;
    const float top = std::min(260.0f, room.y * 0.2f);
    // The 142 is the caption's offset of 120 plus half its height of 44; another 30 stays free
    // under the logo.
    const float logoRoom = room.y - top - (bottom + 142) - 30;
    const float logoWidth = std::min(600.0f, width);
    // The height follows the 600 by 225 shape until the free space is smaller, but never drops
    // below 40.
    const float logoHeight = std::max(40.0f, std::min({225.0f, logoWidth * 225.0f / 600.0f, logoRoom}));
    logo->Place({0.5f, 1}, {logoWidth, logoHeight}, {0, -top}, {0.5f, 1});
}

// --- Extras ----------------------------------------------------------------------------

void ExtrasArrangement::Arrange() {
    auto* panel = GetComponent<engine::RectTransform>();
    if (!panel) return;
    const engine::Vector2 room = CanvasRoom(*this);
    // MARGIN here is the class's own 20, not the 24 at the top of the file. A room of 720 by 1280
    // yields the full 660 by 1180. madeSize must be at least 200 by 300, or the clamp bounds would
    // cross.
    const engine::Vector2 size{std::clamp(room.x - 2 * MARGIN, 200.0f, madeSize.x),
                               std::clamp(room.y - 2 * MARGIN, 300.0f, madeSize.y)};
    panel->sizeDelta = size;
    const float inner = size.x - 60;
    // A short panel (a wide window at a large size) keeps its title, tabs and close button
    // closer together, so its pages show more rows.
    const bool tight = size.y < 700;
    const float titleTop = tight ? 16.0f : 30.0f, titleHeight = tight ? 50.0f : 56.0f;
    const float tabsTop = tight ? 72.0f : 104.0f, tabHeight = tight ? 56.0f : 64.0f;
    const float closeBottom = tight ? 14.0f : 26.0f, closeHeight = tight ? 60.0f : 68.0f;
    if (title) {
        title->Place({0.5f, 1}, {inner, titleHeight}, {0, -titleTop}, {0.5f, 1});
        // A one-word title wider than the panel is set a little smaller, not broken apart.
        if (engine::Label* label = LabelOf(title)) {
            // Restored before measuring: the size may still be reduced from the previous frame,
            // and measuring that would make the title alternate between two sizes.
            label->fontSize = TITLE_SIZE;
            const float wide = label->PreferredWidth();
            // A title 640 wide in 600 units goes from 38 to about 35.6; the floor is about 32.7.
            if (wide > inner) label->fontSize = std::max(TITLE_SIZE * 0.86f, TITLE_SIZE * inner / wide);
        }
    }
    // Side by side when both tabs keep their made width; else one above the other.
    stacked_ = inner < 2 * 280 + 20;
    // The full 660 panel leaves 600 inside, above the 580 needed for one line. Centres at -150 and
    // 150 then keep 20 units between the 280 wide tabs.
    for (int i = 0; i < 2; ++i) {
        if (!tabs[i]) continue;
        if (stacked_)
            tabs[i]->Place({0.5f, 1}, {inner, tabHeight}, {0, -tabsTop - (tabHeight + 8) * static_cast<float>(i)}, {0.5f, 1});
        else
            tabs[i]->Place({0.5f, 1}, {280, tabHeight}, {i == 0 ? -150.0f : 150.0f, -tabsTop}, {0.5f, 1});
    }
    const float tabsBottom = tabsTop + tabHeight + (stacked_ ? tabHeight + 8 : 0);
    const float pageTop = tight ? tabsBottom + 12 : tabsBottom + 22;
    const float pageBottom = closeBottom + closeHeight + (tight ? 12.0f : 16.0f);
    // Both pages get the same rectangle, which starts lower when the tabs are stacked.
    for (engine::RectTransform* page : pages)
        if (page) page->Stretch({30, 30, pageTop, pageBottom});
    if (close) close->Place({0.5f, 0}, {std::min(300.0f, inner), closeHeight}, {0, closeBottom}, {0.5f, 0});
}

void RowFitsLabel::Update() {
    auto* row = GetComponent<engine::LayoutElement>();
    if (!row || !label) return;
    const float width = label->rectTransform().size().x;
    // A label without a width yet cannot be measured for wrapping, so the row keeps its current
    // height until a later frame.
    if (width <= 0) return;
    row->preferredHeight = std::max(minHeight, label->PreferredHeight(width) + padding);
}

// --- Intro -----------------------------------------------------------------------------

void IntroArrangement::Arrange() {
    const engine::Vector2 room = CanvasRoom(*this);
    // A short canvas (a wide window at a large size) gives the text the bars' margins.
    const bool tight = room.y < 700;
    const float headerTop = tight ? 16.0f : 40.0f, headerGap = tight ? 8.0f : 20.0f;
    const float barBottom = tight ? 16.0f : 36.0f, barGap = tight ? 12.0f : 28.0f;
    // This is the text's top edge when there is no header; a taller header only pushes it down. On
    // a tall canvas a header 90 high moves it from 120 to 150.
    float top = tight ? headerTop + 60 + headerGap : 120.0f;
    if (header) {
        const float width = std::clamp(room.x - 96 - 30, 100.0f, 600.0f);
        const float height = std::max(60.0f, header->PreferredHeight(width));
        header->rectTransform().Place({0, 1}, {width, height}, {96, -headerTop}, {0, 1});
        top = std::max(top, headerTop + height + headerGap);
    }
    // Likewise the least bottom inset, with room for a skip button 66 high. It stands as it is
    // when no controller or button exists.
    float bottom = tight ? barBottom + 66 + barGap : 130.0f;
    IntroController* controller = IntroController::Instance.get();
    if (controller && controller->skipIntroBtn) {
        // Clear of the scroll-down arrow at the other end of the bar (30 + 64 units).
        auto& skip = controller->skipIntroBtn->rectTransform();
        const float width = std::clamp(room.x - 30 - 64 - 20 - 30, 120.0f, 330.0f);
        engine::Label* caption = LabelOf(&skip);
        // The caption is measured 20 units narrower than the button, and a longer one makes the
        // button taller, which raises the text area's lower edge too.
        const float height = std::max(66.0f, caption ? caption->PreferredHeight(width - 20) + 10 : 66.0f);
        skip.Place({1, 0}, {width, height}, {-30, barBottom}, {1, 0});
        bottom = std::max(bottom, barBottom + height + barGap);
    }
    if (scroll) scroll->Stretch({40, 30, top, bottom});
    // The plate shares the text's sides and bottom but begins 20 units above the header, so on a
    // tight canvas it reaches 4 units past the top edge.
    if (plate) plate->Stretch({40, 30, headerTop - 20, bottom});
    // The extra unit centres the 64 high arrow on a skip button of the minimum height of 66.
    if (scrollDown) scrollDown->Place({0, 0}, {64, 64}, {30, barBottom + 1}, {0, 0});
}

}  // namespace Kelvane::frontend
