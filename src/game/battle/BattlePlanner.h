#pragma once
// Kelvane::BattlePlanner: plans a whole level for the battle autoplay by playing the board's
// rules ahead, turn by turn, the way a careful player thinks a few moves ahead.
//
// The enemies are predictable (each rests every other turn and otherwise steps toward the
// player along its row or column), so the planner searches the turns themselves: each turn
// the player steps, chops the wall in its way, or waits by bumping into something, then
// every enemy takes its turn. A plan keeps fuel in the tank all the way and ends on the
// exit; on the mission's last level with the collectables the objective still needs (as many
// as the board can give when it holds fewer). Among such plans it takes the cheapest: one
// per turn, one per unit of fuel lost to a hit, and on an earlier level a price for every
// item left for later and every unit of fuel the next level would miss. So a plan that
// walks into an enemy's reach, or starts the next level with an empty tank, loses to one
// that does not.
//
// The search is a weighted A* over board states with a fixed tie order, so one board always gives
// one plan. A plan is kept and followed while the board stays as it predicted; any
// difference plans afresh. When no plan is found within the search budget, a level before
// the last is planned again with less asked of it (no fuel reserve, then only the exit);
// when that fails too (the tank cannot last, or an enemy has the player cornered) the step
// comes from a simple route: the cheapest path to what the objective needs, then the exit.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/PlayerInput.h"

namespace Kelvane {

class BoardState;

class BattlePlanner {
public:
    // The fuel a level before the last should end with: the next one starts with what is
    // left, and it begins at the bottom left, the whole board away from its exit.
    static constexpr int FUEL_RESERVE = 20;
    // States looked at per plan before the simple route is taken instead.
    static constexpr int SEARCH_BUDGET = 20000;

    // The next step on `board` toward the exit with `itemsNeeded` more collectables. On a
    // mission's last level the plan must bring them all (as many as the board holds); on an
    // earlier one each item short and the fuel short of FUEL_RESERVE count against it.
    std::optional<Step> Next(const BoardState& board, int itemsNeeded, bool lastLevel = true);

    // Turns the current plan still holds (0 when there is none).
    int turnsPlanned() const { return static_cast<int>(plan_.size() - next_); }
    // How many plans were searched, and how many of them fell back to the simple route.
    int plansMade() const { return plansMade_; }
    int fallbacks() const { return fallbacks_; }

private:
    struct PlannedTurn {
        std::string stateBefore;  // the board as the plan expects it when this turn starts
        Step step;
    };

    std::vector<PlannedTurn> plan_;
    std::size_t next_ = 0;
    int plansMade_ = 0;
    int fallbacks_ = 0;
};

}  // namespace Kelvane
