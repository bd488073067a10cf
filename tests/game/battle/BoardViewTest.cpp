// What the board draws in a cell, stepped in the real battle scene: each mission's tile
// set and its files, pieces facing the way they last tried to move, sliding between cells
// and leaning into bumps, chops and strikes, a wall's damaged look after a chop, and the
// kept board picture following a chopped and broken wall and a taken pickup.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <SDL.h>

#include "BattleSceneFixture.h"
#include "common/ScreenshotRig.h"
#include "engine/core/InputSdl.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/TextureCache.h"
#include "game/battle/BoardView.h"
#include "game/battle/MissionBoard.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/ModalController.h"
#include "engine/widgets/UiImage.h"

namespace Kelvane {
namespace {

using engine::Key;
namespace fs = std::filesystem;

// --- Tile sets -------------------------------------------------------------------------------

struct SetRow {
    int mission;
    const char* tileSet;
    bool hasObjectivePicture;
};

class MissionTileSetTest : public ::testing::TestWithParam<SetRow> {};

std::vector<const PieceTemplate*> AllTemplates(const MissionBoard& b) {
    std::vector<const PieceTemplate*> all{&b.exit};
    for (const auto* group : {&b.floorTiles, &b.obstacleTiles, &b.foodTiles, &b.enemyTiles, &b.outerWallTiles,
                              &b.wallTiles, &b.collectableTiles, &b.buildingTiles})
        for (const PieceTemplate& t : *group) all.push_back(&t);
    return all;
}

TEST_P(MissionTileSetTest, EveryPieceIsDrawnFromTheMissionsSetAndItsFileIsBuilt) {
    const SetRow row = GetParam();
    ASSERT_LT(row.mission, static_cast<int>(MissionBoards().size()));
    const MissionBoard& board = MissionBoards()[static_cast<std::size_t>(row.mission)];
    EXPECT_EQ(board.tileSet, row.tileSet);
    const std::string prefix = std::string(row.tileSet) + "/";
    const fs::path assets(KELVANE_ASSETS_DIR);
    for (const PieceTemplate* t : AllTemplates(board)) {
        SCOPED_TRACE(t->art);
        const bool shared = t->kind == PieceKind::Food || t->kind == PieceKind::Soda;
        EXPECT_EQ(t->art.rfind(prefix, 0) == 0, !shared) << "the fuel is shared, everything else is the place's";
        EXPECT_TRUE(fs::exists(assets / PieceArtPath(t->art))) << PieceArtPath(t->art) << " was not built";
        if (t->kind == PieceKind::Wall) {
            EXPECT_EQ(t->damagedArt, t->art + "_damaged");
            EXPECT_TRUE(fs::exists(assets / PieceArtPath(t->damagedArt))) << PieceArtPath(t->damagedArt);
        }
    }
    EXPECT_FALSE(board.enemyTiles.empty());
    EXPECT_EQ(board.floorTiles.size(), 3u);
    EXPECT_EQ(board.outerWallTiles.size(), 2u);
    if (row.hasObjectivePicture) {
        EXPECT_EQ(board.objectivePicture, "art/battle/objective_" + std::to_string(row.mission) + ".png");
        EXPECT_TRUE(fs::exists(assets / board.objectivePicture));
    } else {
        EXPECT_TRUE(board.objectivePicture.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionTileSetTest,
                         ::testing::Values(SetRow{0, "drill", true}, SetRow{1, "ridge", true}, SetRow{2, "river", true},
                                           SetRow{3, "ruins", true}, SetRow{4, "claim", true}, SetRow{5, "field", true},
                                           SetRow{6, "gorge", true}, SetRow{7, "ruins", false}),
                         [](const auto& info) { return std::string(info.param.tileSet) + std::to_string(info.param.mission); });

// --- The board in play -----------------------------------------------------------------------

class BoardViewSceneTest : public BattleSceneTest {};

struct FacingRow {
    Key key;
    int facing;  // screen angle: right 0, down 90, left 180, up -90
};

// The drawn turn, whatever the turn's written form (-180 and 180 are one angle).
int Turn(int degrees) { return ((degrees % 360) + 360) % 360; }

TEST_F(BoardViewSceneTest, ThePlayerFacesItsLastMoveBlockedOrNot) {
    board = Layout(3, 3);
    Open();
    StepUntilPlayersTurn();
    // Left, from column 0, is blocked by the border; the others move.
    const FacingRow rows[] = {{Key::Up, -90}, {Key::Left, 180}, {Key::Right, 0}, {Key::Down, 90}, {Key::Up, -90}};
    for (const FacingRow& row : rows) {
        Move(row.key);
        EXPECT_EQ(Turn(manager().board()->player().facing), Turn(row.facing)) << "after key " << static_cast<int>(row.key);
    }
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{1, 1}));
}

TEST_F(BoardViewSceneTest, AnEnemyFacesTheWayItChasesAndRestsWithoutTurning) {
    // The enemy in the player's column comes down it; blocked by the player it strikes.
    board = Layout(1, 4, {{Piece(PieceKind::Enemy), {0, 3}}});
    Open();
    StepUntilPlayersTurn();
    EXPECT_EQ(manager().board()->enemies()[0].facing, 0) << "placed facing right";
    Move(Key::Down);  // a bump: the enemy rests
    EXPECT_EQ(manager().board()->enemies()[0].facing, 0);
    Move(Key::Down);
    EXPECT_EQ(manager().board()->enemies()[0].cell, (engine::GridCell{0, 2}));
    EXPECT_EQ(Turn(manager().board()->enemies()[0].facing), 90);
}

TEST_F(BoardViewSceneTest, PiecesSlideThroughTheMiddleOfAStep) {
    board = Layout(6, 1, {{Piece(PieceKind::Enemy), {4, 0}}});
    Open();
    StepUntilPlayersTurn();
    world->input().PressKey(Key::Right);
    Step();
    world->input().ReleaseKey(Key::Right);
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{1, 0})) << "the rules move at once";
    Step(3);  // half of the 0.1 s slide at 60 frames a second
    const engine::Vector2 p = manager().PlayerDrawPosition();
    EXPECT_NEAR(p.x, 0.5f, 0.1f) << "half way, not at either cell";
    EXPECT_FLOAT_EQ(p.y, 0);
    StepUntilPlayersTurn();
    EXPECT_EQ(manager().PlayerDrawPosition(), (engine::Vector2{1, 0}));

