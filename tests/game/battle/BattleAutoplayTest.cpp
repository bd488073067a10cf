// The battle autoplay's policy on small boards, and its transcript in the real scene.
#include <gtest/gtest.h>

#include "BattleSceneFixture.h"
#include "game/battle/BattleAutoplay.h"
#include "game/battle/BattleScene.h"
#include "game/gamebook/GamebookManager.h"

namespace Kelvane {
namespace {

struct PolicyCase {
    const char* name;
    std::vector<PlacedPiece> pieces;
    int food;
    int itemsNeeded;
    Step expected;
    bool lastLevel = true;
};

class BattlePolicyTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(BattlePolicyTest, TheNextStepLeadsToWhatTheMissionNeeds) {
    const PolicyCase& c = GetParam();
    BoardState board(BattleSceneTest::Layout(3, 3, c.pieces), c.food, 0);
    auto step = BattleAutoplay::ChooseStep(board, c.itemsNeeded, c.lastLevel);
    ASSERT_TRUE(step);
    EXPECT_EQ(*step, c.expected);
}

PlacedPiece At(PieceKind kind, int x, int y) { return {BattleSceneTest::Piece(kind), {x, y}}; }

// A 3 x 3 board (exit at (2, 2)); the obstacles at (1, 1) and (2, 0) make (1, 0) a dead end,
// so only the step up leads to the exit.
std::vector<PlacedPiece> DeadEndRight(std::vector<PlacedPiece> more = {}) {
    std::vector<PlacedPiece> pieces{At(PieceKind::Obstacle, 1, 1), At(PieceKind::Obstacle, 2, 0)};
    pieces.insert(pieces.end(), more.begin(), more.end());
    return pieces;
}

INSTANTIATE_TEST_SUITE_P(
    Policy, BattlePolicyTest,
    ::testing::Values(
        PolicyCase{"nothing_needed_goes_to_exit", DeadEndRight({At(PieceKind::Collectable, 1, 0)}), 15, 0, Step{0, 1}},
        PolicyCase{"needed_collectable_first", DeadEndRight({At(PieceKind::Collectable, 1, 0)}), 15, 1, Step{1, 0}},
        PolicyCase{"fuel_when_the_tank_is_short", DeadEndRight({At(PieceKind::Food, 1, 0)}), 3, 0, Step{1, 0}},
        // Before the last level fuel is worth a detour (the next level starts with what is
        // left); on the last one only when the tank would not last.
        PolicyCase{"near_fuel_is_worth_a_detour_before_the_last_level", DeadEndRight({At(PieceKind::Food, 1, 0)}), 15, 0,
                   Step{1, 0}, false},
        PolicyCase{"no_detour_for_fuel_on_the_last_level", DeadEndRight({At(PieceKind::Food, 1, 0)}), 15, 0, Step{0, 1}},
        PolicyCase{"away_from_an_enemy_on_the_right", {At(PieceKind::Enemy, 2, 1)}, 15, 0, Step{0, 1}},
        PolicyCase{"away_from_an_enemy_above", {At(PieceKind::Enemy, 1, 2)}, 15, 0, Step{1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class BattleAutoplayTest : public BattleSceneTest {};

TEST_F(BattleAutoplayTest, PlaysTheLevelAndWritesItsRows) {
    board = Layout(3, 1, {{Piece(PieceKind::Collectable), {1, 0}}});
    std::vector<std::string> rows;
    std::unique_ptr<BattleAutoplay> autoplay;
    beforeBattle = [&] {
        autoplay = std::make_unique<BattleAutoplay>(*world, [&rows](const std::string& row) { rows.push_back(row); });
        gamebook().currentLevel = 1;  // the last of two levels
        prefs->SetEnergy(15);
    };
    Open("mission_test", 9);
    for (int frame = 0; frame < 600 && outcomes.empty(); ++frame) {
        autoplay->BeforeStep();
        Step();
    }
    const std::vector<std::string> expected = {
        "{\"battle\": {\"mission\": 1, \"level\": 2, \"seed\": " + std::to_string(manager().seed()) + "}}",
        "{\"move\": \"right\", \"fuel\": 14}",
        "{\"move\": \"right\", \"fuel\": 13}",
        "{\"outcome\": \"victory\", \"level\": 2}",
    };
    EXPECT_EQ(rows, expected);
    for (int frame = 0; frame < 120 && ActiveScene() == GameManager::SCENE; ++frame) {
        autoplay->BeforeStep();
        Step();
    }
    EXPECT_EQ(ActiveScene(), GameManager::MAIN_SCENE) << "the victory message was answered";
    EXPECT_EQ(StoryText(), "Mission won.");
}

TEST_F(BattleAutoplayTest, TheLevelCardsPictureIsAskedForWhileTheCardStandsAndTheLevelsAfterIt) {
    board = Layout(8, 8);
    std::vector<std::pair<std::string, double>> shots;
    std::unique_ptr<BattleAutoplay> autoplay;
    beforeBattle = [&] {
        autoplay = std::make_unique<BattleAutoplay>(*world, nullptr);
        autoplay->onShot = [&shots](const std::string& what, double inSeconds) { shots.emplace_back(what, inSeconds); };
    };
    Open("mission_test");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].first, "battle-1-level-1-card");
    EXPECT_EQ(shots[1].first, "battle-1-level-1");
    auto card = [] { return BattleUIController::Instance->levelImage->activeSelf(); };
    ASSERT_TRUE(card());
    StepSeconds(shots[0].second);
    EXPECT_TRUE(card()) << "the card's picture shows the card";
    StepSeconds(shots[1].second - shots[0].second);
    EXPECT_FALSE(card()) << "the level's picture shows the board in play";
    EXPECT_FALSE(manager().doingSetup);
}

}  // namespace
}  // namespace Kelvane

namespace Kelvane {
namespace {

// The tutorial at the battle seeds where the old route walked into losing, played in the
// real scene from the level card to the outcome, the way `--autoplay --seed N` plays it.
class TutorialSeedTest : public BattleSceneTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(TutorialSeedTest, TheAutoplayWinsTheDrill) {
    std::unique_ptr<BattleAutoplay> autoplay;
    std::vector<std::string> rows;
    beforeBattle = [&] {
        autoplay = std::make_unique<BattleAutoplay>(*world, [&rows](const std::string& row) { rows.push_back(row); });
        gamebook().MissionData->maxItems = 3;  // the story's drill
    };
    Open("tutorial_mission", GetParam());
    for (int frame = 0; frame < 20000 && outcomes.empty(); ++frame) {
        autoplay->BeforeStep();
        Step();
    }
    ASSERT_EQ(outcomes.size(), 1u) << "no outcome after " << rows.size() << " rows";
    EXPECT_EQ(outcomes[0].first, MissionOutcome::Victory) << rows.size() - 1 << " moves, the last: " << rows.back();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TutorialSeedTest, ::testing::Values(8u, 29u));

// A 3 x 6 board whose column 1 is blocked up to the enemy at (1, 3): the enemy steps into the
// start column ahead of the player and then only moves along it. No plan can win it.
TEST(BattlePlannerTest, APlayerShutIntoTheStartColumnHasNoPlan) {
    PlacedPiece enemy = At(PieceKind::Enemy, 1, 3);
    enemy.piece.playerDamage = 5;
    const BoardLayout layout = BattleSceneTest::Layout(
        3, 6, {At(PieceKind::Obstacle, 1, 0), At(PieceKind::Obstacle, 1, 1), At(PieceKind::Obstacle, 1, 2), enemy});
    BoardState board(layout, 15, 0);
    BattlePlanner planner;
    ASSERT_TRUE(planner.Next(board, 0));
    EXPECT_EQ(planner.plansMade(), 1);
    EXPECT_EQ(planner.fallbacks(), 1) << "a plan was found on a board that cannot be won";
}

// A plan is made once and followed while the board goes as predicted.
TEST(BattlePlannerTest, OnePlanCarriesTheWholeLevel) {
    BoardState board(BattleSceneTest::Layout(5, 5, {At(PieceKind::Collectable, 2, 2), At(PieceKind::Obstacle, 1, 1)}), 15, 0);
    BattlePlanner planner;
    int turns = 0;
    for (; turns < 20; ++turns) {
        const auto step = planner.Next(board, 1);
        ASSERT_TRUE(step);
        if (board.PlayerAttempt(step->dx, step->dy).kind == MoveKind::Moved &&
            board.PlayerEntered().kind == PieceKind::Exit)
            break;
    }
    EXPECT_EQ(board.player().cell, (engine::GridCell{4, 4}));
    EXPECT_EQ(board.player().items, 1);
    EXPECT_EQ(turns + 1, 8) << "the shortest way through the collectable";
    EXPECT_EQ(planner.plansMade(), 1);
}

}  // namespace
}  // namespace Kelvane
