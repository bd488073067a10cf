// The story page's scroll area: bounds, automatic scrolling and the scroll-down button.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"
#include "game/story/ScrollView.h"

namespace Kelvane {
namespace {

constexpr double DT = 1.0 / 60.0;

class ScrollViewTest : public ::testing::Test {
protected:
    // An area 400 units high holding content of `contentHeight`.
    void Build(float contentHeight, float topOffset = 0, float choicesOffset = 0) {
        engine::WorldDef def;
        def.logToStderr = false;
        world = std::make_unique<engine::World>(def);
        world->scenes().RegisterLayout("Scroll", [=, this](engine::Scene& scene) {
            engine::Canvas& canvas = engine::ui::CreateCanvas(scene, "Canvas", {1280, 720}, 0);
            auto* scaler = canvas.gameObject().GetComponent<engine::CanvasScaler>();
            scaler->uiScaleMode = engine::ScaleMode::ConstantPixelSize;
            area = &engine::ui::CreateScrollArea(canvas.gameObject(), "Area", {600, 400});
            area->movementType = engine::ScrollMovement::Clamped;
            area->content->GetComponent<engine::VerticalLayoutGroup>()->padding = {};
            auto& block = engine::ui::CreateRect(area->content->gameObject(), "Block");
            block.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = contentHeight;
            engine::ui::CreateImage(canvas.gameObject(), "Down", engine::UiColor::White())
                .gameObject()
                .AddComponent<engine::CanvasGroup>()
                .alpha = 0.5f;
            scroll = &area->gameObject().AddComponent<ScrollView>();
            scroll->contentRect = area->gameObject().GetComponent<engine::RectTransform>();
            scroll->skipBtn = &world->Find("Down")->AddComponent<SkipBtnView>();
            scroll->UITopOffset = topOffset;
            scroll->ChoicesOffset = choicesOffset;
            scroll->isTextAnimated = [this] { return animating; };
        });
        world->scenes().LoadScene("Scroll");
        Step(2);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world->Step(DT);
    }
    float Y() const { return scroll->contentY(); }
    float ButtonAlpha() const { return scroll->skipBtn->canvasGroup()->alpha; }

