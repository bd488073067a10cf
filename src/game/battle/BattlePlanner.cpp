#include "game/battle/BattlePlanner.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <queue>
#include <unordered_map>
#include <utility>

#include "engine/grid/GridPath.h"
#include "game/battle/BoardState.h"
#include "game/battle/detail/TurnModel.h"

namespace Kelvane {

namespace {

using namespace detail;

// The estimate of the turns left counts this much: a plan a little dearer than the best,
// found in a small part of the time; a search that runs out of budget tries again greedier.
constexpr int ESTIMATE_WEIGHT = 2;
constexpr int GREEDY_WEIGHT = 5;
// Each unit of fuel the tank ends below the reserve costs this many turns' worth: the next
// level starts with what is left, and a pickup is worth a detour to get there with it.
constexpr int RESERVE_WEIGHT = 1;
// Before the last level an item left for a later board costs this many turns' worth: later
// boards have items too, but not always enough for what is still missing.
constexpr int ITEM_WEIGHT = 12;

// A lower bound of the turns left: the shortest tour, by straight-line cell counts, from
// the player through as many sources of items (collectables, walls that credit one) as are
// missing, then to the exit. Walls are chopped from next door and take a turn per chop.
class TourEstimate {
public:
    TourEstimate(const Sim& start, const Rules& r) : r_(r) {
        for (std::size_t i = 0; i < r.pickups.size(); ++i)
            if (r.pickups[i].kind == PieceKind::Collectable && !(start.taken & (1u << i)))
                sources_.push_back({r.pickups[i].cell, 0, 0, static_cast<int>(i), -1});
        for (std::size_t i = 0; i < r.walls.size(); ++i)
            if (WallCanCredit(start, r, i)) {
                const int chops = r.walls[i].trigger ? 1 : (start.wallHp[i] + r.wallDamage - 1) / r.wallDamage;
                sources_.push_back({r.walls[i].cell, 1, chops, -1, static_cast<int>(i)});
            }
        if (sources_.size() > MAX_SOURCES) sources_.resize(MAX_SOURCES);
        const std::size_t n = sources_.size();
        memo_.assign((std::size_t{1} << n) * n * (MAX_ITEMS + 1), -1);
    }

    int operator()(const Sim& s) const {
        const int wanted = std::min(r_.wanted - s.items, MAX_ITEMS);
        const int toExit = Distance(s.px, s.py, r_.exit);
        if (wanted <= 0) return toExit;
        const int needed = r_.required - s.items;
        unsigned open = 0;
        for (std::size_t i = 0; i < sources_.size(); ++i)
            if (Available(s, sources_[i])) open |= 1u << i;
        int best = needed <= 0 ? toExit + ITEM_WEIGHT * wanted : INT_MAX;
        for (int k = 1; k <= wanted; ++k) {
            int tour = INT_MAX;
            for (std::size_t i = 0; i < sources_.size(); ++i)
                if (open & (1u << i)) {
                    const int rest = Tour(open & ~(1u << i), i, k - 1);
                    if (rest < INT_MAX) tour = std::min(tour, Gap({s.px, s.py}, 0, sources_[i]) + sources_[i].chops + rest);
                }
            if (tour == INT_MAX) break;
            if (k >= needed) best = std::min(best, tour + ITEM_WEIGHT * (wanted - k));
        }
        return best == INT_MAX ? toExit : best;
    }

private:
    static constexpr std::size_t MAX_SOURCES = 10;
    static constexpr int MAX_ITEMS = 8;

    struct Source {
        engine::GridCell cell;
        int offset;  // 1 for a wall: it is reached from a cell next to it
        int chops;
        int pickup, wall;
    };

