#pragma once
// The battle board's rules on a compact copy of what changes during a level, for the
// planner to play ahead many times over: the same moves, chops, pickups, enemy chases and
// hits as BoardState, without its grid of named occupants.

#include <array>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/grid/TileGrid.h"
#include "game/battle/MissionBoard.h"
#include "game/battle/PlayerInput.h"

namespace Kelvane {

class BoardState;

namespace detail {

// Limits of the compact state; a board with more pieces is left to the simple route. The
// mission boards hold at most 4 enemies, 6 walls and 10 pickups.
constexpr std::size_t MAX_ENEMIES = 6;
constexpr std::size_t MAX_WALLS = 16;
constexpr std::size_t MAX_PICKUPS = 32;
constexpr int MAX_TURNS = 150;  // the longest plan
// The four steps in a fixed order, so ties always break the same way.
constexpr std::array<Step, 4> STEPS = {Step{0, 1}, Step{1, 0}, Step{0, -1}, Step{-1, 0}};

// What changes during a level: the player, the enemies, the walls and the pickups used up.
struct Sim {
    int px = 0, py = 0;
    int food = 0;
    int items = 0;
    int enemyCount = 0;
    std::array<int, MAX_ENEMIES> ex{}, ey{};
    std::array<bool, MAX_ENEMIES> eskip{};
    std::array<int, MAX_WALLS> wallHp{}, wallCounter{};
    std::uint32_t taken = 0;  // pickups used up, one bit each
};

struct WallInfo {
    engine::GridCell cell;
    bool trigger = false;
    bool destroy = false;
};

struct PickupInfo {
    engine::GridCell cell;
    PieceKind kind = PieceKind::Floor;
};

// What never changes during a level, read once from the board.
struct Rules {
    int width = 0, height = 0;
    engine::GridCell exit;
    std::vector<bool> fixedBlocked;  // obstacles and buildings
    std::vector<int> wallAt;         // wall index per cell, or -1
    std::vector<int> pickupAt;       // pickup index per cell, or -1
    std::vector<WallInfo> walls;
    std::vector<PickupInfo> pickups;
    std::vector<int> enemyDamage;
    int wallDamage = 1, pointsPerFood = 10, pointsPerSoda = 20;
    int required = 0;  // items the plan must hold at the exit
    int wanted = 0;    // items it should hold: each one short costs the plan
    std::uint32_t collectableBits = 0;  // the pickups that are collectables
    int fuelReserve = 0;

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    int Index(int x, int y) const { return y * width + x; }
};

enum class TurnEnd { Continue, Dead, Exit };

struct TurnResult {
    TurnEnd end = TurnEnd::Continue;
    bool passed = false;  // the step was blocked: nothing but the turn was spent
    int hitLoss = 0;      // fuel the enemies took
};

// Whether the board fits the compact state (enemies, walls and pickups within the limits).
bool Fits(const BoardState& board);
// What never changes during the level (required, wanted and fuelReserve left at 0).
Rules ReadRules(const BoardState& board);
Sim ReadSim(const BoardState& board);
// The state as bytes: everything but the fuel (the search keeps the fullest tank per key),
// or with it (the plan's check that the board went as predicted).
std::string Key(const Sim& s, const Rules& r, bool withFood);
// The index of the standing wall at (x, y), or -1.
int ActiveWallAt(const Sim& s, const Rules& r, int x, int y);
// The index of the enemy at (x, y), or -1.
int EnemyAt(const Sim& s, int x, int y);
// One whole turn: the player's `step`, then every enemy.
TurnResult PlayTurn(Sim& s, const Rules& r, Step step);
// Cells the player can ever walk to: everything but obstacles and buildings (walls break,
// enemies move on).
std::vector<bool> Reachable(const Sim& s, const Rules& r);
// Whether a standing wall can still credit an item.
bool WallCanCredit(const Sim& s, const Rules& r, std::size_t wall);
// Items the board can still give within `reachable`: collectables and crediting walls.
int CreditsWithin(const Sim& s, const Rules& r, const std::vector<bool>& reachable);

// Cells between, along the row and the column.
inline int Distance(int ax, int ay, engine::GridCell b) { return std::abs(ax - b.x) + std::abs(ay - b.y); }

}  // namespace detail
}  // namespace Kelvane
