// Every mission's boards can be won: the autoplay's policy, playing the rules turn by turn
// (the player, then every enemy, hits landing at once), wins most seeds of every mission.
#include <gtest/gtest.h>

#include "game/battle/BattleAutoplay.h"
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

// Plays one mission: how it ended.
enum Result { WON, OUT_OF_FUEL, HIT_DRY, NO_EXIT, TOO_FEW_ITEMS, RESULTS };

Result PlayMission(const MissionRow& mission, std::uint64_t seed) {
    BoardManager manager;
    engine::Random random(seed);
    int food = 15, items = 0;
    for (int level = 1; level <= mission.levels; ++level) {
        BoardState board(*manager.SetupScene(level, mission.index, random), food, items);
        bool exited = false;
        for (int turn = 0; turn < 200 && !exited; ++turn) {
            const auto step = BattleAutoplay::ChooseStep(board, mission.maxItems - board.player().items);
            const MoveResult move = board.PlayerAttempt(step->dx, step->dy);
            if (move.kind == MoveKind::Chop) board.ChopWall(move.wallIndex);
            if (board.player().food <= 0) return OUT_OF_FUEL;
            if (move.kind == MoveKind::Moved && board.PlayerEntered().kind == PieceKind::Exit) {
                exited = true;
                break;
            }
            for (std::size_t e = 0; e < board.enemies().size(); ++e)
                if (board.EnemyAttempt(e).kind == MoveKind::Attack) board.LoseFood(board.enemies()[e].playerDamage);
            if (board.player().food <= 0) return HIT_DRY;
        }
        if (!exited) return NO_EXIT;
        food = board.player().food;
        items = board.player().items;
    }
    return items >= mission.maxItems ? WON : TOO_FEW_ITEMS;
}

TEST(PolicySweepTest, TheAutoplayWinsMostBoardsOfEveryMission) {
    for (const MissionRow& mission : MISSIONS) {
        int ends[RESULTS] = {};
        constexpr int SEEDS = 40;
        for (int seed = 1; seed <= SEEDS; ++seed) ++ends[PlayMission(mission, static_cast<std::uint64_t>(seed) * 7919)];
        EXPECT_GE(ends[WON], SEEDS * 6 / 10)
            << "mission " << mission.index << ": won " << ends[WON] << " of " << SEEDS << "; lost " << ends[OUT_OF_FUEL]
            << " out of fuel, " << ends[HIT_DRY] << " to hits, " << ends[NO_EXIT] << " without reaching the exit, "
            << ends[TOO_FEW_ITEMS] << " short of the objective";
    }
}

}  // namespace
}  // namespace Kelvane
