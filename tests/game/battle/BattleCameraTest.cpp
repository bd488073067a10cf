// The battle camera in the real scene, stepped with injected frame times: it follows the
// piece, stays on the board, looks up and down on Q/E and the look buttons for as long as
// they are held (and at least the look's time), holds the piece still meanwhile, and the
// minimap's view frame and marker follow it. At the largest interface size the cells are
// larger, fewer of them are in view, and the camera still keeps the piece in it.
#include <gtest/gtest.h>

#include <cmath>

#include "BattleSceneFixture.h"
#include "engine/core/Scene.h"
#include "engine/fx/Camera2D.h"
#include "engine/fx/LookAhead.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UiFactory.h"
#include "game/battle/BattleScene.h"
#include "game/battle/BoardView.h"
#include "game/storage/FileManager.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

using engine::Key;

// The test canvas has no renderer and takes the wide window shape.
constexpr float WIDTH = 1280, HEIGHT = 720;

class BattleCameraTest : public BattleSceneTest {
protected:
    void OpenBoard(std::vector<PlacedPiece> pieces = {}) {
        board = Layout(8, 8, std::move(pieces));
        Open("mission_test");
        view().Arrange(WIDTH, HEIGHT, 8, 8);  // what each drawn frame does
        StepUntilPlayersTurn();
    }
    BattleUIController& hud() const { return *BattleUIController::Instance; }
    engine::Camera2D& camera() const { return *hud().playerCamera; }
    BoardView& view() const { return *world->Find("Board")->GetComponent<BoardView>(); }
    // Where the camera comes to rest with the piece where it is and no look.
    engine::Vector2 Rest() const {
        const engine::Vector2 p = manager().PlayerPosition(), low = camera().MinPosition(), high = camera().MaxPosition();
        return {std::clamp(p.x, low.x, high.x), std::clamp(p.y, low.y, high.y)};
    }
    void MoveTimes(Key key, int times) {
        for (int i = 0; i < times; ++i) Move(key);
    }
    engine::Vector2 ButtonCentre(engine::Button& button) {
        engine::ForceUpdateCanvases(*world);
        const engine::RectTransform& rect = button.rectTransform();
        const engine::RectF screen = rect.canvas()->CanvasRectToScreen(rect.canvasRect());
        return {screen.x + screen.w / 2, screen.y + screen.h / 2};
    }
};

TEST_F(BattleCameraTest, TheCameraFollowsThePieceSmoothlyAndStaysOnTheBoard) {
    OpenBoard();
    // The board (10 x 10 with its ring) is larger than the view both ways.
    const engine::Vector2 size = camera().viewSize();
    ASSERT_LT(size.x, 10.0f);
    ASSERT_LT(size.y, 10.0f);
    EXPECT_EQ(camera().position(), camera().MinPosition()) << "the start cell is the bottom-left corner: clamped";
    EXPECT_NEAR(camera().MinPosition().x, -1.5f + size.x / 2, 1e-4f) << "the ring's outer edge is the view's edge";

    MoveTimes(Key::Up, 4);
    StepSeconds(1.0);
    EXPECT_NEAR(camera().position().y, 4.0f, 0.01f) << "mid-board the piece is in the middle of the view";
    Press(Key::Up);
    Step(3);
    const float y = camera().position().y;
    EXPECT_GT(y, 4.0f) << "it follows the piece up";
    EXPECT_LT(y, manager().PlayerPosition().y) << "smoothly, behind the sliding piece";
    StepSeconds(1.0);
    EXPECT_NEAR(camera().position().y, Rest().y, 0.01f);

    MoveTimes(Key::Up, 1);
    MoveTimes(Key::Right, 7);  // (7, 6): beside the exit in the corner
    StepSeconds(1.0);
    EXPECT_EQ(manager().PlayerPosition(), (engine::Vector2{7, 6}));
    EXPECT_NEAR(camera().position().x, camera().MaxPosition().x, 1e-4f) << "clamped at the right edge";
    EXPECT_NEAR(camera().position().y, camera().MaxPosition().y, 1e-4f) << "and the top";
    // The piece's cell is drawn inside the view, where a tap finds it.
    const engine::Vector2 at = view().CellCentre({7, 6});
    EXPECT_TRUE(view().viewport().Contains({at.x, at.y}));
    EXPECT_EQ(view().CellAt(at), (engine::GridCell{7, 6}));
}

struct LookRow {
    const char* name;
    bool button;     // a press of the look button instead of the key
    int dir;         // 1 up, -1 down
    int startRow;    // where the piece stands
    double hold;     // seconds held; a tap releases at once
};

