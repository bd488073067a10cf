/*
 * Plays battle turns ahead on a small copy of the board. ReadRules takes what stays fixed and
 * ReadSim what changes; both number walls, pickups and enemies in the board's own order, so an
 * index means the same piece in Rules and in Sim. PlayTurn changes a Sim in place: the player's
 * half first, then the enemies' half if the level goes on. Key turns a state into bytes for
 * comparison, while Reachable and CreditsWithin tell which items can still be had.
 */
#include "game/battle/detail/TurnModel.h"

#include <algorithm>

#include "game/battle/BoardState.h"

namespace Kelvane::detail {

// Must hold before ReadSim, which fills fixed-size arrays without checking bounds and gives each
// pickup one bit of a 32-bit mask.
bool Fits(const BoardState& board) {
    return board.enemies().size() <= MAX_ENEMIES && board.walls().size() <= MAX_WALLS &&
           board.pickups().size() <= MAX_PICKUPS;
}

Rules ReadRules(const BoardState& board) {
    Rules r;
    r.width = board.layout().columns;
    r.height = board.layout().rows;
    r.exit = board.layout().exit.cell;
    const std::size_t cells = static_cast<std::size_t>(r.width * r.height);
    r.fixedBlocked.assign(cells, false);
    r.wallAt.assign(cells, -1);
    r.pickupAt.assign(cells, -1);
    for (const PlacedPiece& fixed : board.fixedPieces())
        if (IsBlocking(fixed.piece.kind) && r.Inside(fixed.cell.x, fixed.cell.y))
            r.fixedBlocked[r.Index(fixed.cell.x, fixed.cell.y)] = true;
    for (const auto& wall : board.walls()) {
        if (r.Inside(wall.cell.x, wall.cell.y) && wall.active)
            r.wallAt[r.Index(wall.cell.x, wall.cell.y)] = static_cast<int>(r.walls.size());
        // Inactive walls are added too, though wallAt leaves them out: skipping one would shift
        // every later index away from ReadSim's.
        r.walls.push_back({wall.cell, wall.piece.isTriggerObjective, wall.piece.isDestroyObjective});
    }
    for (const auto& pickup : board.pickups()) {
        if (r.Inside(pickup.cell.x, pickup.cell.y) && pickup.active)
            r.pickupAt[r.Index(pickup.cell.x, pickup.cell.y)] = static_cast<int>(r.pickups.size());
        // The size before the push is this pickup's index, so its bit here matches its bit in
        // Sim::taken.
        if (pickup.piece.kind == PieceKind::Collectable) r.collectableBits |= 1u << r.pickups.size();
        r.pickups.push_back({pickup.cell, pickup.piece.kind});
    }
    for (const auto& enemy : board.enemies()) r.enemyDamage.push_back(enemy.playerDamage);
    r.wallDamage = board.wallDamage;
    r.pointsPerFood = board.pointsPerFood;
    r.pointsPerSoda = board.pointsPerSoda;
    return r;
}

Sim ReadSim(const BoardState& board) {
    Sim s;
    s.px = board.player().cell.x;
    s.py = board.player().cell.y;
    s.food = board.player().food;
    s.items = board.player().items;
    s.enemyCount = static_cast<int>(board.enemies().size());
    for (std::size_t i = 0; i < board.enemies().size(); ++i) {
        s.ex[i] = board.enemies()[i].cell.x;
        s.ey[i] = board.enemies()[i].cell.y;
        s.eskip[i] = board.enemies()[i].skipMove;
    }
    for (std::size_t i = 0; i < board.walls().size(); ++i) {
        // Zero hp means the wall is gone, so a standing wall is read with at least 1.
        s.wallHp[i] = board.walls()[i].active ? std::max(1, board.walls()[i].hp) : 0;
        s.wallCounter[i] = board.walls()[i].counter;
    }
    for (std::size_t i = 0; i < board.pickups().size(); ++i)
        if (!board.pickups()[i].active) s.taken |= 1u << i;
    return s;
}

// Everything of the state but the fuel (the search keeps the fullest tank per key), or
// with it (the plan's check that the board went as predicted).
std::string Key(const Sim& s, const Rules& r, bool withFood) {
    std::string key;
    auto put = [&key](int v) {
        // Two bytes per value, low byte first: 300 becomes 0x2C, 0x01. Only the low 16 bits are
        // kept, which is why the 32-bit pickup mask goes in as two halves.
        key.push_back(static_cast<char>(v & 0xFF));
        key.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    put(s.px);
    put(s.py);
    put(s.items);
    // A fuel pickup used up shows in the fuel (the search keeps the fullest tank): only
    // with the fuel does the key tell them apart.
    const std::uint32_t taken = withFood ? s.taken : s.taken & r.collectableBits;
    put(static_cast<int>(taken & 0xFFFF));
    put(static_cast<int>(taken >> 16));
    for (int i = 0; i < s.enemyCount; ++i) {
        put(s.ex[i]);
        put(s.ey[i]);
        put(s.eskip[i]);
    }
    for (std::size_t i = 0; i < r.walls.size(); ++i) {
        put(s.wallHp[i]);
        put(s.wallCounter[i]);
    }
    if (withFood) put(s.food);
    return key;
}

int ActiveWallAt(const Sim& s, const Rules& r, int x, int y) {
    // wallAt keeps its entry after a wall falls during play, so the hp decides whether it still
    // stands. The cell must be inside the board.
    const int w = r.wallAt[r.Index(x, y)];
    return w >= 0 && s.wallHp[w] > 0 ? w : -1;
}

int EnemyAt(const Sim& s, int x, int y) {
    for (int i = 0; i < s.enemyCount; ++i)
        if (s.ex[i] == x && s.ey[i] == y) return i;
    return -1;
}



namespace {

void Chop(Sim& s, const Rules& r, int wall) {
    s.wallHp[wall] -= r.wallDamage;
    if (r.walls[wall].trigger) s.wallCounter[wall] += 1;
    if (s.wallHp[wall] <= 0) {
        s.wallHp[wall] = 0;
        if (r.walls[wall].destroy) s.wallCounter[wall] += 1;
    }
    // A wall credits its item when the counter reaches 1, not on later hits. With 4 hp and 1
    // damage, a trigger wall credits on the first chop and then counts on to 4; a destroy-only
    // wall credits on the fourth.
    if (s.wallCounter[wall] == 1) s.items += 1;
}

// The player's half of a turn; false when the step ends the level (or the tank).
TurnEnd PlayerHalf(Sim& s, const Rules& r, Step step, bool& passed) {
    const int x = s.px + step.dx, y = s.py + step.dy;
    // Bounds are tested first because the lookups after them index by cell. A blocked step costs
    // no fuel, but the enemies still get their half.
    passed = !r.Inside(x, y) || r.fixedBlocked[r.Index(x, y)] || EnemyAt(s, x, y) >= 0;
    if (passed) return TurnEnd::Continue;
    if (const int wall = ActiveWallAt(s, r, x, y); wall >= 0) {
        Chop(s, r, wall);
        return TurnEnd::Continue;
    }
    s.px = x;
    s.py = y;
    s.food -= 1;
    // Fuel is checked before exit and pickup: stepping with 1 left ends as Dead, even onto the
    // exit or a fuel pickup.
    if (s.food <= 0) return TurnEnd::Dead;
    if (x == r.exit.x && y == r.exit.y) return TurnEnd::Exit;
    const int pickup = r.pickupAt[r.Index(x, y)];
    if (pickup >= 0 && !(s.taken & (1u << pickup))) {
        s.taken |= 1u << pickup;
        const PieceKind kind = r.pickups[pickup].kind;
        if (kind == PieceKind::Collectable)
            s.items += 1;
        else
            s.food += kind == PieceKind::Food ? r.pointsPerFood : r.pointsPerSoda;
    }
    return TurnEnd::Continue;
}

// The enemies' half: each rests or steps toward the player, attacking when it is in the way.
int EnemyHalf(Sim& s, const Rules& r) {
    int loss = 0;
    for (int i = 0; i < s.enemyCount; ++i) {
        if (s.eskip[i]) {
            s.eskip[i] = false;
            continue;
        }
        // Set before the move is tried, so an enemy that attacks or finds its way blocked also
        // rests next turn.
        s.eskip[i] = true;
        int dx = 0, dy = 0;
        // The chase closes the column gap first, then the row. With the player at (3, 4), an enemy
        // at (5, 2) heads for (4, 2), then (3, 2), and only then upward.
        if (s.px == s.ex[i])
            dy = s.py > s.ey[i] ? 1 : -1;
        else
            dx = s.px > s.ex[i] ? 1 : -1;
        const int x = s.ex[i] + dx, y = s.ey[i] + dy;
        if (x == s.px && y == s.py) {
            loss += r.enemyDamage[i];
            continue;
        }
        // Enemies move in index order, so a later one sees the cells earlier ones have just taken
        // or left. A blocked enemy stays put and tries no other direction.
        if (!r.Inside(x, y) || r.fixedBlocked[r.Index(x, y)] || ActiveWallAt(s, r, x, y) >= 0 || EnemyAt(s, x, y) >= 0)
            continue;
        s.ex[i] = x;
        s.ey[i] = y;
    }
    s.food -= loss;
    return loss;
}

}  // namespace

TurnResult PlayTurn(Sim& s, const Rules& r, Step step) {
    TurnResult result;
    result.end = PlayerHalf(s, r, step, result.passed);
    // Reaching the exit or running dry ends the turn here, before any enemy moves or hits.
    if (result.end != TurnEnd::Continue) return result;
    result.hitLoss = EnemyHalf(s, r);
    if (s.food <= 0) result.end = TurnEnd::Dead;
    return result;
}

// Cells the player can ever walk to: everything but obstacles and buildings (walls break,
// enemies move on).
std::vector<bool> Reachable(const Sim& s, const Rules& r) {
    std::vector<bool> seen(r.fixedBlocked.size(), false);
    std::vector<engine::GridCell> open{{s.px, s.py}};
    seen[r.Index(s.px, s.py)] = true;
    while (!open.empty()) {
        const engine::GridCell c = open.back();
        open.pop_back();
        for (Step d : STEPS) {
            const int x = c.x + d.dx, y = c.y + d.dy;
            if (!r.Inside(x, y) || seen[r.Index(x, y)] || r.fixedBlocked[r.Index(x, y)]) continue;
            // Marked when pushed rather than when popped, so no cell enters the list twice.
            seen[r.Index(x, y)] = true;
            open.push_back({x, y});
        }
    }
    return seen;
}

bool WallCanCredit(const Sim& s, const Rules& r, std::size_t wall) {
    // A counter already above 0 rules the wall out, since its next increase can't land on 1 again.
    return s.wallHp[wall] > 0 && s.wallCounter[wall] == 0 && (r.walls[wall].trigger || r.walls[wall].destroy);
}

// Fuel, turns and enemies are left out, so this is a ceiling on what can still be gained, not a
// promise. Each wall adds at most one, however many hits it has left.
int CreditsWithin(const Sim& s, const Rules& r, const std::vector<bool>& reachable) {
    int credits = 0;
    for (std::size_t i = 0; i < r.pickups.size(); ++i)
        if (r.pickups[i].kind == PieceKind::Collectable && !(s.taken & (1u << i)) &&
            reachable[r.Index(r.pickups[i].cell.x, r.pickups[i].cell.y)])
            ++credits;
    for (std::size_t i = 0; i < r.walls.size(); ++i)
        if (WallCanCredit(s, r, i) && reachable[r.Index(r.walls[i].cell.x, r.walls[i].cell.y)]) ++credits;
    return credits;
}


}  // namespace Kelvane::detail