    // The enemy rested on the first turn; on the second it slides from 4 to 3.
    world->input().PressKey(Key::Left);
    Step();
    world->input().ReleaseKey(Key::Left);
    StepUntil([this] { return manager().EnemyPosition(0).x < 4; }, 120);
    EXPECT_EQ(manager().board()->enemies()[0].cell, (engine::GridCell{3, 0}));
    Step(2);
    EXPECT_GT(manager().EnemyDrawPosition(0).x, 3.05f);
    EXPECT_LT(manager().EnemyDrawPosition(0).x, 3.95f);
    StepUntilPlayersTurn();
    EXPECT_EQ(manager().EnemyDrawPosition(0), (engine::Vector2{3, 0}));
}

// A bump, a chop and a strike lean the drawn piece toward the cell and back; its place for
// the rules never moves, so nothing jumps.
TEST_F(BoardViewSceneTest, BumpsChopsAndStrikesReadAsANudgeNotATeleport) {
    board = Layout(3, 2, {{Piece(PieceKind::Wall), {1, 0}}, {Piece(PieceKind::Obstacle), {0, 1}}});
    Open();
    StepUntilPlayersTurn();
    struct Lean {
        Key key;
        float minLean;  // cells toward the blocker at the peak
        bool vertical;
    };
    for (const Lean lean : {Lean{Key::Up, 0.08f, true}, Lean{Key::Right, 0.2f, false}}) {
        world->input().PressKey(lean.key);
        Step();
        world->input().ReleaseKey(lean.key);
        float peak = 0;
        for (int i = 0; i < 30; ++i) {
            const engine::Vector2 d = manager().PlayerDrawPosition();
            peak = std::max(peak, lean.vertical ? d.y : d.x);
            EXPECT_LE(std::fabs(lean.vertical ? d.x : d.y), 1e-6f) << "straight toward the blocker";
            EXPECT_LT(lean.vertical ? d.y : d.x, 0.5f) << "never into the other cell";
            EXPECT_EQ(manager().PlayerPosition(), (engine::Vector2{0, 0}));
            Step();
        }
        EXPECT_GT(peak, lean.minLean);
        EXPECT_EQ(manager().PlayerDrawPosition(), (engine::Vector2{0, 0})) << "back in its cell";
        StepUntilPlayersTurn();
    }
    EXPECT_EQ(manager().board()->walls()[0].hp, 3) << "the lean was the chop";
}