class BattleLookTest : public BattleCameraTest, public ::testing::WithParamInterface<LookRow> {
protected:
    void Hold(const LookRow& row, bool down) {
        engine::Button& button = *(row.dir == 1 ? hud().lookTop : hud().lookBot);
        const Key key = row.dir == 1 ? Key::Q : Key::E;
        if (row.button) {
            const engine::Vector2 at = ButtonCentre(button);
            if (down) world->input().PressMouse(engine::MouseButton::Left, at);
            else world->input().ReleaseMouse(engine::MouseButton::Left, at);
        } else if (down) {
            world->input().PressKey(key);
        } else {
            world->input().ReleaseKey(key);
        }
    }
};

TEST_P(BattleLookTest, ALookPushesTheViewWhileHeldAndLetsGoAfter) {
    const LookRow row = GetParam();
    OpenBoard();
    MoveTimes(Key::Up, row.startRow);
    StepSeconds(1.0);
    const float rest = camera().position().y;
    ASSERT_NEAR(rest, Rest().y, 0.01f);
    engine::Button& button = *(row.dir == 1 ? hud().lookTop : hud().lookBot);
    ASSERT_TRUE(button.gameObject().activeInHierarchy()) << "the view can go that way";

    Hold(row, true);
    Step();
    if (row.hold == 0) {
        Hold(row, false);
        Step();
    }
    EXPECT_TRUE(hud().isLookingAhead);
    StepSeconds(0.6);
    const float pushed = camera().position().y;
    const float expected = std::clamp(rest + 2.0f * static_cast<float>(row.dir), camera().MinPosition().y,
                                      camera().MaxPosition().y);
    EXPECT_GT(std::abs(pushed - rest), 1.0f) << "the view moved toward the look";
    EXPECT_NEAR(pushed, expected, 0.3f) << "by about the look's two cells, within the board";
    EXPECT_FALSE(manager().TryPlayerStep({1, 0})) << "the piece waits during a look";

    if (row.hold > 0) {
        StepSeconds(row.hold - 0.6);
        EXPECT_NEAR(camera().position().y, expected, 0.05f) << "still pushed while held, past the look's 1.5 s";
        Hold(row, false);
        Step();
    } else {
        StepSeconds(BattleUIController::LOOK_SECONDS - 0.6);
    }
    StepSeconds(0.15);
    EXPECT_LT(std::abs(camera().position().y - rest), std::abs(pushed - rest)) << "let go: on the way back";
    EXPECT_TRUE(hud().isLookingAhead) << "settling";
    StepSeconds(BattleUIController::SETTLE_SECONDS);
    EXPECT_FALSE(hud().isLookingAhead);
    EXPECT_NEAR(camera().position().y, rest, 0.05f) << "back on the piece";
    EXPECT_TRUE(manager().TryPlayerStep({1, 0})) << "moves again";
}