    std::unique_ptr<engine::World> world;
    engine::ScrollRect* area = nullptr;
    ScrollView* scroll = nullptr;
    bool animating = false;
};

TEST_F(ScrollViewTest, ScrollUpMovesMostOfAnAreaOverTheGivenTime) {
    Build(1000);
    EXPECT_FLOAT_EQ(scroll->maxY, 600);
    scroll->ScrollUp(1);
    Step(31);  // the first step shows the start; 30 more reach half the time
    EXPECT_NEAR(Y(), 184, 8);
    Step(31);
    EXPECT_FLOAT_EQ(Y(), 368);  // 0.92 x 400
}

TEST_F(ScrollViewTest, ScrollUpMovesAtLeastFiftyAndStopsAtTheBottom) {
    struct Row {
        float start;
        float offset;
        float end;
    };
    for (const Row row : {Row{0, 1000, 50}, Row{0, 100, 268}, Row{500, 0, 600}}) {
        SCOPED_TRACE(row.start);
        Build(1000);
        area->content->anchoredPosition.y = row.start;
        scroll->choiceToBotBorderOffset = row.offset;
        scroll->ScrollUp(0.5f);
        Step(40);
        EXPECT_FLOAT_EQ(Y(), row.end);
    }
}

TEST_F(ScrollViewTest, ContentThatFitsNeitherScrollsNorShowsTheButton) {
    Build(300);
    EXPECT_FALSE(area->vertical);
    scroll->ScrollUp(0.5f);
    scroll->ScrollToBottom(0.5f);
    Step(40);
    EXPECT_EQ(Y(), 0);
    EXPECT_TRUE(scroll->isChoiceContainerVisible);
    EXPECT_FALSE(scroll->skipBtn->isVisible);
    EXPECT_EQ(ButtonAlpha(), 0.0f) << "faded out";
}

TEST_F(ScrollViewTest, TheOffsetsDecideWhetherTheContentOverflows) {
    // 390 fits an area of 400, but not one whose top 20 units are taken: the content then
    // rests at the top although the clamp range is empty.
    Build(390, 20);
    EXPECT_TRUE(scroll->ContentLargerThanArea());
    EXPECT_TRUE(area->vertical);
    area->content->anchoredPosition.y = 30;
    Step(1);
    EXPECT_EQ(Y(), 0);
}

TEST_F(ScrollViewTest, ASecondScrollToBottomWhileRunningIsIgnored) {
    Build(1000);
    scroll->ScrollToBottom(0.8f);
    Step(12);
    const float reached = Y();
    area->content->anchoredPosition.y = reached;
    scroll->ScrollToBottom(0.1f);  // ignored: the first one goes on at its own pace
    Step(6);
    EXPECT_LT(Y(), 600);
    Step(40);
    EXPECT_FLOAT_EQ(Y(), 600);
}

TEST_F(ScrollViewTest, TheButtonShowsWhileTheBottomIsOutOfSightAndNeverWhileTextIsAnimated) {
    Build(1000);
    scroll->ManageScrollToBotBtn(true);
    Step(30);
    EXPECT_TRUE(scroll->skipBtn->isVisible);
    EXPECT_EQ(ButtonAlpha(), 1.0f);
    animating = true;
    Step(1);
    EXPECT_EQ(ButtonAlpha(), 0.0f);
    animating = false;
    scroll->ManageScrollToBotBtn(true);  // what the page does when its text is done
    Step(40);
    EXPECT_FLOAT_EQ(Y(), 600) << "the end of a revealed page comes into view";
    EXPECT_FALSE(scroll->skipBtn->isVisible);
    area->content->anchoredPosition.y = 0;  // the reader goes back up
    Step(30);
    EXPECT_TRUE(scroll->skipBtn->isVisible);
    EXPECT_EQ(ButtonAlpha(), 1.0f);
    area->content->anchoredPosition.y = 600;
    Step(20);
    EXPECT_FALSE(scroll->skipBtn->isVisible);
    EXPECT_EQ(ButtonAlpha(), 0.0f);
}

// The end of the page (where the choices are) is brought into view when the text has been
// revealed, even over a ScrollUp under way, and kept there when the area shrinks (a
// picture shown above the text); content that fits again rests at the top.
TEST_F(ScrollViewTest, TheEndOfARevealedPageComesIntoViewAndStaysThere) {
    Build(1000);
    scroll->ScrollUp(1);
    animating = true;
    Step(3);
    EXPECT_LT(Y(), 100) << "the ScrollUp has only begun";
    animating = false;
    Step(static_cast<int>(ScrollView::FOLLOW_SECONDS * 60) + 2);
    EXPECT_FLOAT_EQ(Y(), 600) << "within the follow's time, though the ScrollUp alone would take 1 s";
    auto* rect = area->gameObject().GetComponent<engine::RectTransform>();
    rect->sizeDelta.y = 250;
    Step(2);
    EXPECT_FLOAT_EQ(Y(), 750) << "the end stays in view in a shorter area";
    rect->sizeDelta.y = 1200;
    Step(2);
    EXPECT_EQ(Y(), 0) << "content that fits shows its first line";
}

// Without a revealed end (the reader scrolled up), a shorter area leaves the text where it is.
TEST_F(ScrollViewTest, AShorterAreaKeepsAReadersPlaceAwayFromTheEnd) {
    Build(1000);
    area->content->anchoredPosition.y = 200;
    Step(1);
    area->gameObject().GetComponent<engine::RectTransform>()->sizeDelta.y = 250;
    Step(2);
    EXPECT_FLOAT_EQ(Y(), 200);
}

TEST_F(ScrollViewTest, InertiaNeverPushesPastTheBottom) {
    Build(1000);
    area->content->anchoredPosition.y = 590;
    area->SetVelocity({0, 4000});
    Step(1);
    EXPECT_FLOAT_EQ(Y(), 600);
    EXPECT_EQ(area->velocity().y, 0.0f);
}

TEST_F(ScrollViewTest, TheScrollBarHandleShowsTheShareInViewWhileDragging) {
    Build(1000);
    auto& bar = area->gameObject().AddComponent<CustomScrollBar>();
    bar.handle = &engine::ui::CreateImage(area->gameObject(), "Handle", engine::UiColor::White());
    Step(2);
    EXPECT_FLOAT_EQ(bar._prefferedHandleHeight, 160);  // 400 x 400 / 1000
    EXPECT_EQ(bar.handle->color.a, 0.0f);
    area->content->anchoredPosition.y = 600;
    Step(2);
    EXPECT_FLOAT_EQ(bar._scrollBarPosition, 0);
    EXPECT_FLOAT_EQ(bar.handle->rectTransform().anchoredPosition.y, -240) << "the handle sits at the bottom";
    engine::PointerEventData drag;
    bar.OnBeginDrag(drag);
    EXPECT_FLOAT_EQ(bar.handle->color.a, 0.1f);
    Step(8);
    EXPECT_EQ(bar.handle->color.a, 1.0f);
    bar.OnEndDrag(drag);
    Step(30);
    EXPECT_GT(bar.handle->color.a, 0.0f);
    Step(40);
    EXPECT_EQ(bar.handle->color.a, 0.0f);
}

TEST_F(ScrollViewTest, ResetContentGoesBackToTheTop) {
    Build(1000);
    area->content->anchoredPosition.y = 250;
    scroll->ResetContent();
    EXPECT_EQ(Y(), 0);
    EXPECT_EQ(area->content->sizeDelta.y, 0);
}

}  // namespace
}  // namespace Kelvane
