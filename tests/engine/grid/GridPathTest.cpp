/*
 * Checks ShortestPath and IsReachable on a small field: the way around a wall, goals that cannot
 * be reached, the weighing of costly cells and a blocked goal that may be entered. A step-cost
 * callback describes the field, and a returned path leaves out the start but includes the goal.
 */
#include "engine/grid/GridPath.h"

#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace {

using engine::GridCell;

// A 5 x 5 field whose blocked cells are given as a set.
engine::GridPathDef Field(std::set<std::pair<int, int>> blocked, std::set<std::pair<int, int>> costly = {}) {
    engine::GridPathDef def;
    def.width = def.height = 5;
    // The sets are captured by copy because the callback outlives this function's parameters. A
    // negative cost marks a cell as blocked.
    def.stepCost = [blocked, costly](GridCell c) {
        if (blocked.count({c.x, c.y})) return -1;
        return costly.count({c.x, c.y}) ? 10 : 1;
    };
    return def;
}

TEST(GridPathTest, GoesAroundAWallWithFourNeighbourSteps) {
    auto def = Field({{2, 0}, {2, 1}, {2, 2}, {2, 3}});
    auto path = engine::ShortestPath(def, {0, 0}, {4, 0});
    // The wall leaves a gap only at y 4: four steps down, four across and four back up make 12.
    ASSERT_EQ(path.size(), 12u);
    EXPECT_EQ(path.back(), (GridCell{4, 0}));
    GridCell at{0, 0};
    for (GridCell next : path) {
        EXPECT_EQ(std::abs(next.x - at.x) + std::abs(next.y - at.y), 1) << "one cell per step";
        EXPECT_FALSE(next.x == 2 && next.y < 4) << "never through the wall";
        at = next;
    }
}

TEST(GridPathTest, UnreachableAndDegenerateCasesGiveNoPath) {
    auto walled = Field({{1, 0}, {0, 1}, {1, 1}});
    EXPECT_TRUE(engine::ShortestPath(walled, {0, 0}, {4, 4}).empty());
    EXPECT_FALSE(engine::IsReachable(walled, {0, 0}, {4, 4}));
    EXPECT_TRUE(engine::IsReachable(walled, {0, 0}, {0, 0}));
    EXPECT_TRUE(engine::ShortestPath(walled, {0, 0}, {9, 9}).empty()) << "goal off the field";
}

TEST(GridPathTest, CostlyCellsAreAvoidedWhenADetourIsCheaper) {
    auto def = Field({}, {{1, 0}});
    auto path = engine::ShortestPath(def, {0, 0}, {2, 0});
    ASSERT_FALSE(path.empty());
    for (GridCell c : path) EXPECT_FALSE(c == (GridCell{1, 0}));
    // Straight through costs 10 + 1 = 11; the detour by row 1 takes four steps of cost 1.
    EXPECT_EQ(path.size(), 4u);
}

TEST(GridPathTest, ABlockedGoalCanBeMadeEnterable) {
    auto def = Field({{4, 4}});
    EXPECT_TRUE(engine::ShortestPath(def, {0, 0}, {4, 4}).empty());
    def.goalAlwaysEnterable = true;
    // Four steps along each axis, the last one into the blocked corner.
    EXPECT_EQ(engine::ShortestPath(def, {0, 0}, {4, 4}).size(), 8u);
}

}  // namespace
