// The side windows' shared frame and reflowing parts, laid out by the real canvas with the
// toolkit's font-less measure (half an em a letter, 1.2 em a line): the title bar grows
// to hold a title that wraps and the body follows it; the button row narrows and then
// stacks its buttons when a caption would no longer fit, and the scrolled part above ends
// over it.

#include <string>
#include <vector>

#include "ShellScene.h"
#include "game/shell/MainWindowStyle.h"

namespace Kelvane {
namespace {

using testing::ShellSceneTest;

// Builds windows and button rows in areas of a chosen width, lets the canvas lay them out for
// three steps, then checks the resulting rectangles against each other. Texts and buttons are set
// before those steps, because the layout reacts to them. The checks mostly compare edges and
// preferred text sizes instead of fixed coordinates, with half a unit of slack for rounding, so
// changes to fonts or margins need not break them. One parameterised test covers the title bar and
// another the button row.
class MainWindowStyleTest : public ShellSceneTest {
protected:
    // An area `width` x 700 layout units on the canvas, for a window or a row to fill.
    engine::GameObject& Area(float width) {
        engine::RectTransform& area = engine::ui::CreateRect(*world->Find("Canvas"), "Area");
        area.Place({0.5f, 0.5f}, {width, 700});
        return area.gameObject();
    }
    // The canvas's y grows upwards and a rectangle's y is its lower edge, so the top is y plus
    // height, and "below" means a smaller value.
    static float Top(const engine::RectTransform& rect) { return rect.canvasRect().y + rect.canvasRect().height; }
    static float Bottom(const engine::RectTransform& rect) { return rect.canvasRect().y; }
};

struct TitleRow {
    const char* name;
    float width;
    const char* title;
    const char* subTitle;
    bool grows;  // beyond the compact bar
};

class TitleBarTest : public MainWindowStyleTest, public ::testing::WithParamInterface<TitleRow> {};

TEST_P(TitleBarTest, TheBarHoldsItsTitleAndTheBodyStartsBelowIt) {
    const TitleRow row = GetParam();
    engine::GameObject& root = Area(row.width).CreateChild("Window");
    mainstyle::WindowParts parts = mainstyle::MakeWindow(root, "Test");
    parts.title->text = row.title;
    parts.subTitle->text = row.subTitle;
    Step(3);
    // The bar is reached as the title's parent, so this relies on the title being its direct
    // child.
    auto& bar = *parts.title->gameObject().parent()->GetComponent<engine::RectTransform>();
    const float height = bar.size().y;
    if (row.grows) EXPECT_GT(height, mainstyle::COMPACT_TITLE_HEIGHT);
    else EXPECT_FLOAT_EQ(height, mainstyle::COMPACT_TITLE_HEIGHT);
    engine::RectTransform& title = parts.title->rectTransform();
    // PreferredHeight is asked for the width the title really got, so it counts the wrapped lines;
    // a title cut off at the bottom would fail here.
    EXPECT_GE(title.size().y + 0.5f, parts.title->PreferredHeight(title.size().x)) << "every line of the title fits";
    EXPECT_LE(Top(*parts.body), Bottom(bar) + 0.5f) << "the body starts below the bar";
    EXPECT_GE(Bottom(title), Bottom(bar) - 0.5f) << "the title stays in the bar";
    // An empty subtitle has no place to check; only the row that sets one goes through these
    // lines.
    if (*row.subTitle) {
        engine::RectTransform& sub = parts.subTitle->rectTransform();
        EXPECT_LE(Top(sub), Bottom(title) + 0.5f) << "the subtitle is under the title";
        EXPECT_GE(sub.size().y + 0.5f, parts.subTitle->PreferredHeight(sub.size().x));
        EXPECT_GE(Bottom(sub), Bottom(bar) - 0.5f) << "the subtitle stays in the bar";
    }
}

// The long title has 33 characters with its spaces, about 16.5 em at half an em each. To stay on
// one line in 400 units it would need a font of about 24 or less, even without margins.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleBarTest,
    ::testing::Values(TitleRow{"short_in_a_wide_window", 900, "CHECKPOINTS", "", false},
                      TitleRow{"long_in_a_narrow_window", 400, "THE MYSTERIES OF DORIA AND BEYOND", "", true},
                      TitleRow{"long_with_a_subtitle", 400, "THE MYSTERIES OF DORIA AND BEYOND",
                               "Choose the next lead to follow. Every lead costs at least a day.", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FooterRow {
    const char* name;
    float width;
    std::vector<const char*> captions;  // an empty one stands for a hidden button
    bool stacked;
};

class ButtonFooterTest : public MainWindowStyleTest, public ::testing::WithParamInterface<FooterRow> {};

TEST_P(ButtonFooterTest, TheButtonsFitTheRowWithoutOverlapping) {
    const FooterRow row = GetParam();
    engine::GameObject& area = Area(row.width);
    engine::RectTransform& above = engine::ui::CreateRect(area, "Above");
    // Both parts start out filling the same area, so any later gap between their lower edges comes
    // from the footer raising the upper one.
    above.Stretch();
    engine::RectTransform& buttons = engine::ui::CreateRect(area, "Buttons");
    buttons.Stretch();
    auto& footer = buttons.gameObject().AddComponent<mainstyle::ButtonFooter>();
    footer.above = &above;
    std::vector<engine::Button*> shown;
    for (const char* caption : row.captions) {
        engine::Button& button = mainstyle::MakeButton(buttons.gameObject(), "Button", caption, footer.buttonSize);
        // A hidden button is still handed to the footer, which has to leave it out of both the row
        // count and the widths.
        button.gameObject().SetActive(*caption != '\0');
        if (*caption) shown.push_back(&button);
        footer.buttons.push_back(&button);
    }
    Step(3);
    EXPECT_EQ(footer.stacked(), row.stacked);
    // Side by side the shown buttons make one row, stacked they make one row each, and with none
    // shown there is no row at all.
    const float rows = shown.empty() ? 0 : row.stacked ? static_cast<float>(shown.size()) : 1;
    // There is a gap above, below and between the rows, hence one more gap than rows. With buttons
    // 60 high and a gap of 10, one row takes 80 and two stacked rows take 150. Without rows the
    // height is 0, with no leftover gap.
    EXPECT_FLOAT_EQ(footer.height(), rows > 0 ? rows * footer.buttonSize.y + (rows + 1) * footer.gap : 0);
    EXPECT_NEAR(Bottom(above) - Bottom(buttons), footer.height(), 0.5f) << "the part above ends over the buttons";
    const engine::UiRect& all = buttons.canvasRect();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const engine::UiRect& box = shown[i]->rectTransform().canvasRect();
        EXPECT_GE(box.x, all.x - 0.5f);
        EXPECT_LE(box.x + box.width, all.x + all.width + 0.5f) << row.captions[i] << " stays in the row";
        EXPECT_LE(box.y + box.height, Bottom(buttons) + footer.height() + 0.5f);
        auto* caption = shown[i]->gameObject().GetComponentInChildren<engine::Label>();
        // PreferredWidth is the width of the unwrapped caption, so this fails when a button was
        // narrowed too far and should have been stacked.
        EXPECT_LE(caption->PreferredWidth(), caption->rectTransform().size().x + 0.5f) << "\"" << caption->text << "\" fits on one line";
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const engine::UiRect& other = shown[j]->rectTransform().canvasRect();
            // Two boxes are apart when one lies wholly to the left, right, below or above the
            // other; one such direction is enough. Boxes that merely touch count as apart.
            const bool apart = box.x + box.width <= other.x + 0.5f || other.x + other.width <= box.x + 0.5f ||
                               box.y + box.height <= other.y + 0.5f || other.y + other.height <= box.y + 0.5f;
            EXPECT_TRUE(apart) << "buttons " << i << " and " << j << " overlap";
        }
    }
}

// "Return to the checkpoint" has 24 characters, about 12 em. Two buttons side by side in 400 units
// get less than 200 each, which would need a font under 17, so that row stacks.
INSTANTIATE_TEST_SUITE_P(
    Rows, ButtonFooterTest,
    ::testing::Values(FooterRow{"two_at_their_width", 600, {"Load", "Close"}, false},
                      FooterRow{"two_narrowed", 400, {"Load", "Close"}, false},
                      FooterRow{"a_long_caption_stacks", 400, {"Return to the checkpoint", "Close"}, true},
                      FooterRow{"one_hidden", 400, {"", "Close"}, false},
                      FooterRow{"none_shown", 400, {""}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kelvane
