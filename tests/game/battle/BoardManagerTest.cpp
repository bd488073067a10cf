/*
 * Checks the board generator by building layouts from seeded random numbers and measuring what
 * came out: piece counts, placement bounds, reachability, repeatability and whether a planner can
 * win. Tests that need a special board change missionPrefabs, columns or rows before they call
 * SetupScene. The winnability test hands the finished layout on to BoardState and BattlePlanner.
 * The last two tests leave the generator out and compare the table of mission boards with the
 * story's limits and with the compiled English story.
 */
#include "game/battle/BoardManager.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "Lint.h"
#include "engine/grid/GridPath.h"
#include "game/battle/BattlePlanner.h"
#include "game/battle/BoardState.h"
#include "game/gamebook/MissionTags.h"
#include "ink/Story.h"

namespace {

using Kelvane::BoardLayout;
using Kelvane::BoardManager;
using Kelvane::MissionBoard;
using Kelvane::PieceKind;

// Adds one for each match, so the kinds given must differ: a kind listed twice would count its
// pieces twice. Only the placed pieces are looked at, not the tiles or the exit.
int CountKind(const BoardLayout& layout, std::initializer_list<PieceKind> kinds) {
    int n = 0;
    for (const auto& p : layout.pieces)
        for (PieceKind k : kinds) n += p.piece.kind == k;
    return n;
}

// Both ends are allowed, so {3, 3} asks for exactly three. EXPECT rather than ASSERT lets the
// other counts still be reported when one is out of range.
void ExpectWithin(int count, MissionBoard::Count range, const char* what) {
    EXPECT_GE(count, range.min) << what;
    EXPECT_LE(count, range.max) << what;
}

// Every row of the generator's contract, checked on every board of every mission at every
// level from 1 to 30 (three seeds each).
TEST(BoardManagerTest, EveryMissionAndLevelGivesABoardThatKeepsTheRules) {
    BoardManager manager;
    for (int mission = 0; mission < static_cast<int>(manager.missionPrefabs.size()); ++mission) {
        const MissionBoard& config = manager.missionPrefabs[static_cast<std::size_t>(mission)];
        for (int level = 1; level <= 30; ++level)
            for (std::uint64_t seed : {1ull, 77ull, 9001ull}) {
                SCOPED_TRACE("mission " + std::to_string(mission) + " level " + std::to_string(level) + " seed " +
                             std::to_string(seed));
                // Levels stay below 31, so for one seed each pair of mission and level gets its
                // own number: seed 77, mission 2, level 5 gives 77 * 131 + 2 * 31 + 5 = 10154. A
                // failing board can be built again from the numbers in the trace.
                engine::Random random(seed * 131 + static_cast<std::uint64_t>(mission * 31 + level));
                auto layout = manager.SetupScene(level, mission, random);
                ASSERT_TRUE(layout);
                EXPECT_EQ(layout->missedPieces, 0);
                EXPECT_EQ(layout->exit.cell, (engine::GridCell{7, 7}));
                EXPECT_EQ(layout->exit.piece.kind, PieceKind::Exit);

                int outer = 0;
                // The tiles cover 10 x 10 cells, the interior and a ring one cell wide around it:
                // 100 - 64 = 36 outer walls.
                for (const auto& tile : layout->tiles) outer += tile.piece.kind == PieceKind::OuterWall;
                EXPECT_EQ(outer, 36) << "the ring around the 8 x 8 interior";
                EXPECT_EQ(layout->tiles.size(), 100u);

                // Collects the taken cells for two uses: insert reports a cell seen before, and
                // the path check below takes the set as its blockers.
                std::set<std::pair<int, int>> used;
                for (const auto& p : layout->pieces) {
                    EXPECT_GE(p.cell.x, 1) << "never in the player's column";
                    EXPECT_LE(p.cell.x, 6) << "never in the last column";
                    EXPECT_GE(p.cell.y, 0);
                    EXPECT_LE(p.cell.y, 6) << "never in the exit's row";
                    EXPECT_TRUE(used.insert({p.cell.x, p.cell.y}).second) << "two pieces share a cell";
                }
                ExpectWithin(CountKind(*layout, {PieceKind::Wall}), config.wallCount, "walls");
                ExpectWithin(CountKind(*layout, {PieceKind::Obstacle}), config.obstacleCount, "obstacles");
                ExpectWithin(CountKind(*layout, {PieceKind::Building}), config.buildingCount, "buildings");
                ExpectWithin(CountKind(*layout, {PieceKind::Food, PieceKind::Soda}), config.foodCount, "fuel");
                ExpectWithin(CountKind(*layout, {PieceKind::Collectable}), config.collectablesCount, "collectables");
                // Enemies have no range to fall in: their number depends on the level alone.
                EXPECT_EQ(CountKind(*layout, {PieceKind::Enemy}), BoardManager::EnemyCount(level));

                // Reachable on foot, walls and enemies counted as blockers too.
                engine::GridPathDef def;
                def.width = def.height = 8;
                // A negative cost closes a cell. Fuel and collectables close theirs here too,
                // which is stricter than play. The bounds checked above still leave a way: up
                // column 0 to (0, 7), then along row 7 to (7, 7).
                def.stepCost = [&used](engine::GridCell c) { return used.count({c.x, c.y}) ? -1 : 1; };
                EXPECT_TRUE(engine::IsReachable(def, {0, 0}, {7, 7})) << "the exit cannot be reached";
            }
    }
}

struct EnemyRow {
    int level;
    int enemies;
};

TEST(BoardManagerTest, EnemiesGrowWithTheLevel) {
    // The rows stand on both sides of each step, at levels 3, 7 and 15. They fit the whole part of
    // log2(level + 1): level 6 gives 2.8, so 2 enemies, and level 7 gives 3.
    for (EnemyRow row : {EnemyRow{1, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {14, 3}, {15, 4}, {30, 4}})
        EXPECT_EQ(BoardManager::EnemyCount(row.level), row.enemies) << "level " << row.level;
}

TEST(BoardManagerTest, FixedAndEmptyRangesPlaceExactlyThatMany) {
    BoardManager manager;
    MissionBoard& board = manager.missionPrefabs[0];
    // Equal ends leave the random numbers no choice of count, so the checks can be exact. The
    // level still brings its own enemy, which none of the counts below include.
    board.wallCount = {3, 3};
    board.obstacleCount = {0, 0};
    board.buildingCount = {0, 0};
    board.foodCount = {2, 2};
    board.collectablesCount = {0, 0};
    engine::Random random(5);
    auto layout = manager.SetupScene(1, 0, random);
    ASSERT_TRUE(layout);
    EXPECT_EQ(CountKind(*layout, {PieceKind::Wall}), 3);
    EXPECT_EQ(CountKind(*layout, {PieceKind::Obstacle, PieceKind::Building, PieceKind::Collectable}), 0);
    EXPECT_EQ(CountKind(*layout, {PieceKind::Food, PieceKind::Soda}), 2);
}

TEST(BoardManagerTest, SameSeedSameBoardAndAnUnknownMissionGivesNone) {
    BoardManager manager;
    // Each board needs its own generator, because drawing numbers moves a generator on: a second
    // board drawn from a would not start from seed 42.
    engine::Random a(42), b(42), c(43);
    auto first = manager.SetupScene(3, 2, a), second = manager.SetupScene(3, 2, b), other = manager.SetupScene(3, 2, c);
    ASSERT_TRUE(first && second && other);
    // Flattens a layout into values that compare with ==. Order counts as well as content, so the
    // same seed must also list its pieces and tiles in the same order.
    auto cells = [](const BoardLayout& l) {
        std::vector<std::tuple<int, int, int, std::string>> out;
        for (const auto& p : l.pieces) out.emplace_back(p.cell.x, p.cell.y, static_cast<int>(p.piece.kind), p.piece.art);
        for (const auto& p : l.tiles) out.emplace_back(p.cell.x, p.cell.y, 0, p.piece.art);
        return out;
    };
    EXPECT_EQ(cells(*first), cells(*second));
    EXPECT_NE(cells(*first), cells(*other));
    engine::Random r(1);
    // The two indexes tried are those just outside the valid range of 0 to size - 1.
    EXPECT_FALSE(manager.SetupScene(1, -1, r));
    EXPECT_FALSE(manager.SetupScene(1, static_cast<int>(manager.missionPrefabs.size()), r));
}

TEST(BoardManagerTest, ABoardAskingForMoreThanFitsPlacesWhatFits) {
    BoardManager manager;
    // Random pieces have columns 1 to 6 and rows 0 to 6, 6 * 7 = 42 cells, so 60 obstacles alone
    // overfill them. A layout must still come back, with missedPieces telling that something was
    // left out.
    manager.missionPrefabs[0].obstacleCount = {60, 60};
    engine::Random random(3);
    auto layout = manager.SetupScene(30, 0, random);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->pieces.size(), 42u) << "every free cell, once";
    EXPECT_GT(layout->missedPieces, 0);
}

// On a 3 x 6 board the random pieces all go to column 1: three obstacles and an enemy
// in five cells. Where the obstacles fill the bottom of the column, an enemy just above them
// would step into the start column ahead of the player and shut it in; the enemy never
// starts there, so every such board can be won.
TEST(BoardManagerTest, NoEnemyStartsWhereItShutsThePlayerIn) {
    BoardManager manager;
    manager.columns = 3;
    manager.rows = 6;
    MissionBoard& board = manager.missionPrefabs[0];
    board.wallCount = board.foodCount = board.collectablesCount = board.buildingCount = {0, 0};
    board.obstacleCount = {3, 3};
    // Keeps a single enemy template, so the seed cannot change which enemy comes.
    board.enemyTiles.resize(1);
    board.enemyTiles[0].playerDamage = 5;
    int sealedBottoms = 0;
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        engine::Random random(seed);
        const auto layout = manager.SetupScene(1, 0, random);
        ASSERT_TRUE(layout);
        std::set<int> obstacleRows;
        for (const auto& p : layout->pieces)
            if (p.piece.kind == PieceKind::Obstacle) obstacleRows.insert(p.cell.y);
        // Rows alone identify the case because the pieces share column 1. With rows 0 to 2 full,
        // only rows 3 and 4 are left for the enemy, and row 3 is the barred one. Without this
        // count the loop could pass without meeting such a board.
        sealedBottoms += obstacleRows == std::set<int>{0, 1, 2};
        Kelvane::BoardState state(*layout, 15, 0);
        Kelvane::BattlePlanner planner;
        // The chosen move is not used: planning from the start state is enough for fallbacks() to
        // show whether a winning plan was found.
        planner.Next(state, 0);
        EXPECT_EQ(planner.fallbacks(), 0) << "seed " << seed << ": a board that cannot be won";
    }
    EXPECT_GT(sealedBottoms, 0) << "no board put the enemy to the test";
}

