/*
 * Checks TileGrid's lookups by cell and layer mask, its line tests and the moving of occupants.
 * Tests start from a fresh Board, so a change made in one cannot reach another. The line cases
 * share one parameterized body, and their names become the test names.
 */
#include "engine/grid/TileGrid.h"

#include <gtest/gtest.h>

namespace {

using engine::GridCell;
using engine::TileGrid;

// Separate bits, so that a mask can join layers with |.
constexpr std::uint32_t BLOCK = 1, TRIGGER = 2;

// A 10 x 10 board from (-1, -1) with a wall at (3, 2) and a pickup (trigger) at (2, 2).
struct Board {
    // Covers -1 to 8 on both axes, which puts (9, 8) just outside. The grid must stay the first
    // member, because the ids below are initialized by adding to it.
    TileGrid grid{{-1, -1}, 10, 10};
    engine::OccupantId wall = grid.Add({3, 2}, BLOCK, "Wall", 7);
    engine::OccupantId pickup = grid.Add({2, 2}, TRIGGER, "Food");
};

TEST(TileGridTest, AtFindsActiveOccupantsOnTheMaskOnly) {
    Board b;
    EXPECT_EQ(b.grid.At({3, 2}, BLOCK), b.wall);
    EXPECT_FALSE(b.grid.At({3, 2}, TRIGGER));
    EXPECT_EQ(b.grid.At({2, 2}, BLOCK | TRIGGER), b.pickup);
    EXPECT_FALSE(b.grid.At({20, 2}, BLOCK)) << "off the board is empty, not an error";
    b.grid.SetActive(b.wall, false);
    EXPECT_FALSE(b.grid.At({3, 2}, BLOCK));
    // Deactivating hides an occupant from At but keeps its record and payload readable by id.
    EXPECT_EQ(b.grid.Get(b.wall).payload, 7);
}

// When hit is false, hitCell is not compared and may stay empty.
struct LineCase {
    const char* name;
    GridCell from, to;
    bool hit;
    GridCell hitCell;
};

class TileGridLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(TileGridLineTest, LinecastReportsTheFirstBlockerAfterTheStart) {
    Board b;
    // Puts a blocker on the start cell of one case, where a line that tested its own start would
    // wrongly report a hit.
    b.grid.Add({0, 0}, BLOCK, "Player");
    const LineCase& c = GetParam();
    auto hit = b.grid.Linecast(c.from, c.to, BLOCK);
    ASSERT_EQ(hit.has_value(), c.hit);
    if (c.hit) {
        EXPECT_EQ(hit->cell, c.hitCell);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TileGridLineTest,
    ::testing::Values(LineCase{"step_into_wall", {2, 2}, {3, 2}, true, {3, 2}},
                      LineCase{"step_away_from_wall", {2, 2}, {1, 2}, false, {}},
                      LineCase{"start_cell_is_not_tested", {0, 0}, {0, 1}, false, {}},
                      LineCase{"long_line_stops_at_first", {0, 2}, {6, 2}, true, {3, 2}},
                      LineCase{"trigger_does_not_block", {1, 2}, {2, 2}, false, {}},
                      LineCase{"off_board_is_open", {8, 8}, {9, 8}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileGridTest, MoveRelinksTheCellAndIgnoreSkipsTheMover) {
    Board b;
    auto piece = b.grid.Add({4, 4}, BLOCK, "Enemy");
    b.grid.Move(piece, {4, 5});
    EXPECT_FALSE(b.grid.At({4, 4}, BLOCK));
    EXPECT_EQ(b.grid.At({4, 5}, BLOCK), piece);
    // The piece now stands on the line's end cell and would block itself if its id were not passed
    // to be ignored.
    EXPECT_FALSE(b.grid.Linecast({4, 4}, {4, 5}, BLOCK, piece));
    EXPECT_EQ(b.grid.AllAt({4, 5}, BLOCK).size(), 1u);
}

}  // namespace
