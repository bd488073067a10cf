// Tooltips in the real main scene, driven by the mouse: filled from the element's labels,
// placed below the element or above it at the screen's bottom, kept on the screen at its
// sides, and hidden when the pointer leaves.

#include "SideWindowsFixture.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/UiFactory.h"
#include "game/ui/TooltipView.h"

namespace Kelvane {
namespace {

using engine::Vector2;

// Moves the mouse over UI elements and compares the tooltip's text, visibility and position with
// values worked out from the element's own rectangle. The fixture closes the side window so that
// the panel's buttons can be hovered; the tests then pick or build an element, hover it, let two
// steps pass and read the box. Positions are compared in canvas units with y growing upwards,
// while the mouse is driven in screen units, so Hover converts between the two. The last test uses
// a bare world of its own, with no tooltip controller in it.
class TooltipTest : public SideWindowsTest {
protected:
    void SetUp() override {
        SideWindowsTest::SetUp();
        OpenWindows();
        page().OnCloseButtonClick();  // the panel shows while no window is open
        StepSeconds(0.5);
    }
    TooltipView& box() const { return Find<TooltipView>(); }
    engine::RectTransform& Rect(engine::GameObject& o) const { return *o.GetComponent<engine::RectTransform>(); }
    // The index is a position in panelButtons, so the fixed numbers in the tests (1 and 7) depend
    // on the order of that list.
    engine::GameObject& PanelButton(int index) const {
        return Find<ControlsPanelView>().panelButtons[static_cast<std::size_t>(index)]->gameObject();
    }
    // The element's centre in canvas units.
    static Vector2 Centre(const engine::RectTransform& rect) {
        // Averaging two opposite corners also works for a rotated element, where position and size
        // alone would not do. Corners (10, 20) and (130, 70) give (70, 45).
        Vector2 c[4];
        rect.CanvasCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    // The two steps let the pointer move take effect before a test reads the box.
    void Hover(const engine::RectTransform& rect) {
        world->input().MoveMouse(rect.canvas()->CanvasToScreen(Centre(rect)));
        Step(2);
    }
    // Comparable with Centre() only while the box is anchored to the canvas's lower left corner
    // and has its pivot in its middle.
    Vector2 BoxCentre() const { return box().rectTransform()->anchoredPosition; }
};

TEST_F(TooltipTest, APanelButtonShowsItsCaptionAloneAboveItselfAtTheBottom) {
    engine::RectTransform& bottomRow = Rect(PanelButton(7));  // options: bottom row, middle
    Hover(bottomRow);
    ASSERT_TRUE(box().isVisible);
    EXPECT_EQ(box().text->text, "Options");
    // With a single label there is no description, and its object must be switched off, not just
    // left with empty text.
    EXPECT_FALSE(box().desc->gameObject().activeSelf());
    const float h = bottomRow.size().y;
    // The distance runs from centre to centre and is a multiple of the element's height. If OFFSET
    // were 1.5, a button 60 high would put the box 90 above its centre.
    EXPECT_NEAR(BoxCentre().y, Centre(bottomRow).y + TooltipController::OFFSET * h, 0.5f);
    EXPECT_NEAR(BoxCentre().x, Centre(bottomRow).x, 0.5f);
}

TEST_F(TooltipTest, TheTopRowOfThePanelGetsItBelow) {
    engine::RectTransform& topRow = Rect(PanelButton(1));  // character sheet: top row
    Hover(topRow);
    ASSERT_TRUE(box().isVisible);
    EXPECT_EQ(box().text->text, "Character sheet");
    EXPECT_NEAR(BoxCentre().y, Centre(topRow).y - TooltipController::OFFSET * topRow.size().y, 0.5f);
    EXPECT_NEAR(BoxCentre().x, Centre(topRow).x, 0.5f);
}

struct EdgeRow {
    const char* name;
    Vector2 anchor;  // where the element sits on the canvas (its pivot too)
    bool above;      // the box goes above the element
    int side;        // -1 pushed in from the left edge, 1 from the right, 0 centred on it
};

class TooltipEdgeTest : public TooltipTest, public ::testing::WithParamInterface<EdgeRow> {};

TEST_P(TooltipEdgeTest, StaysOnTheScreenAtItsEdges) {
    const EdgeRow& row = GetParam();
    engine::GameObject& canvas = *world->Find("Canvas");
    engine::RectTransform& element = engine::ui::CreateRect(canvas, "Edge", {120, 50});
    // Using the anchor as the pivot as well sets the element flush against the edge: with {1, 0}
    // its lower right corner lies on the canvas's lower right corner.
    element.Place(row.anchor, {120, 50}, {}, row.anchor);
    element.gameObject().AddComponent<engine::UiImage>().color = engine::UiColor::Clear();
    engine::ui::CreateLabel(element.gameObject(), "Title", "Edge", 20, {120, 50});
    element.gameObject().AddComponent<TooltipHelperView>();
    Step(2);
    Hover(element);
    ASSERT_TRUE(box().isVisible);
    const Vector2 p = Centre(element);
    // Recovers the pivot from the centre, because the box is placed from the pivot. For BottomLeft
    // the centre is (60, 25), and 60 - 0.5 * 120 and 25 - 0.5 * 50 give (0, 0).
    const Vector2 pivot = {p.x + (row.anchor.x - 0.5f) * 120, p.y + (row.anchor.y - 0.5f) * 50};
    EXPECT_NEAR(BoxCentre().y, pivot.y + (row.above ? 1 : -1) * TooltipController::OFFSET * 50, 0.5f);
    const Vector2 screen = Rect(canvas).size();
    const float half = box().rectTransform()->sizeDelta.x / 2;
    const float halfHeight = box().rectTransform()->sizeDelta.y / 2;
    // A pushed-in box touches the edge with its own side, so its centre is half its width away: a
    // box 200 wide at the left edge is centred on x = 100, although the pivot is at 0.
    const float expectedX = row.side < 0 ? half : row.side > 0 ? screen.x - half : pivot.x;
    EXPECT_NEAR(BoxCentre().x, expectedX, 0.5f);
    // Whatever the side, the whole height of the box must lie on the canvas; the small margin only
    // absorbs float rounding.
    EXPECT_GE(BoxCentre().y - halfHeight, -0.01f);
    EXPECT_LE(BoxCentre().y + halfHeight, screen.y + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Corners, TooltipEdgeTest,
                         ::testing::Values(EdgeRow{"BottomLeft", {0, 0}, true, -1}, EdgeRow{"TopRight", {1, 1}, false, 1},
                                           EdgeRow{"BottomRight", {1, 0}, true, 1}, EdgeRow{"TopCentre", {0.5f, 1}, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TooltipTest, LeavingTheElementHidesTheBox) {
    Hover(Rect(PanelButton(1)));
    // Makes sure the box was showing, or the check after the move would pass without anything
    // having been hidden.
    ASSERT_TRUE(box().isVisible);
    world->input().MoveMouse({5, 5});  // the top-left corner, over no panel button
    Step(2);
    EXPECT_FALSE(box().isVisible);
}

TEST_F(TooltipTest, ARotatedElementUsesItsHeightOnTheScreenAndTwoLabelsGiveADescription) {
    engine::GameObject& canvas = *world->Find("Canvas");
    engine::RectTransform& element = engine::ui::CreateRect(canvas, "Rotated", {200, 40});
    element.Place({0.5f, 0.5f}, {200, 40});
    // A quarter turn makes the 200 by 40 element 200 high on the screen, so the offset below is
    // taken from 200, not from its unrotated height of 40.
    element.rotation = 90;
    element.gameObject().AddComponent<engine::UiImage>().color = engine::UiColor::Clear();
    engine::ui::CreateLabel(element.gameObject(), "Title", "Fuel", 20);
    engine::ui::CreateLabel(element.gameObject(), "Desc", "Every move costs one.", 16);
    element.gameObject().AddComponent<TooltipHelperView>();
    Step(2);
    Hover(element);
    ASSERT_TRUE(box().isVisible);
    EXPECT_EQ(box().text->text, "Fuel");
    EXPECT_EQ(box().desc->text, "Every move costs one.");
    EXPECT_TRUE(box().desc->gameObject().activeSelf());
    EXPECT_NEAR(BoxCentre().y, Centre(element).y - TooltipController::OFFSET * 200, 0.5f);
}

}  // namespace

TEST(TooltipWithoutControllerTest, AnElementInASceneWithoutControllerShowsNothing) {
    engine::World world;
    world.scenes().RegisterLayout("Bare", [](engine::Scene& scene) {
        engine::Canvas& canvas = engine::ui::CreateCanvas(scene, "Canvas", {720, 1280}, 0.5f);
        engine::RectTransform& element = engine::ui::CreateRect(canvas.gameObject(), "Element", {200, 60});
        element.gameObject().AddComponent<engine::UiImage>();
        engine::ui::CreateLabel(element.gameObject(), "Title", "Nothing", 20);
        element.gameObject().AddComponent<TooltipHelperView>();
    });
    world.scenes().LoadScene("Bare");
    world.Step(1.0 / 60);
    world.input().MoveMouse({640, 360});
    world.Step(1.0 / 60);
    world.Step(1.0 / 60);
    EXPECT_EQ(world.FindComponent<TooltipView>(), nullptr);
    // The helper is in the scene but its controller reference stays null, so hovering has to cope
    // with that and must not create a box.
    EXPECT_EQ(world.FindComponent<TooltipHelperView>()->tooltipController, nullptr);
}

}  // namespace Kelvane
