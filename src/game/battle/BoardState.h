#pragma once
// Kelvane::BoardState: the pieces of one level on a tile grid and the rules of their moves,
// with no time in it: the battle manager animates what these calls decide.
//
// - The player steps one cell (1 fuel), is blocked (no fuel), or chops the wall in its way.
//   Entering a cell reports what was there (exit, fuel, collectable); fuel is only taken
//   while the tank is not empty.
// - An enemy rests on every other turn (starting with its first); otherwise it steps toward
//   the player (along the column when it shares the player's column, else along the row),
//   attacks when the player is in the way, and only turns when anything else is.
// - A wall loses hit points per chop and credits a collectable when its objective counter
//   reads exactly 1 after the chop.
//
// Every piece faces the way it last tried to move, kept as a screen angle (clockwise
// degrees from the picture's own rightward facing): right 0, down 90, left 180, up -90.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/grid/TileGrid.h"
#include "game/battle/BoardManager.h"

namespace Kelvane {

enum class MoveKind { Moved, Blocked, Chop, Attack, Rest };

struct MoveResult {
    MoveKind kind = MoveKind::Blocked;
    engine::GridCell from, to;
    int wallIndex = -1;  // Chop: which wall
};

struct EnteredCell {
    PieceKind kind = PieceKind::Floor;  // Exit, Food, Soda, Collectable, or Floor for nothing
    int fuel = 0;                       // fuel gained
    int pickupIndex = -1;
};

struct ChopResult {
    bool destroyed = false;
    bool credited = false;  // a collectable was counted
};

class BoardState {
public:
    static constexpr std::uint32_t LAYER_BLOCKING = 1;
    static constexpr std::uint32_t LAYER_TRIGGER = 2;

    struct PlayerPiece {
        engine::GridCell cell;
        int food = 0;
        int items = 0;
        int facing = 0;  // as drawn: facing right, into the board
        engine::OccupantId id = 0;
    };
    struct EnemyPiece {
        engine::GridCell cell;
        std::string art;
        int playerDamage = 0;
        bool skipMove = true;
        int facing = 0;
        engine::OccupantId id = 0;
    };
    struct WallPiece {
        engine::GridCell cell;
        PieceTemplate piece;
        int hp = 4;
        int counter = 0;
        bool damaged = false;
        bool active = true;
        engine::OccupantId id = 0;
    };
    struct Pickup {
        engine::GridCell cell;
        PieceTemplate piece;
        bool active = true;
        engine::OccupantId id = 0;
    };

    int pointsPerFood = 10;
    int pointsPerSoda = 20;
    int wallDamage = 1;

    // The player starts at (0, 0) with `food` fuel and `items` collectables.
    BoardState(const BoardLayout& layout, int food, int items);

    const BoardLayout& layout() const { return layout_; }
    const engine::TileGrid& grid() const { return grid_; }
    const PlayerPiece& player() const { return player_; }
    const std::vector<EnemyPiece>& enemies() const { return enemies_; }
    const std::vector<WallPiece>& walls() const { return walls_; }
    const std::vector<Pickup>& pickups() const { return pickups_; }
    // Obstacles and buildings: they never change.
    const std::vector<PlacedPiece>& fixedPieces() const { return fixed_; }

    // One player move attempt (dx, dy one of the four unit steps). Moved: the player holds
    // the new cell at once and has paid 1 fuel.
    MoveResult PlayerAttempt(int dx, int dy);
    // What the player finds in its cell on arrival; the pickup is used up.
    EnteredCell PlayerEntered();
    ChopResult ChopWall(int wallIndex);
    void LoseFood(int loss);

    // One enemy turn of enemies()[index]: Rest, Moved, Attack (the player is in the way) or
    // Blocked (it only turned).
    MoveResult EnemyAttempt(std::size_t index);

    // Whether a cell holds a blocker (outer wall, wall, obstacle, building, enemy, player).
    bool IsBlocked(engine::GridCell cell) const { return grid_.At(cell, LAYER_BLOCKING).has_value(); }
    // The index of the active wall at `cell`, or -1.
    int WallAt(engine::GridCell cell) const;
    int EnemyAt(engine::GridCell cell) const;

    // A hash of everything that changes during play (cells, fuel, items, facings, enemy
    // rests, wall hit points and counters, pickups): equal states give equal hashes.
    std::uint64_t Hash() const;

    // The screen angle of a facing: right 0, down 90, left 180, up -90 (clockwise degrees).
    static int FacingFor(int dx, int dy);

private:
    void AddPiece(const PlacedPiece& placed);

    BoardLayout layout_;
    engine::TileGrid grid_;
    PlayerPiece player_;
    std::vector<EnemyPiece> enemies_;
    std::vector<WallPiece> walls_;
    std::vector<Pickup> pickups_;
    std::vector<PlacedPiece> fixed_;
};

}  // namespace Kelvane