TEST_F(BoardViewSceneTest, AnEnemyLeansIntoItsStrikeAsTheHitLands) {
    board = Layout(2, 1, {{Piece(PieceKind::Enemy), {1, 0}}});
    Open();
    StepUntilPlayersTurn();
    Move(Key::Left);  // the enemy rests
    world->input().PressKey(Key::Left);
    Step();
    world->input().ReleaseKey(Key::Left);
    StepUntil([this] { return manager().playerBusy(); }, 120);  // the strike began
    const int foodBefore = manager().board()->player().food;
    float peak = 1;
    while (manager().board()->player().food == foodBefore && manager().playerBusy()) {
        peak = std::min(peak, manager().EnemyDrawPosition(0).x);
        EXPECT_EQ(manager().EnemyPosition(0), (engine::Vector2{1, 0}));
        Step();
    }
    EXPECT_LT(peak, 0.8f) << "leaning toward the player at the hit";
    EXPECT_LT(manager().board()->player().food, foodBefore);
    StepSeconds(0.5);
    EXPECT_EQ(manager().EnemyDrawPosition(0), (engine::Vector2{1, 0}));
}

// The real renderer, offscreen: the chopped wall is drawn from its damaged picture.
TEST_F(BoardViewSceneTest, AChoppedWallIsDrawnDamagedFromTheFirstChop) {
    if (!BattlePicturesBuilt()) GTEST_SKIP() << "the battle pictures are not built";
    test_support::ScreenshotRig rig(720, 1280);
    engine::TextureCache& textures = rig.textures;
    board = Layout(3, 1, {{Piece(PieceKind::Wall), {1, 0}}});
    Open();
    StepUntilPlayersTurn();
    auto draw = [&] { rig.Draw(*world); };
    const std::string intact = PieceArtPath("ridge/wall_1"), damaged = PieceArtPath("ridge/wall_1_damaged");
    draw();
    EXPECT_EQ(BoardView::WallArt(manager().board()->walls()[0]), "ridge/wall_1");
    EXPECT_TRUE(textures.Contains(intact));
    EXPECT_FALSE(textures.Contains(damaged));
    Move(Key::Right);
    EXPECT_EQ(manager().board()->walls()[0].hp, 3);
    textures.Clear();
    draw();
    EXPECT_EQ(BoardView::WallArt(manager().board()->walls()[0]), "ridge/wall_1_damaged");
    EXPECT_TRUE(textures.Contains(damaged));
    EXPECT_FALSE(textures.Contains(intact)) << "the intact look is gone";
    for (int chop = 0; chop < 3; ++chop) Move(Key::Right);
    textures.Clear();
    draw();
    EXPECT_FALSE(textures.Contains(damaged)) << "a broken wall is not drawn";
}

// One cell's pixels as drawn (a border of two pixels left out, where neighbours may meet).
std::vector<engine::Color> CellPixels(const engine::Image& frame, const BoardView& view, engine::GridCell cell) {
    const engine::Vector2 c = view.CellCentre(cell);
    const int half = static_cast<int>(view.cellSize() / 2) - 2;
    std::vector<engine::Color> pixels;
    for (int y = static_cast<int>(c.y) - half; y < static_cast<int>(c.y) + half; ++y)
        for (int x = static_cast<int>(c.x) - half; x < static_cast<int>(c.x) + half; ++x)
            pixels.push_back(frame.At(x, y));
    return pixels;
}