INSTANTIATE_TEST_SUITE_P(Looks, BattleLookTest,
                         ::testing::Values(LookRow{"QTapUp", false, 1, 3, 0}, LookRow{"EHeldDown", false, -1, 5, 3.0},
                                           LookRow{"ButtonTapUp", true, 1, 3, 0},
                                           LookRow{"ButtonHeldDown", true, -1, 5, 2.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleCameraTest, AtAnEdgeALookTowardItIsHiddenAndMovesNothingAndASecondLookWaits) {
    OpenBoard();
    StepSeconds(0.1);
    EXPECT_FALSE(hud().lookBot->gameObject().activeInHierarchy()) << "at the bottom: no look down";
    EXPECT_TRUE(hud().lookTop->gameObject().activeInHierarchy());
    const engine::Vector2 start = camera().position();
    Press(Key::E);
    StepSeconds(0.6);
    EXPECT_NEAR(camera().position().y, start.y, 1e-4f) << "the board's edge holds the view";

    StepSeconds(2.0);
    ASSERT_FALSE(hud().isLookingAhead);
    Press(Key::Q);
    StepSeconds(0.3);
    Press(Key::E);  // during the look up: ignored
    StepSeconds(0.4);
    EXPECT_GT(camera().position().y, start.y + 1.0f) << "still looking up";
    EXPECT_EQ(hud().lookAhead->direction, 1.0f);
    StepSeconds(1.5);
    ASSERT_FALSE(hud().isLookingAhead);
    EXPECT_NEAR(camera().position().y, start.y, 0.05f) << "and no look down followed";
}

TEST_F(BattleCameraTest, NoLookDuringTheLevelCardAndBothButtonsHiddenThen) {
    board = Layout(8, 8);
    Open("mission_test");
    view().Arrange(WIDTH, HEIGHT, 8, 8);
    Step(10);
    ASSERT_TRUE(manager().doingSetup);
    EXPECT_FALSE(hud().lookTop->gameObject().activeInHierarchy());
    EXPECT_FALSE(hud().lookBot->gameObject().activeInHierarchy());
    Press(Key::Q);
    EXPECT_FALSE(hud().isLookingAhead);
}

TEST_F(BattleCameraTest, TheMinimapFrameShowsTheViewAndFollowsTheCamera) {
    OpenBoard();
    auto& map = *hud().minimap->gameObject().GetComponent<MiniMap>();
    ASSERT_NE(map.viewFrame, nullptr);
    Step();
    const engine::RectF first = map.ViewOnMap();
    ASSERT_TRUE(map.viewFrame->gameObject().activeInHierarchy());
    EXPECT_EQ(map.viewFrame->anchoredPosition, (engine::Vector2{first.x, first.y}));
    EXPECT_EQ(first.x, 0.0f) << "the bottom-left corner in view";
    EXPECT_EQ(first.y, 0.0f);
    // The view is less than the whole grid (208 minus the last gap) both ways.
    EXPECT_LT(first.w, 206.0f);
    EXPECT_LT(first.h, 206.0f);
    EXPECT_NEAR(first.h, (camera().viewSize().y - 1.0f) * 26.0f, 0.5f) << "the ring's half cells fall off the grid";

    MoveTimes(Key::Up, 6);
    MoveTimes(Key::Right, 6);
    StepSeconds(1.0);
    const engine::RectF later = map.ViewOnMap();
    EXPECT_GT(later.x, first.x);
    EXPECT_GT(later.y, first.y);
    EXPECT_NEAR(later.x, (camera().position().x - camera().viewSize().x / 2 + 0.5f) * 26.0f, 0.01f)
        << "its left edge is the view's";
    EXPECT_EQ(map.viewFrame->anchoredPosition, (engine::Vector2{later.x, later.y}));
    EXPECT_EQ(map.playerMarker->anchoredPosition, (engine::Vector2{6 * 26.0f, 6 * 26.0f}));
}

struct WindowShape {
    float width, height;
};

class BattleCameraZoomTest : public BattleCameraTest, public ::testing::WithParamInterface<WindowShape> {};

TEST_P(BattleCameraZoomTest, AtTheLargestSizeTheCellsGrowAndTheCameraKeepsThePieceInView) {
    const WindowShape shape = GetParam();
    beforeBattle = [this] {
        Settings look;
        look.uiScaleValue = 3;
        files->Save(look, SettingsManager::FILE_NAME);
    };
    board = Layout(8, 8);
    Open("mission_test");
    ASSERT_EQ(SettingsManager::UiScale(SettingsManager::Current()), 1.75f);
    view().Arrange(shape.width, shape.height, 8, 8);
    StepUntilPlayersTurn();

    float usual = 0;
    BoardView::Viewport(shape.width, shape.height, &usual, 1);
    EXPECT_GT(view().cellSize(), usual * 1.3f) << "the cells grow with the interface";
    const engine::Vector2 seen = camera().viewSize();
    EXPECT_GE(std::min(seen.x, seen.y), BoardView::LEAST_VIEW_CELLS - 0.01f) << "but never fewer cells than that in view";
    EXPECT_LT(seen.x * seen.y, 6.0f * 7.0f) << "fewer cells in view than at 100 %";

    auto& map = *hud().minimap->gameObject().GetComponent<MiniMap>();
    const float half = view().cellSize() / 2;
    auto expectInView = [&](const char* when) {
        const engine::Vector2 p = manager().PlayerPosition();
        const engine::PointF at = view().ToWindow(p.x, p.y);
        EXPECT_TRUE(view().viewport().Contains({at.x, at.y})) << when << ": the piece at " << p.x << "," << p.y;
        StepSeconds(1.0);
        const engine::PointF rest = view().ToWindow(p.x, p.y);
        const engine::RectF settled{rest.x - half, rest.y - half, 2 * half, 2 * half};
        EXPECT_EQ(settled.Intersect(view().viewport()).w, settled.w) << when << ": its whole cell, once the camera settles";
        EXPECT_EQ(settled.Intersect(view().viewport()).h, settled.h) << when;
        // The minimap's frame shows the view around the piece's marker.
        const engine::RectF frame = map.ViewOnMap();
        ASSERT_FALSE(frame.Empty()) << when;
        const engine::Vector2 marker = map.playerMarker->anchoredPosition;
        EXPECT_TRUE(frame.x <= marker.x + 0.5f && marker.x + 24 <= frame.Right() + 0.5f && frame.y <= marker.y + 0.5f &&
                    marker.y + 24 <= frame.Bottom() + 0.5f)
            << when << ": the marker inside the view frame";
    };
    expectInView("at the start");
    // Up the left edge, then along the top: past the middle of the board and into a corner,
    // where the camera stops at the board's edge and the piece stands off the view's middle.
    for (int i = 0; i < 6; ++i) {
        Move(Key::Up);
        expectInView("going up");
    }
    for (int i = 0; i < 6; ++i) {
        Move(Key::Right);
        expectInView("going right");
    }
    EXPECT_EQ(manager().PlayerPosition(), (engine::Vector2{6, 6}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, BattleCameraZoomTest, ::testing::Values(WindowShape{720, 1280}, WindowShape{1280, 720}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace Kelvane
