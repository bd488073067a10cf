/*
 * Keeps each piece twice: as an occupant of the tile grid, which answers what stands in the way,
 * and as a record in a list, which holds its fuel, hit points or rest flag. A grid occupant's
 * payload is its index in the matching list, so a hit on the grid leads back to the record. A
 * player turn is an attempt, then either the arrival step after a move or the chop step with the
 * wall index the attempt gave. Moves and removals must change both copies together.
 */
#include "game/battle/BoardState.h"

#include <cmath>

namespace Kelvane {

namespace {

// Occupant payloads tell the kind of piece apart from its index.
constexpr int PAYLOAD_PLAYER = -2;

// Takes the lowest byte first by shifting, so the result does not depend on the machine's byte
// order. The order of the calls matters: the same values mixed in another order give another hash.
std::uint64_t Mix(std::uint64_t hash, std::int64_t value) {
    // FNV-1a over the value's eight bytes.
    for (int i = 0; i < 8; ++i) {
        hash ^= static_cast<std::uint64_t>(value >> (i * 8)) & 0xFFu;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

}  // namespace

// The grid starts at (-1, -1) and is two cells larger each way, so the ring of outer walls has
// real cells and blocks steps off the board.
BoardState::BoardState(const BoardLayout& layout, int food, int items)
    : layout_(layout), grid_({-1, -1}, layout.columns + 2, layout.rows + 2) {
    for (const PlacedPiece& tile : layout_.tiles)
        if (tile.piece.kind == PieceKind::OuterWall) grid_.Add(tile.cell, LAYER_BLOCKING, "OuterWall");
    for (const PlacedPiece& placed : layout_.pieces) AddPiece(placed);
    grid_.Add(layout_.exit.cell, LAYER_TRIGGER, TagOf(PieceKind::Exit));
    player_.food = food;
    player_.items = items;
    player_.cell = {0, 0};
    player_.id = grid_.Add(player_.cell, LAYER_BLOCKING, "Player", PAYLOAD_PLAYER);
}

void BoardState::AddPiece(const PlacedPiece& placed) {
    const PieceKind kind = placed.piece.kind;
    if (kind == PieceKind::Enemy) {
        EnemyPiece e;
        e.cell = placed.cell;
        e.art = placed.piece.art;
        e.playerDamage = placed.piece.playerDamage;
        // The list's size before the push is the index this piece is about to get, so the grid
        // call must come before push_back. Nothing is erased from these lists later; used-up
        // pieces are only switched off, which keeps the payloads valid.
        e.id = grid_.Add(placed.cell, LAYER_BLOCKING, "Enemy", static_cast<int>(enemies_.size()));
        enemies_.push_back(e);
    } else if (kind == PieceKind::Wall) {
        WallPiece w;
        w.cell = placed.cell;
        w.piece = placed.piece;
        w.hp = placed.piece.hp;
        w.id = grid_.Add(placed.cell, LAYER_BLOCKING, "Wall", static_cast<int>(walls_.size()));
        walls_.push_back(w);
    } else if (kind == PieceKind::Food || kind == PieceKind::Soda || kind == PieceKind::Collectable) {
        Pickup p;
        p.cell = placed.cell;
        p.piece = placed.piece;
        p.id = grid_.Add(placed.cell, LAYER_TRIGGER, TagOf(kind), static_cast<int>(pickups_.size()));
        pickups_.push_back(p);
    } else {
        grid_.Add(placed.cell, IsBlocking(kind) ? LAYER_BLOCKING : 0, "Fixed");
        fixed_.push_back(placed);
    }
}

int BoardState::FacingFor(int dx, int dy) {
    // Board y runs up while the angle grows clockwise on screen, hence the minus: a step up (0, 1)
    // gives atan2(-1, 0), which is -90 degrees.
    return static_cast<int>(std::lround(std::atan2(-static_cast<double>(dy), static_cast<double>(dx)) * 57.29578));
}

MoveResult BoardState::PlayerAttempt(int dx, int dy) {
    MoveResult result{MoveKind::Blocked, player_.cell, player_.cell + engine::GridCell{dx, dy}, -1};
    player_.facing = FacingFor(dx, dy);
    // The player's own id goes along because the player is itself a blocker on the starting cell.
    auto hit = grid_.Linecast(result.from, result.to, LAYER_BLOCKING, player_.id);
    if (!hit) {
        grid_.Move(player_.id, result.to);
        player_.cell = result.to;
        player_.food -= 1;
        result.kind = MoveKind::Moved;
        return result;
    }
    const engine::Occupant& blocker = grid_.Get(hit->id);
    // A chop is only reported here; the wall stays unharmed until ChopWall is called with this
    // index.
    if (blocker.tag == "Wall") {
        result.kind = MoveKind::Chop;
        result.wallIndex = blocker.payload;
    }
    return result;
}

EnteredCell BoardState::PlayerEntered() {
    EnteredCell entered;
    for (engine::OccupantId id : grid_.AllAt(player_.cell, LAYER_TRIGGER)) {
        const engine::Occupant& o = grid_.Get(id);
        if (o.tag == "Exit") {
            entered.kind = PieceKind::Exit;
            return entered;
        }
        Pickup& pickup = pickups_[static_cast<std::size_t>(o.payload)];
        const PieceKind kind = pickup.piece.kind;
        // The step was already paid for, so a player who moved with 1 fuel arrives with 0 and the
        // fuel stays on the board; one who moved with 2 arrives with 1 and can take it.
        if (kind != PieceKind::Collectable && player_.food <= 0) continue;  // an empty tank takes no fuel
        entered.kind = kind;
        entered.pickupIndex = o.payload;
        if (kind == PieceKind::Collectable)
            player_.items += 1;
        else
            entered.fuel = kind == PieceKind::Food ? pointsPerFood : pointsPerSoda;
        player_.food += entered.fuel;
        pickup.active = false;
        grid_.SetActive(id, false);
        return entered;
    }
    return entered;
}

ChopResult BoardState::ChopWall(int wallIndex) {
    ChopResult result;
    if (wallIndex < 0 || wallIndex >= static_cast<int>(walls_.size())) return result;
    WallPiece& wall = walls_[static_cast<std::size_t>(wallIndex)];
    // A destroyed wall keeps its counter, so without this check another chop could credit it
    // again.
    if (!wall.active) return result;
    wall.damaged = true;
    wall.hp -= wallDamage;
    if (wall.piece.isTriggerObjective) wall.counter += 1;
    if (wall.hp <= 0) {
        if (wall.piece.isDestroyObjective) wall.counter += 1;
        wall.active = false;
        grid_.SetActive(wall.id, false);
        result.destroyed = true;
    }
    // A trigger objective reaches 1 on its first chop and 2 on the next, so it pays once; a wall
    // with only the destroy objective reaches 1 when it falls.
    if (wall.counter == 1) {
        player_.items += 1;
        result.credited = true;
    }
    return result;
}

// Not clamped: fuel may drop below zero, and callers must test for <= 0.
void BoardState::LoseFood(int loss) { player_.food -= loss; }

MoveResult BoardState::EnemyAttempt(std::size_t index) {
    EnemyPiece& enemy = enemies_.at(index);
    MoveResult result{MoveKind::Rest, enemy.cell, enemy.cell, -1};
    if (enemy.skipMove) {
        enemy.skipMove = false;
        return result;
    }
    // Set before the outcome is known, so an attack or a blocked turn is also followed by a rest.
    enemy.skipMove = true;
    int dx = 0, dy = 0;
    // Columns are closed first: an enemy at (5, 3) with the player at (2, 6) steps to (4, 3), and
    // turns up only once it reaches x = 2.
    if (player_.cell.x == enemy.cell.x)
        dy = player_.cell.y > enemy.cell.y ? 1 : -1;
    else
        dx = player_.cell.x > enemy.cell.x ? 1 : -1;
    result.to = enemy.cell + engine::GridCell{dx, dy};
    enemy.facing = FacingFor(dx, dy);
    auto hit = grid_.Linecast(result.from, result.to, LAYER_BLOCKING, enemy.id);
    if (!hit) {
        grid_.Move(enemy.id, result.to);
        enemy.cell = result.to;
        result.kind = MoveKind::Moved;
    } else {
        // An attack takes no fuel here; the caller has to apply the loss.
        result.kind = hit->id == player_.id ? MoveKind::Attack : MoveKind::Blocked;
    }
    return result;
}

int BoardState::WallAt(engine::GridCell cell) const {
    for (std::size_t i = 0; i < walls_.size(); ++i)
        if (walls_[i].active && walls_[i].cell == cell) return static_cast<int>(i);
    return -1;
}

int BoardState::EnemyAt(engine::GridCell cell) const {
    for (std::size_t i = 0; i < enemies_.size(); ++i)
        if (enemies_[i].cell == cell) return static_cast<int>(i);
    return -1;
}

std::uint64_t BoardState::Hash() const {
    std::uint64_t h = 0xCBF29CE484222325ull;
    // The starting pieces are mixed in as well, so different boards with the same play values hash
    // apart.
    for (const PlacedPiece& placed : layout_.pieces) {
        h = Mix(h, static_cast<int>(placed.piece.kind));
        h = Mix(h, placed.cell.x);
        h = Mix(h, placed.cell.y);
    }
    h = Mix(h, player_.cell.x);
    h = Mix(h, player_.cell.y);
    h = Mix(h, player_.food);
    h = Mix(h, player_.items);
    h = Mix(h, player_.facing);
    for (const EnemyPiece& e : enemies_) {
        h = Mix(h, e.cell.x);
        h = Mix(h, e.cell.y);
        h = Mix(h, e.skipMove);
        h = Mix(h, e.facing);
    }
    for (const WallPiece& w : walls_) {
        h = Mix(h, w.hp);
        h = Mix(h, w.counter);
        h = Mix(h, w.active);
    }
    for (const Pickup& p : pickups_) h = Mix(h, p.active);
    return h;
}

}  // namespace Kelvane