// The board's fixed pieces are drawn once and kept, and each piece's picture is kept scaled:
// what changes in play must still show. Every floor uses one picture, so a cell left bare
// must look exactly like another bare floor cell.
TEST_F(BoardViewSceneTest, KeptPicturesFollowAChoppedAndBrokenWallAndATakenPickup) {
    if (!BattlePicturesBuilt()) GTEST_SKIP() << "the battle pictures are not built";
    test_support::ScreenshotRig rig(720, 1280);
    const engine::GridCell wall{1, 0}, fuel{0, 1}, bare{2, 0};
    board = Layout(4, 2, {{Piece(PieceKind::Wall), wall}, {Piece(PieceKind::Food), fuel}});
    Open();
    StepUntilPlayersTurn();
    auto frame = [&] {
        StepSeconds(2.5);  // past the floating texts and sparks over the cells
        return rig.Draw(*world);
    };
    const BoardView& view = *world->Find("Board")->GetComponent<BoardView>();

    engine::Image shot = frame();
    const auto floor = CellPixels(shot, view, bare);
    const auto intactWall = CellPixels(shot, view, wall);
    EXPECT_FALSE(intactWall == floor) << "the wall shows";
    EXPECT_FALSE(CellPixels(shot, view, fuel) == floor) << "the fuel shows";

    Move(Key::Up);  // onto the fuel: taken
    Move(Key::Down);
    ASSERT_FALSE(manager().board()->pickups()[0].active);
    shot = frame();
    EXPECT_TRUE(CellPixels(shot, view, fuel) == CellPixels(shot, view, bare)) << "a taken pickup leaves bare floor";

    Move(Key::Right);  // the first chop
    ASSERT_TRUE(manager().board()->walls()[0].damaged);
    shot = frame();
    const auto damagedWall = CellPixels(shot, view, wall);
    EXPECT_FALSE(damagedWall == intactWall) << "the damaged look replaces the intact one";
    EXPECT_FALSE(damagedWall == CellPixels(shot, view, bare));

    for (int chop = 0; chop < 3; ++chop) Move(Key::Right);
    ASSERT_FALSE(manager().board()->walls()[0].active);
    shot = frame();
    EXPECT_TRUE(CellPixels(shot, view, wall) == CellPixels(shot, view, bare)) << "a broken wall leaves bare floor";
}

// A renderer can drop what was drawn into its target textures (a lost device, a resize on
// some drivers) and says so with an SDL event: the board draws its kept picture again. Here
// the loss is played by painting over the kept picture, and the event goes through the
// SDL queue and the dispatch the app's event pump uses.
TEST_F(BoardViewSceneTest, TheKeptPictureIsDrawnAgainWhenTheRendererLosesItsTargets) {
    if (!BattlePicturesBuilt()) GTEST_SKIP() << "the battle pictures are not built";
    test_support::ScreenshotRig rig(720, 1280);
    board = Layout(4, 2);
    beforeBattle = [&] { rig.ProvideTo(*world); };
    Open();
    StepUntilPlayersTurn();
    StepSeconds(1.0);  // the objective dialog faded out
    BoardView& view = *world->Find("Board")->GetComponent<BoardView>();
    const engine::GridCell bare{2, 1};
    const auto floor = CellPixels(rig.Draw(*world), view, bare);
    ASSERT_NE(view.fixedPicture(), nullptr) << "the fixed pieces are kept in a picture";

    constexpr engine::Color LOST{255, 0, 255, 255};
    {
        engine::Renderer::RenderTargetScope scope(rig.renderer, view.fixedPicture());
        rig.renderer.Clear(LOST);
    }
    const auto spoiled = CellPixels(rig.Draw(*world), view, bare);
    ASSERT_EQ(spoiled.front(), LOST) << "the board shows the kept picture as it is";

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (const Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SDL_Event pushed{};
        pushed.type = type;
        ASSERT_EQ(SDL_PushEvent(&pushed), 1) << SDL_GetError();
        SDL_Event event;
        int handled = 0;
        while (SDL_PollEvent(&event)) handled += engine::DispatchSdlEvent(*world, event, {720, 1280}) ? 1 : 0;
        EXPECT_EQ(handled, 1);
        Step();
        EXPECT_TRUE(CellPixels(rig.Draw(*world), view, bare) == floor) << "drawn again after event " << type;
        {
            engine::Renderer::RenderTargetScope scope(rig.renderer, view.fixedPicture());
            rig.renderer.Clear(LOST);
        }
    }
}

// The objective dialog of the first level shows the mission's own picture.
TEST_F(BoardViewSceneTest, TheObjectiveDialogShowsTheMissionsPicture) {
    board = Layout(2, 1);
    closeObjective = false;
    Open("mission_test");
    StepSeconds(2.1);
    ModalController* modal = ModalController::Instance.get();
    ASSERT_TRUE(modal && modal->IsOpen());
    ASSERT_TRUE(modal->Modal->image);
    EXPECT_TRUE(modal->Modal->image->gameObject().activeSelf());
    EXPECT_EQ(modal->Modal->image->sprite, "art/battle/objective_1.png");
    EXPECT_FALSE(world->log().Contains("does not exist")) << "no missing-picture warning";
}

}  // namespace
}  // namespace Kelvane
