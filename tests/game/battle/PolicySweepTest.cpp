// Every mission's boards can be won: the autoplay's planner, playing the rules turn by turn
// (the player, then every enemy, hits landing at once), wins nearly every seed of every
// mission, and the seeds once lost win now. Levels take their seeds from a BattleRandom as
// in the game, so a mission's first level here is the first battle of a `--seed N` run.
#include <gtest/gtest.h>

#include "game/battle/BattlePlanner.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/BoardState.h"

namespace Kelvane {
namespace {

struct MissionRow {
    int index;
    int levels;
    int maxItems;
};

// The story's missions: the tutorial drill and the six of the map (levels, objective).
constexpr MissionRow MISSIONS[] = {{0, 1, 3}, {1, 1, 3}, {2, 2, 4}, {3, 2, 4}, {4, 2, 5}, {5, 3, 5}, {6, 3, 6}};

enum Result { WON, OUT_OF_FUEL, HIT_DRY, NO_EXIT, TOO_FEW_ITEMS, RESULTS };

struct Play {
    Result result = WON;
    std::vector<Step> steps;
};

// Plays one mission from the first level's 15 fuel.
Play PlayMission(const MissionRow& mission, std::uint64_t seed) {
    Play play;
    BattleRandom seeds(seed);
    BoardManager manager;
    BattlePlanner planner;
    int food = 15, items = 0;
    for (int level = 1; level <= mission.levels; ++level) {
        engine::Random random(seeds.NextLevelSeed());
        BoardState board(*manager.SetupScene(level, mission.index, random), food, items);
        bool exited = false;
        for (int turn = 0; turn < 200 && !exited; ++turn) {
            const auto step = planner.Next(board, mission.maxItems - board.player().items, level == mission.levels);
            play.steps.push_back(*step);
            const MoveResult move = board.PlayerAttempt(step->dx, step->dy);
            if (move.kind == MoveKind::Chop) board.ChopWall(move.wallIndex);
            if (board.player().food <= 0) return {OUT_OF_FUEL, play.steps};
            if (move.kind == MoveKind::Moved && board.PlayerEntered().kind == PieceKind::Exit) {
                exited = true;
                break;
            }
            for (std::size_t e = 0; e < board.enemies().size(); ++e)
                if (board.EnemyAttempt(e).kind == MoveKind::Attack) board.LoseFood(board.enemies()[e].playerDamage);
            if (board.player().food <= 0) return {HIT_DRY, play.steps};
        }
        if (!exited) return {NO_EXIT, play.steps};
        food = board.player().food;
        items = board.player().items;
    }
    play.result = items >= mission.maxItems ? WON : TOO_FEW_ITEMS;
    return play;
}

TEST(PolicySweepTest, TheAutoplayWinsNearlyEveryBoardOfEveryMission) {
    for (const MissionRow& mission : MISSIONS) {
        int ends[RESULTS] = {};
        std::string lost;
        constexpr int SEEDS = 40;
        for (int seed = 1; seed <= SEEDS; ++seed) {
            const Result result = PlayMission(mission, static_cast<std::uint64_t>(seed)).result;
            ++ends[result];
            if (result != WON) lost += " " + std::to_string(seed);
        }
        EXPECT_GE(ends[WON], SEEDS - 3)
            << "mission " << mission.index << ": won " << ends[WON] << " of " << SEEDS << "; lost " << ends[OUT_OF_FUEL]
            << " out of fuel, " << ends[HIT_DRY] << " to hits, " << ends[NO_EXIT] << " without reaching the exit, "
            << ends[TOO_FEW_ITEMS] << " short of the objective (seeds" << lost << ")";
    }
}

// Seeds the old route lost (8 and 29: the tutorial; 30: the second level of the ruins shut
// the player into the start column), each over every mission, played twice: the same moves
// and a win every time.
class PolicySeedTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(PolicySeedTest, WinsEveryMissionTheSameWayTwice) {
    for (const MissionRow& mission : MISSIONS) {
        const Play first = PlayMission(mission, GetParam());
        EXPECT_EQ(first.result, WON) << "mission " << mission.index;
        EXPECT_EQ(PlayMission(mission, GetParam()).steps, first.steps) << "mission " << mission.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PolicySeedTest, ::testing::Values(8u, 29u, 30u));

}  // namespace
}  // namespace Kelvane