    bool Available(const Sim& s, const Source& source) const {
        return source.pickup >= 0 ? !(s.taken & (1u << source.pickup)) : WallCanCredit(s, r_, source.wall);
    }
    static int Gap(engine::GridCell from, int fromOffset, const Source& to) {
        return std::max(0, Distance(from.x, from.y, to.cell) - fromOffset - to.offset);
    }
    // From source `at`, just collected: `k` more out of `open`, then the exit.
    int Tour(unsigned open, std::size_t at, int k) const {
        const Source& here = sources_[at];
        if (k == 0) return std::max(0, Distance(here.cell.x, here.cell.y, r_.exit) - here.offset);
        int& memo = memo_[(open * sources_.size() + at) * (MAX_ITEMS + 1) + static_cast<std::size_t>(k)];
        if (memo >= 0) return memo;
        int best = INT_MAX;
        for (std::size_t j = 0; j < sources_.size(); ++j)
            if (open & (1u << j)) {
                const int rest = Tour(open & ~(1u << j), j, k - 1);
                if (rest < INT_MAX) best = std::min(best, Gap(here.cell, here.offset, sources_[j]) + sources_[j].chops + rest);
            }
        memo = best;
        return best;
    }

    const Rules& r_;
    std::vector<Source> sources_;
    mutable std::vector<int> memo_;
};


// ---------------------------------------------------------------------------------------
// The search.

struct Node {
    Sim sim;
    int cost = 0;
    int turns = 0;
    int parent = -1;
    Step step;
};

struct Open {
    int priority;
    int cost;
    long order;
    int node;
    bool done;  // the plan's last turn reached the exit with what it needs
};

struct OpenLater {
    bool operator()(const Open& a, const Open& b) const {
        if (a.priority != b.priority) return a.priority > b.priority;
        if (a.cost != b.cost) return a.cost < b.cost;  // deeper first among equals
        return a.order > b.order;
    }
};

// Whether (cost, food) is beaten by no pair in `front`; if so it joins it, and the pairs it
// beats leave.
bool Improves(std::vector<std::pair<int, int>>& front, int cost, int food) {
    for (const auto& [c, f] : front)
        if (c <= cost && f >= food) return false;
    std::erase_if(front, [&](const std::pair<int, int>& p) { return p.first >= cost && p.second <= food; });
    front.emplace_back(cost, food);
    return true;
}

// The steps from the start to `node`, or empty when there is no plan.
std::vector<int> Search(const Sim& start, const Rules& r, int weight, std::vector<Node>& nodes) {
    const TourEstimate estimate(start, r);
    std::priority_queue<Open, std::vector<Open>, OpenLater> open;
    // Per state (fuel aside): the (cost, fuel) pairs reached so far that no other beats.
    std::unordered_map<std::string, std::vector<std::pair<int, int>>> best;
    long order = 0;
    nodes.push_back({start, 0, 0, -1, {}});
    open.push({estimate(start), 0, order++, 0, false});
    for (int looked = 0; !open.empty() && looked < BattlePlanner::SEARCH_BUDGET; ++looked) {
        const Open top = open.top();
        open.pop();
        if (top.done) {
            std::vector<int> path;
            for (int n = top.node; n > 0; n = nodes[n].parent) path.push_back(n);
            std::reverse(path.begin(), path.end());
            return path;
        }
        const Node here = nodes[top.node];
        if (here.turns >= MAX_TURNS) continue;
        bool passTried = false;
        for (Step step : STEPS) {
            Sim next = here.sim;
            const TurnResult turn = PlayTurn(next, r, step);
            // Every blocked step is the same wait: one of them is enough.
            if (turn.passed && std::exchange(passTried, true)) continue;
            if (turn.end == TurnEnd::Dead) continue;
            if (turn.end == TurnEnd::Exit && next.items < r.required) continue;  // leaves short
            const int cost = here.cost + 1 + turn.hitLoss;
            if (turn.end == TurnEnd::Continue) {
                if (!Improves(best[Key(next, r, false)], cost, next.food)) continue;
            }
            nodes.push_back({next, cost, here.turns + 1, top.node, step});
            const int node = static_cast<int>(nodes.size()) - 1;
            if (turn.end == TurnEnd::Exit)
                open.push({cost + RESERVE_WEIGHT * std::max(0, r.fuelReserve - next.food) +
                              ITEM_WEIGHT * std::max(0, r.wanted - next.items),
                          cost, order++, node, true});
            else
                open.push({cost + weight * estimate(next), cost, order++, node, false});
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// The simple route, for boards the search gives up on.

constexpr int WALL_COST = 2;        // one fuel for the step; the chops cost turns, not fuel
constexpr int NEAR_ENEMY_COST = 3;  // a step next to an enemy risks a hit
constexpr int NEAR_FUEL_COST = 3;   // a pickup this close is worth the detour

bool NextToEnemy(const BoardState& board, engine::GridCell cell) {
    for (const auto& enemy : board.enemies()) {
        const engine::GridCell d = enemy.cell - cell;
        if (std::abs(d.x) + std::abs(d.y) == 1) return true;
    }
    return false;
}

struct Route {
    std::vector<engine::GridCell> path;
    int cost = INT_MAX;
};

Route RouteTo(const BoardState& board, engine::GridCell goal) {
    engine::GridPathDef def;
    def.width = board.layout().columns;
    def.height = board.layout().rows;
    def.stepCost = [&board](engine::GridCell c) {
        if (board.EnemyAt(c) >= 0) return -1;
        int cost = 1;
        if (board.WallAt(c) >= 0)
            cost = WALL_COST;
        else if (board.IsBlocked(c))
            return -1;
        if (NextToEnemy(board, c)) cost += NEAR_ENEMY_COST;
        return cost;
    };
    Route route;
    route.path = engine::ShortestPath(def, board.player().cell, goal);
    if (route.path.empty()) return route;
    route.cost = 0;
    for (engine::GridCell c : route.path) route.cost += def.stepCost(c);
    return route;
}

Route NearestPickup(const BoardState& board, std::initializer_list<PieceKind> kinds) {
    Route best;
    for (const auto& pickup : board.pickups()) {
        if (!pickup.active || std::find(kinds.begin(), kinds.end(), pickup.piece.kind) == kinds.end()) continue;
        Route r = RouteTo(board, pickup.cell);
        if (!r.path.empty() && r.cost < best.cost) best = std::move(r);
    }
    return best;
}

Step SimpleRoute(const BoardState& board, int itemsNeeded) {
    Route route;
    if (itemsNeeded > 0) route = NearestPickup(board, {PieceKind::Collectable});
    const Route toExit = RouteTo(board, board.layout().exit.cell);
    const int planned = static_cast<int>(route.path.size() + toExit.path.size());
    Route fuel = NearestPickup(board, {PieceKind::Food, PieceKind::Soda});
    if (!fuel.path.empty() && (board.player().food <= planned + 1 || fuel.cost <= NEAR_FUEL_COST))
        route = std::move(fuel);
    if (route.path.empty()) route = toExit;
    if (route.path.empty()) return Step{0, -1};  // boxed in: bump the edge below and wait
    const engine::GridCell d = route.path.front() - board.player().cell;
    return Step{d.x, d.y};
}

}  // namespace

std::optional<Step> BattlePlanner::Next(const BoardState& board, int itemsNeeded, bool lastLevel) {
    if (!Fits(board)) return SimpleRoute(board, itemsNeeded);
    Rules rules = ReadRules(board);
    const Sim now = ReadSim(board);
    if (next_ < plan_.size() && plan_[next_].stateBefore == Key(now, rules, true)) return plan_[next_++].step;
    plan_.clear();
    next_ = 0;
    ++plansMade_;
    // The last level must end with the objective met (as far as the board allows); a level
    // before it only should, and should leave fuel for the next.
    rules.wanted = now.items + std::min(std::max(0, itemsNeeded), CreditsWithin(now, rules, Reachable(now, rules)));
    rules.required = lastLevel ? rules.wanted : now.items;
    rules.fuelReserve = lastLevel ? 0 : FUEL_RESERVE;
    std::vector<Node> nodes;
    auto search = [&](int weight) {
        nodes.clear();
        return Search(now, rules, weight, nodes);
    };
    std::vector<int> path = search(ESTIMATE_WEIGHT);
    if (path.empty()) path = search(GREEDY_WEIGHT);
    if (path.empty() && !lastLevel) {
        // Still nothing: just get through this level alive, with what it can give.
        rules.fuelReserve = 0;
        path = search(ESTIMATE_WEIGHT);
        if (path.empty()) {
            rules.wanted = now.items;
            path = search(ESTIMATE_WEIGHT);
        }
    }
    if (path.empty()) {
        ++fallbacks_;
        return SimpleRoute(board, itemsNeeded);
    }
    for (int n : path) plan_.push_back({Key(nodes[nodes[n].parent].sim, rules, true), nodes[n].step});
    return plan_[next_++].step;
}

}  // namespace Kelvane