TEST(BoardManagerTest, ThereIsABoardForEveryMissionIndexTheStoryMayName) {
    // Ties the table to the default limit on mission indexes, so changing one without the other
    // fails here.
    EXPECT_EQ(static_cast<int>(Kelvane::MissionBoards().size()), Kelvane::MissionLimits{}.missionCount);
}

// Each mission of the English story has a board, and its levels hold enough collectables
// at their least for the objective.
TEST(BoardManagerTest, EveryStoryMissionCanCollectItsObjective) {
    const auto path = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / "en.json";
    std::ifstream in(path);
    if (!in) GTEST_SKIP() << "the compiled English story is not built: " << path;
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    ink::Story story(json);
    const auto knots = lint::MissionKnots(json, lint::ReadStructure(json));
    ASSERT_GE(knots.size(), 7u) << "the tutorial and the six map missions";
    for (const std::string& knot : knots) {
        auto mission = Kelvane::BuildMissionData(story.TagsForContentAtPath(knot), knot);
        ASSERT_LT(mission->index, static_cast<int>(Kelvane::MissionBoards().size())) << knot;
        const auto& board = Kelvane::MissionBoards()[static_cast<std::size_t>(mission->index)];
        // Takes the worst case, the least number of collectables on every level: 2 on each of 3
        // levels promises 6, so an objective of 7 would fail.
        EXPECT_GE(board.collectablesCount.min * mission->totalLevels, mission->maxItems) << knot;
        EXPECT_GE(mission->totalLevels, 1) << knot;
    }
}

}  // namespace
