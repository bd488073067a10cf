/*
 * Builds small widget trees under the fixture's canvas, advances frames with Step and checks the
 * resulting rectangles, scroll positions, events and alpha. The tests go through the components in
 * working order: groups, fitters and labels settle sizes during a step, so expected rectangles are
 * read after it. Scrolling is driven by simulated drags and wheel input as well as by direct
 * calls. Canvas coordinates have y pointing up, and the expected numbers fit a canvas of 1000 by
 * 1000 unless a test changes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestKit.h"

namespace engine::test {
namespace {

using Widgets = WidgetWorld;

// An absolute tolerance is used because canvas rectangles are computed through anchors and pivots
// and may carry small rounding errors; the label tells which rectangle failed.
void ExpectRect(const UiRect& got, const UiRect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

TEST_F(Widgets, ScalerSizesCanvasForThePortraitLayout) {
    auto* scaler = root().GetComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // With the match value at 1 the height alone decides the scale: 720 / 1920 = 0.375. The canvas
    // keeps its reference height of 1920 and becomes about 3413 wide.
    scaler->matchWidthOrHeight = 1;
    canvas->fallbackScreenSize = {1280, 720};
    Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.375f);
    EXPECT_NEAR(canvas->size().x, 1280 / 0.375f, 1e-2);
    EXPECT_NEAR(canvas->size().y, 1920, 1e-2);
    // Window y counts down from the top and canvas y counts up from the bottom, so window y = 0
    // maps to the full canvas height.
    Vector2 p = canvas->ScreenToCanvas({640, 0});
    EXPECT_NEAR(p.y, 1920, 1e-2) << "the top of the window is the top of the canvas";
}

TEST_F(Widgets, VerticalGroupAndFitterStackChildren) {
    RectTransform& panel = ui::CreateRect(root(), "Panel", {600, 0});
    // The pivot sits on the top edge, so the height added by the fitter extends downwards and the
    // top stays at 900.
    panel.Place({0.5f, 1}, {600, 0}, {0, -100}, {0.5f, 1});  // hangs 100 below the top
    auto& group = panel.gameObject().AddComponent<VerticalLayoutGroup>();
    group.padding = {10, 10, 20, 30};
    group.spacing = 5;
    panel.gameObject().AddComponent<ContentSizeFitter>();
    std::vector<RectTransform*> rows;
    for (float h : {40.f, 60.f}) {
        RectTransform& row = ui::CreateRect(panel.gameObject(), "Row", {10, 10});
        // The preferred height replaces the 10 units the row was created with; the width comes
        // from the panel, 600 less 10 on each side.
        row.gameObject().AddComponent<LayoutElement>().preferredHeight = h;
        rows.push_back(&row);
    }
    // Neither this child nor the inactive one below may add height or spacing; otherwise the panel
    // would be taller than 155.
    RectTransform& ignored = ui::CreateRect(panel.gameObject(), "Free", {50, 50});
    ignored.gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    RectTransform& hidden = ui::CreateRect(panel.gameObject(), "Hidden", {50, 50});
    hidden.gameObject().SetActive(false);
    Step();
    // Panel: x 200..800, top at 900, height 20 + 40 + 5 + 60 + 30 = 155.
    ExpectRect(panel.canvasRect(), {200, 745, 600, 155}, "panel");
    ExpectRect(rows[0]->canvasRect(), {210, 840, 580, 40}, "row 0");
    // Row 0 ends at 840; less 5 for spacing and 60 for its own height, row 1 starts at 775,
    // leaving the bottom padding of 30 above 745.
    ExpectRect(rows[1]->canvasRect(), {210, 775, 580, 60}, "row 1");
    EXPECT_EQ(ignored.sizeDelta, (Vector2{50, 50}));
}

TEST_F(Widgets, LabelPreferredHeightDrivesLayoutAndIsCached) {
    RectTransform& panel = ui::CreateRect(root(), "Panel", {300, 0});
    panel.gameObject().AddComponent<VerticalLayoutGroup>();
    panel.gameObject().AddComponent<ContentSizeFitter>();
    // No font service: 0.5 x size per character, 1.2 x size per line.
    Label& label = ui::CreateLabel(panel.gameObject(), "L", "aaaa bbbb cccc dddd", 20);
    Step();
    // 10 units per character: all 19 (190) fit in 300, one line of 24.
    EXPECT_NEAR(label.rectTransform().size().y, 24, 1e-3);
    // The count is remembered after the first layout, so the five idle frames can be shown to add
    // nothing.
    int layouts = label.layoutCount();
    Step(5);
    EXPECT_EQ(label.layoutCount(), layouts) << "unchanged text is not laid out again";
    label.SetText(std::string(40, 'x') + " " + std::string(20, 'y'));
    Step();
    EXPECT_GT(label.layoutCount(), layouts);
    // 30 x's fill a line, the other 10 start the next, the y-word (200) needs a third.
    EXPECT_NEAR(label.rectTransform().size().y, 24 * 3, 1e-3);
}

TEST_F(Widgets, NestedGroupsReportTheirLabelsHeightInOneFrame) {
    ScrollRect& area = ui::CreateScrollArea(root(), "Page", {400, 300});  // padding 16, spacing 8
    std::vector<Label*> labels;
    for (int lines : {1, 3}) {
        RectTransform& line = ui::CreateRect(area.content->gameObject(), "Line", {10, 10});
        // Each label sits in its own group inside the page's group, so its height has to pass up
        // two levels before the page is sized.
        line.gameObject().AddComponent<CanvasGroup>();
        line.gameObject().AddComponent<VerticalLayoutGroup>();
        // No fonts: 10 units per character at size 20, 24 per line; a 35-letter word fills
        // most of the 368-wide line, so each word takes a line of its own.
        std::string words;
        for (int i = 0; i < lines; ++i) {
            if (i) words += ' ';
            words.append(35, 'x');
        }
        labels.push_back(&ui::CreateLabel(line.gameObject(), "Text", words, 20));
    }
    // A single step on purpose: a height that arrived a frame late would fail the checks below.
    Step();
    EXPECT_FLOAT_EQ(labels[0]->rectTransform().size().y, 24);
    EXPECT_FLOAT_EQ(labels[1]->rectTransform().size().y, 72);
    // Top padding, the one-line label, spacing, the three-line label and bottom padding add up to
    // 136.
    EXPECT_FLOAT_EQ(area.content->size().y, 16 + 24 + 8 + 72 + 16);
    EXPECT_FLOAT_EQ(labels[1]->rectTransform().canvasRect().YMax(),
                    area.content->canvasRect().YMax() - 16 - 24 - 8);
}

TEST_F(Widgets, RowOfButtonsInsideAColumn) {
    RectTransform& column = ui::CreateRect(root(), "Column", {500, 0});
    column.gameObject().AddComponent<VerticalLayoutGroup>();
    column.gameObject().AddComponent<ContentSizeFitter>();
    RectTransform& row = ui::CreateRect(column.gameObject(), "Row", {10, 10});
    auto& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    group.spacing = 10;
    // Just the width flag is set here; the stretched height checked at the end comes from the
    // group's own default.
    group.childForceExpandWidth = true;
    std::vector<Button*> buttons;
    for (float h : {40.f, 60.f}) {
        Button& b = ui::CreateButton(row.gameObject(), "B", "B", {10, 10});
        auto& element = b.gameObject().AddComponent<LayoutElement>();
        // These preferred sizes take the place of the 10 x 10 the button was created with.
        element.preferredWidth = 100;
        element.preferredHeight = h;
        buttons.push_back(&b);
    }
    Step();
    EXPECT_FLOAT_EQ(row.size().y, 60) << "the row is as tall as its tallest child";
    EXPECT_FLOAT_EQ(column.size().y, 60);
    // 500 wide: (500 - 10 - 200) / 2 extra each.
    EXPECT_FLOAT_EQ(buttons[0]->rectTransform().size().x, 245);
    // The first button is 100 + 145 = 245 wide, and the spacing of 10 puts the second at 255.
    EXPECT_FLOAT_EQ(buttons[1]->rectTransform().canvasRect().x, row.canvasRect().x + 255);
    EXPECT_FLOAT_EQ(buttons[0]->rectTransform().size().y, 60) << "force-expanded height";
}

TEST_F(Widgets, ScrollAreaFlingCoastsAndStaysInBounds) {
    ScrollRect& area = ui::CreateScrollArea(root(), "Area", {400, 400});
    for (int i = 0; i < 20; ++i) {
        RectTransform& row = ui::CreateRect(area.content->gameObject(), "Row", {10, 10});
        row.gameObject().AddComponent<LayoutElement>().preferredHeight = 92;
    }
    Step(2);
    // 16 + 20 x 92 + 19 x 8 + 16 = 2024 high in a 400 high viewport.
    EXPECT_NEAR(area.contentHeight(), 2024, 1e-3);
    EXPECT_FLOAT_EQ(area.verticalNormalizedPosition(), 1);
    // The pointer moves 50 units per frame. The first step only begins a drag, so three steps make
    // 150, and a larger value already includes some coasting.
    Drag({500, 400}, {500, 600}, 4);  // upward fling over 4 frames
    float released = area.content->anchoredPosition.y;
    EXPECT_GT(released, 150);
    Step();
    EXPECT_GT(area.content->anchoredPosition.y, released) << "inertia";
    Step(600);
    EXPECT_EQ(area.velocity().y, 0);
    float rest = area.content->anchoredPosition.y;
    EXPECT_GT(rest, released);
    // The furthest resting position is content height less viewport height, 2024 - 400 = 1624.
    EXPECT_LE(rest, 2024 - 400 + 1e-3);

    // A hard fling far past the bottom springs back to the end.
    for (int i = 0; i < 6; ++i) Drag({500, 320}, {500, 680}, 2);
    // Leaves five seconds at 60 frames per second for the spring to settle; the normalized
    // position is then 0, the bottom.
    Step(300);
    EXPECT_NEAR(area.content->anchoredPosition.y, 1624, 1e-2);
    EXPECT_NEAR(area.verticalNormalizedPosition(), 0, 1e-4);

    // The wheel scrolls up (towards the top) by its sensitivity.
    area.scrollSensitivity = 32;
    // The pointer is placed at the centre of the area first, so that the wheel input has this area
    // under it.
    world->input().MoveMouse(Screen({500, 500}));
    world->input().ScrollWheel({0, 2});
    Step();
    EXPECT_NEAR(area.content->anchoredPosition.y, 1624 - 64, 1e-2);
}

TEST_F(Widgets, ScrollAreaReportsNormalizedPositionChanges) {
    ScrollRect& area = ui::CreateScrollArea(root(), "Area", {400, 400});
    RectTransform& tall = ui::CreateRect(area.content->gameObject(), "Tall", {10, 10});
    tall.gameObject().AddComponent<LayoutElement>().preferredHeight = 768;  // content 800
    std::vector<float> reported;
    // The list is declared before the subscription and so is destroyed after it, which keeps the
    // captured reference valid.
    auto sub = area.onValueChanged.Subscribe([&](Vector2 v) { reported.push_back(v.y); });
    Step(2);
    area.SetVerticalNormalizedPosition(0.5f);
    // The content moves as soon as the setter is called: half of the spare 800 - 400 is 200.
    EXPECT_FLOAT_EQ(area.content->anchoredPosition.y, 200);
    Step();
    ASSERT_FALSE(reported.empty());
    // The two earlier steps may have reported positions as well, so just the latest value is
    // compared.
    EXPECT_FLOAT_EQ(reported.back(), 0.5f);
}

TEST_F(Widgets, TwoAxisAreaPansAndZoomsLikeAMap) {
    UiImage& view = ui::CreateImage(root(), "Map view", UiColor::Black(), {400, 400});
    view.gameObject().AddComponent<RectMask>();
    RectTransform& map = ui::CreateRect(view.gameObject(), "Map", {1000, 800});
    // Anchor and pivot are both top-left, so panning right makes x negative and panning down makes
    // y positive.
    map.Place({0, 1}, {1000, 800}, {}, {0, 1});  // top-left anchored picture
    auto& area = view.gameObject().AddComponent<ScrollRect>();
    area.content = &map;
    area.horizontal = true;
    area.movementType = ScrollMovement::Clamped;
    Step();
    area.SetNormalizedPosition({0.2f, 0.55f});
    EXPECT_FLOAT_EQ(map.anchoredPosition.x, -120);  // 0.2 of the 600 spare width
    EXPECT_FLOAT_EQ(map.anchoredPosition.y, 180);   // 0.45 of the 400 spare height down
    Step();
    EXPECT_NEAR(area.normalizedPosition().x, 0.2f, 1e-5);
    EXPECT_NEAR(area.normalizedPosition().y, 0.55f, 1e-5);

    // Dragging left and down shows more of the right and of the top.
    area.inertia = false;
    Drag({600, 500}, {500, 400}, 4);
    // The first 25 x 25 step only begins the drag; the other three move the map.
    EXPECT_FLOAT_EQ(map.anchoredPosition.x, -120 - 75);
    EXPECT_FLOAT_EQ(map.anchoredPosition.y, 180 - 75);

    // Zoomed to half size the map is 500 x 400: 100 to pan sideways, nothing vertically.
    map.localScale = {0.5f, 0.5f};
    Step(2);
    EXPECT_EQ(area.contentSize(), (Vector2{500, 400}));
    // The map stood at -195, beyond the new range, so it has to be pulled back to -100; the small
    // margin allows for rounding.
    EXPECT_GE(map.anchoredPosition.x, -100.001f);
    EXPECT_FLOAT_EQ(map.anchoredPosition.y, 0);
}

TEST_F(Widgets, TypewriterRevealsAndSkips) {
    Label& label = ui::CreateLabel(root(), "Line", "", 20);
    auto& typewriter = label.gameObject().AddComponent<Typewriter>();
    int completed = 0;
    auto sub = typewriter.onPrintCompleted.Subscribe([&] { ++completed; });
    typewriter.pace.secondsPerChar = kDt;  // one character a frame
    // The label receives the full markup at once, and the reveal is carried by its limit on
    // visible characters, which counts plain characters without tags.
    typewriter.Type("<b>Hi</b>, all");  // plain "Hi, all": 7 characters
    EXPECT_EQ(label.maxVisibleCharacters, 0);
    EXPECT_EQ(label.text, "<b>Hi</b>, all");
    Step();
    // As in the model, the first character is due at time 0 and the second after one frame, so one
    // step shows both.
    EXPECT_EQ(label.maxVisibleCharacters, 2);
    Step();
    EXPECT_EQ(label.maxVisibleCharacters, 3) << "the comma holds the next character";
    EXPECT_TRUE(typewriter.IsSkippable());
    Step(20);
    EXPECT_EQ(completed, 1);
    // -1 lifts the limit, so a finished line is shown whole.
    EXPECT_EQ(label.maxVisibleCharacters, -1);
    EXPECT_FALSE(typewriter.IsSkippable());

    typewriter.Type("second line");
    Step();
    typewriter.Skip();
    EXPECT_EQ(completed, 2) << "skip raises completion before returning";
    EXPECT_EQ(label.maxVisibleCharacters, -1);
    // Further frames must not raise completion a second time for a skipped line.
    Step(30);
    EXPECT_EQ(completed, 2);
    typewriter.Skip();
    EXPECT_EQ(completed, 3) << "skip on a finished line raises again";
}

TEST_F(Widgets, CanvasGroupAlphaMultipliesDown) {
    RectTransform& outer = ui::CreateRect(root(), "Outer");
    outer.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    RectTransform& inner = ui::CreateRect(outer.gameObject(), "Inner");
    auto& innerGroup = inner.gameObject().AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    RectTransform& leaf = ui::CreateRect(inner.gameObject(), "Leaf");
    // Both groups apply: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(EffectiveAlpha(leaf.gameObject()), 0.25f);
    innerGroup.ignoreParentGroups = true;
    // Now the inner group's own 0.5 counts and the outer one is cut off.
    EXPECT_FLOAT_EQ(EffectiveAlpha(leaf.gameObject()), 0.5f);
    innerGroup.SetEnabled(false);
    // The same number from the other group: a disabled group loses both its alpha and its cut-off,
    // so the outer 0.5 applies again. If the cut-off still worked, the result would be 1.
    EXPECT_FLOAT_EQ(EffectiveAlpha(leaf.gameObject()), 0.5f);
}

TEST_F(Widgets, RotatedRectHitTestFollowsRotation) {
    RectTransform& bar = ui::CreateRect(root(), "Bar", {400, 40});
    bar.rotation = 90;  // now a tall thin bar through the centre
    Step();
    // Turned about its centre at (500, 500), the bar covers x 480..520 and y 300..700. Without the
    // rotation both answers would be the other way round.
    EXPECT_TRUE(bar.ContainsCanvasPoint({500, 650}));
    EXPECT_FALSE(bar.ContainsCanvasPoint({650, 500}));
}

}  // namespace
}  // namespace engine::test
