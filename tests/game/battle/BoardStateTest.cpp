/*
 * Plays the battle rules directly on BoardState, with hand-made boards and no scene or drawing. A
 * turn is split into calls that the tests make in order: PlayerAttempt decides the outcome of a
 * step and carries out a move, then PlayerEntered takes what lies in the new cell, or ChopWall
 * hits the wall that the attempt named. EnemyAttempt plays one turn of one enemy. Tables of cases
 * cover steps, walls and enemies, and the last test checks that the hash follows these changes.
 */
#include "game/battle/BoardState.h"

#include <gtest/gtest.h>

namespace {

using engine::GridCell;
using Kelvane::BoardLayout;
using Kelvane::BoardState;
using Kelvane::MoveKind;
using Kelvane::PieceKind;
using Kelvane::PieceTemplate;

// The default of 4 hit points makes a wall last four chops. Only an enemy gets a playerDamage
// above zero.
PieceTemplate Piece(PieceKind kind, int hp = 4, bool trigger = false, bool destroy = false) {
    PieceTemplate t;
    t.kind = kind;
    t.art = "x";
    t.hp = hp;
    t.isTriggerObjective = trigger;
    t.isDestroyObjective = destroy;
    t.playerDamage = kind == PieceKind::Enemy ? 5 : 0;
    return t;
}

// An 8 x 8 board with its outer ring and the given pieces; the player starts at (0, 0).
BoardLayout Layout(std::vector<Kelvane::PlacedPiece> pieces) {
    BoardLayout layout;
    // Both loops run from -1 to 8, so the ring lies just outside the playable cells 0 to 7: 36
    // outer walls around 64 floor tiles.
    for (int x = -1; x <= 8; ++x)
        for (int y = -1; y <= 8; ++y) {
            const bool outer = x == -1 || y == -1 || x == 8 || y == 8;
            layout.tiles.push_back({Piece(outer ? PieceKind::OuterWall : PieceKind::Floor), {x, y}});
        }
    layout.pieces = std::move(pieces);
    layout.exit = {Piece(PieceKind::Exit), {7, 7}};
    return layout;
}

// One step from (0, 0) with 15 fuel: the direction tried, with dy = 1 meaning up, and the outcome
// and fuel expected after it.
struct StepCase {
    const char* name;
    Kelvane::PlacedPiece neighbour;  // placed at (1, 0), right of the player
    int dx, dy;
    MoveKind kind;
    int foodAfter;
};

class PlayerStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(PlayerStepTest, AStepCostsOneFuelAndABlockedOneNone) {
    const StepCase& c = GetParam();
    BoardState board(Layout({c.neighbour}), 15, 0);
    auto result = board.PlayerAttempt(c.dx, c.dy);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(board.player().food, c.foodAfter);
    // Only a move may change the cell; after a chop or a block the player must still be at the
    // start. The parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(board.player().cell, c.kind == MoveKind::Moved ? result.to : (GridCell{0, 0}));
    EXPECT_EQ(board.player().facing, BoardState::FacingFor(c.dx, c.dy)) << "a blocked attempt turns the piece too";
}

// In free_cell the player steps onto fuel and still ends with 14, not more, because the pickup is
// taken by PlayerEntered, which this test does not call. In the last two rows the border stops the
// step and the neighbour plays no part.
INSTANTIATE_TEST_SUITE_P(
    Steps, PlayerStepTest,
    ::testing::Values(StepCase{"free_cell", {Piece(PieceKind::Food), {1, 0}}, 1, 0, MoveKind::Moved, 14},
                      StepCase{"up_is_free", {Piece(PieceKind::Obstacle), {1, 0}}, 0, 1, MoveKind::Moved, 14},
                      StepCase{"wall_is_chopped", {Piece(PieceKind::Wall), {1, 0}}, 1, 0, MoveKind::Chop, 15},
                      StepCase{"obstacle_blocks", {Piece(PieceKind::Obstacle), {1, 0}}, 1, 0, MoveKind::Blocked, 15},
                      StepCase{"building_blocks", {Piece(PieceKind::Building), {1, 0}}, 1, 0, MoveKind::Blocked, 15},
                      StepCase{"enemy_blocks", {Piece(PieceKind::Enemy), {1, 0}}, 1, 0, MoveKind::Blocked, 15},
                      StepCase{"outer_wall_blocks", {Piece(PieceKind::Food), {1, 0}}, -1, 0, MoveKind::Blocked, 15},
                      StepCase{"board_edge_below", {Piece(PieceKind::Food), {1, 0}}, 0, -1, MoveKind::Blocked, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardStateTest, PickupsAreTakenOnceAndFuelOnlyWithFuelLeft) {
    BoardState board(Layout({{Piece(PieceKind::Food), {1, 0}},
                             {Piece(PieceKind::Soda), {2, 0}},
                             {Piece(PieceKind::Collectable), {3, 0}}}),
                     15, 2);
    // Each attempt pays for the step before the pickup is taken: 15 - 1 = 14, and the food brings
    // it to 24, so it is worth 10.
    board.PlayerAttempt(1, 0);
    EXPECT_EQ(board.PlayerEntered().kind, PieceKind::Food);
    EXPECT_EQ(board.player().food, 24);
    board.PlayerAttempt(1, 0);
    EXPECT_EQ(board.PlayerEntered().fuel, 20);
    board.PlayerAttempt(1, 0);
    EXPECT_EQ(board.PlayerEntered().kind, PieceKind::Collectable);
    EXPECT_EQ(board.player().items, 3);
    // Steps back to (2, 0) and again onto (3, 0), to enter the collectable's cell a second time.
    board.PlayerAttempt(-1, 0);
    board.PlayerAttempt(1, 0);
    EXPECT_EQ(board.PlayerEntered().kind, PieceKind::Floor) << "used up";
    EXPECT_EQ(board.player().items, 3);

    // The single unit of fuel is spent on the step itself, so the tank is already at 0 when the
    // food's cell is entered. The food must then stay on the board.
    BoardState dry(Layout({{Piece(PieceKind::Food), {1, 0}}}), 1, 0);
    dry.PlayerAttempt(1, 0);
    EXPECT_EQ(dry.player().food, 0);
    EXPECT_EQ(dry.PlayerEntered().kind, PieceKind::Floor) << "an empty tank takes no fuel";
    EXPECT_TRUE(dry.pickups()[0].active);
}

// A wall's hit points and objective flags, how often it is chopped, and the items and state
// expected afterwards.
struct WallCase {
    const char* name;
    int hp;
    bool trigger, destroy;
    int chops;
    int itemsAfter;
    bool destroyed;
};

class WallChopTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(WallChopTest, ChopsBreakTheWallAndCreditItsObjectiveOnce) {
    const WallCase& c = GetParam();
    BoardState board(Layout({{Piece(PieceKind::Wall, c.hp, c.trigger, c.destroy), {1, 0}}}), 15, 0);
    for (int i = 0; i < c.chops; ++i) {
        auto result = board.PlayerAttempt(1, 0);
        // Stops the test if the wall opens too early: the attempt would then be a move, and its
        // wallIndex would not name a wall to chop.
        ASSERT_EQ(result.kind, MoveKind::Chop) << "chop " << i + 1;
        board.ChopWall(result.wallIndex);
    }
    EXPECT_EQ(board.player().items, c.itemsAfter);
    // A broken wall stays in walls() with active off, so index 0 can still be read.
    EXPECT_EQ(!board.walls()[0].active, c.destroyed);
    EXPECT_TRUE(board.walls()[0].damaged);
    EXPECT_EQ(board.player().food, 15) << "chopping costs no fuel";
    if (c.destroyed) {
        EXPECT_EQ(board.PlayerAttempt(1, 0).kind, MoveKind::Moved) << "the cell is open now";
    }
}

// Either flag alone credits one item on a wall of four hit points, the trigger at the first chop
// and the destroy flag at the break. The last row fixes the case where one hit is both first and
// last on a wall with both flags: no item is credited.
INSTANTIATE_TEST_SUITE_P(
    Walls, WallChopTest,
    ::testing::Values(WallCase{"three_chops_leave_it", 4, false, false, 3, 0, false},
                      WallCase{"fourth_chop_breaks_it", 4, false, false, 4, 0, true},
                      WallCase{"trigger_credits_first_chop", 4, true, false, 4, 1, true},
                      WallCase{"destroy_credits_the_break", 4, false, true, 4, 1, true},
                      WallCase{"destroy_not_before_break", 4, false, true, 3, 0, false},
                      WallCase{"both_on_one_hit_wall_credit_nothing", 1, true, true, 1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct EnemyCase {
    const char* name;
    GridCell enemy;
    GridCell blocker;  // an obstacle; (-5, -5) for none
    MoveKind secondTurn;
    GridCell after;
};

class EnemyTurnTest : public ::testing::TestWithParam<EnemyCase> {};

TEST_P(EnemyTurnTest, EnemiesRestThenChaseAlongTheColumnOrTheRow) {
    const EnemyCase& c = GetParam();
    std::vector<Kelvane::PlacedPiece> pieces{{Piece(PieceKind::Enemy), c.enemy}};
    // A negative x stands for no obstacle, so (-5, -5) adds no piece.
    if (c.blocker.x >= 0) pieces.push_back({Piece(PieceKind::Obstacle), c.blocker});
    BoardState board(Layout(pieces), 15, 0);
    // The player stays at (0, 0) through all three attempts, so only the enemy's own rhythm of
    // rest, act, rest shows. The second rest is due whether the enemy moved, struck or was
    // blocked.
    EXPECT_EQ(board.EnemyAttempt(0).kind, MoveKind::Rest) << "a new enemy never acts on its first turn";
    EXPECT_EQ(board.enemies()[0].cell, c.enemy);
    EXPECT_EQ(board.EnemyAttempt(0).kind, c.secondTurn);
    EXPECT_EQ(board.enemies()[0].cell, c.after);
    EXPECT_EQ(board.EnemyAttempt(0).kind, MoveKind::Rest) << "every second turn";
}

// Outside the player's column the enemy tries its row first: from (3, 3) it goes to (2, 3), though
// the player is also below it. With an obstacle there it stays put and does not try the column
// instead.
INSTANTIATE_TEST_SUITE_P(
    Enemies, EnemyTurnTest,
    ::testing::Values(EnemyCase{"same_column_moves_down", {0, 4}, {-5, -5}, MoveKind::Moved, {0, 3}},
                      EnemyCase{"other_column_moves_left", {3, 3}, {-5, -5}, MoveKind::Moved, {2, 3}},
                      EnemyCase{"diagonal_neighbour_moves_in_row", {1, 1}, {-5, -5}, MoveKind::Moved, {0, 1}},
                      EnemyCase{"next_to_player_attacks", {1, 0}, {-5, -5}, MoveKind::Attack, {1, 0}},
                      EnemyCase{"above_player_attacks", {0, 1}, {-5, -5}, MoveKind::Attack, {0, 1}},
                      EnemyCase{"blocked_only_turns", {3, 3}, {2, 3}, MoveKind::Blocked, {3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardStateTest, TheHashFollowsTheStateAndOnlyTheState) {
    auto layout = Layout({{Piece(PieceKind::Enemy), {4, 4}}, {Piece(PieceKind::Wall), {2, 2}}});
    BoardState a(layout, 15, 0), b(layout, 15, 0);
    EXPECT_EQ(a.Hash(), b.Hash());
    a.PlayerAttempt(0, 1);
    EXPECT_NE(a.Hash(), b.Hash());
    b.PlayerAttempt(0, 1);
    EXPECT_EQ(a.Hash(), b.Hash());
    // The enemy's first turn is a rest, so its cell stays (4, 4) and only its resting state can
    // change the hash.
    a.EnemyAttempt(0);
    EXPECT_NE(a.Hash(), b.Hash()) << "the enemy's rest counts";
    // Once b's enemy has rested too, the boards differ in fuel alone, 14 - 5 = 9 against 14, so
    // the last check shows that fuel is part of the hash.
    a.LoseFood(5);
    b.EnemyAttempt(0);
    EXPECT_NE(a.Hash(), b.Hash());
}

}  // namespace
