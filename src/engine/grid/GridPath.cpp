/*
 * Finds cheapest routes on a rectangular grid with Dijkstra's algorithm. Cells are flattened to
 * indices into two arrays, one with the best known cost and one with the cell each was reached
 * from; the search fills them and the path is read backwards from the goal. Reachability is
 * answered by running the same search.
 */
#include "engine/grid/GridPath.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace engine {

namespace {

constexpr GridCell NEIGHBOURS[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// Good for one Run: the arrays are set up in the constructor and not reset afterwards. It keeps a
// reference to the definition, which must outlive it.
class Search {
public:
    explicit Search(const GridPathDef& def)
        : def_(def), cost_(Size(), std::numeric_limits<int>::max()), previous_(Size(), -1) {}

    bool Inside(GridCell c) const {
        return c.x >= def_.origin.x && c.y >= def_.origin.y && c.x < def_.origin.x + def_.width &&
               c.y < def_.origin.y + def_.height;
    }

    // Dijkstra from `from` until `to` is settled; returns whether it was reached.
    bool Run(GridCell from, GridCell to) {
        cost_[Index(from)] = 0;
        open_.push({0, Index(from)});
        while (!open_.empty()) {
            const auto [c, index] = open_.top();
            open_.pop();
            // A cell that got cheaper is pushed again rather than updated. If it was queued at 5
            // and then at 3, the 3 is handled first and the 5 is skipped here.
            if (c > cost_[index]) continue;
            const GridCell cell = Cell(index);
            // Tested on removal from the queue, not on insertion, because a cheaper way to the
            // goal may still turn up until then.
            if (cell == to) return true;
            for (GridCell step : NEIGHBOURS) Relax(index, cell + step, to);
        }
        return false;
    }

    // Needs a Run that returned true; otherwise the chain of predecessors ends at -1 instead of at
    // `from`.
    std::vector<GridCell> PathTo(GridCell from, GridCell to) const {
        std::vector<GridCell> path;
        for (int index = Index(to); index != Index(from); index = previous_[index]) path.push_back(Cell(index));
        std::reverse(path.begin(), path.end());
        return path;
    }

private:
    using Entry = std::pair<int, int>;  // cost, cell index

    std::size_t Size() const {
        return static_cast<std::size_t>(std::max(def_.width, 0)) * static_cast<std::size_t>(std::max(def_.height, 0));
    }
    // Row by row from the origin: with origin (2,3) and width 5, cell (4,4) is 1*5+2 = 7, and
    // Cell(7) gives (2+2, 3+1) back.
    int Index(GridCell c) const { return (c.y - def_.origin.y) * def_.width + (c.x - def_.origin.x); }
    GridCell Cell(int index) const { return {def_.origin.x + index % def_.width, def_.origin.y + index / def_.width}; }

    void Relax(int index, GridCell next, GridCell to) {
        if (!Inside(next)) return;
        int step = def_.stepCost ? def_.stepCost(next) : 1;
        // Only a goal marked as not enterable gets the substitute cost of 1; a cost of 0 or more
        // is kept.
        if (next == to && def_.goalAlwaysEnterable && step < 0) step = 1;
        if (step < 0) return;
        const int n = Index(next);
        const int total = cost_[index] + step;
        // An equal total does not replace the earlier one, so the first route found at a given
        // cost wins.
        if (total >= cost_[n]) return;
        cost_[n] = total;
        previous_[n] = index;
        open_.push({total, n});
    }

    const GridPathDef& def_;
    std::vector<int> cost_;
    std::vector<int> previous_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open_;
};

}  // namespace

std::vector<GridCell> ShortestPath(const GridPathDef& def, GridCell from, GridCell to) {
    Search search(def);
    // Index does no range check, so both ends must lie inside before Run. An empty rectangle
    // contains no cell and stops here too.
    if (!search.Inside(from) || !search.Inside(to) || from == to) return {};
    if (!search.Run(from, to)) return {};
    return search.PathTo(from, to);
}

bool IsReachable(const GridPathDef& def, GridCell from, GridCell to) {
    // Equal cells need their own test because ShortestPath returns an empty path for them.
    return from == to || !ShortestPath(def, from, to).empty();
}

}  // namespace engine
