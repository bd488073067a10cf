#pragma once
// Shortest paths over a rectangle of cells with 4-neighbour steps (up, down, left, right),
// for reachability checks and simple move policies.

#include <functional>
#include <vector>

#include "engine/grid/TileGrid.h"

namespace engine {

struct GridPathDef {
    GridCell origin;  // the searched rectangle: [origin, origin + size)
    int width = 0;
    int height = 0;
    // The cost of stepping into a cell: a negative value means the cell cannot be entered.
    // The goal is entered whatever its cost says only when `goalAlwaysEnterable` is set.
    std::function<int(GridCell)> stepCost;
    bool goalAlwaysEnterable = false;
};

// The cheapest path from `from` to `to` (Dijkstra; ties broken by the fixed neighbour order
// up, right, down, left, so the result is the same on every run). The cells after `from`
// up to and including `to`; empty when `to` cannot be reached or equals `from`.
std::vector<GridCell> ShortestPath(const GridPathDef& def, GridCell from, GridCell to);

// Whether `to` can be reached from `from` (true when they are the same cell).
bool IsReachable(const GridPathDef& def, GridCell from, GridCell to);

}  // namespace engine
