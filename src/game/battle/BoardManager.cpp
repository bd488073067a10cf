#include "game/battle/BoardManager.h"

#include <cmath>
#include <vector>

namespace Kelvane {

namespace {

// Whether an enemy on `cell` could shut the player into the start column. The player's way
// off column 0 is its lowest cell whose right-hand neighbour leads on to the exit; until it
// gets there, column 0 is a corridor one cell wide. An enemy whose row lies at or below that
// way out, with nothing between it and column 0, walks into the corridor ahead of the player
// (it moves every second turn, the player every turn) and, once in the player's column, it
// only ever moves up and down it: the player can neither pass it nor get out.
bool ShutsStartColumn(const BoardLayout& layout, engine::GridCell cell) {
    const int w = layout.columns, h = layout.rows;
    std::vector<bool> blocked(static_cast<std::size_t>(w * h), false);
    for (const PlacedPiece& placed : layout.pieces)
        if (IsBlocking(placed.piece.kind)) blocked[static_cast<std::size_t>(placed.cell.y * w + placed.cell.x)] = true;
    auto open = [&](int x, int y) { return x >= 1 && y >= 0 && x < w && y < h && !blocked[static_cast<std::size_t>(y * w + x)]; };
    // Every cell off column 0 from which the exit can be reached without it.
    std::vector<bool> leads(blocked.size(), false);
    std::vector<engine::GridCell> frontier{{w - 1, h - 1}};
    leads[static_cast<std::size_t>((h - 1) * w + w - 1)] = true;
    while (!frontier.empty()) {
        const engine::GridCell c = frontier.back();
        frontier.pop_back();
        for (engine::GridCell d : {engine::GridCell{0, 1}, engine::GridCell{1, 0}, engine::GridCell{0, -1}, engine::GridCell{-1, 0}}) {
            const engine::GridCell n = c + d;
            if (!open(n.x, n.y) || leads[static_cast<std::size_t>(n.y * w + n.x)]) continue;
            leads[static_cast<std::size_t>(n.y * w + n.x)] = true;
            frontier.push_back(n);
        }
    }
    int wayOut = h - 1;
    for (int y = 0; y < h; ++y)
        if (leads[static_cast<std::size_t>(y * w + 1)]) {
            wayOut = y;
            break;
        }
    if (cell.y > wayOut || 2 * cell.x - 1 > cell.y) return false;
    for (int x = 1; x < cell.x; ++x)
        if (!open(x, cell.y)) return false;
    return true;
}

}  // namespace

int BoardManager::EnemyCount(int level) {
    return static_cast<int>(std::log2(static_cast<double>(level) + 1.0));
}

std::optional<BoardLayout> BoardManager::SetupScene(int level, int mission, engine::Random& random) {
    if (mission < 0 || mission >= static_cast<int>(missionPrefabs.size())) return std::nullopt;
    const MissionBoard& board = missionPrefabs[static_cast<std::size_t>(mission)];
    BoardLayout layout;
    layout.columns = columns;
    layout.rows = rows;
    BoardSetup(board, layout, random);
    InitialiseList();
    LayoutObjectAtRandom(board.wallTiles, board.wallCount.min, board.wallCount.max, layout, random);
    LayoutObjectAtRandom(board.obstacleTiles, board.obstacleCount.min, board.obstacleCount.max, layout, random);
    LayoutObjectAtRandom(board.buildingTiles, board.buildingCount.min, board.buildingCount.max, layout, random);
    LayoutObjectAtRandom(board.foodTiles, board.foodCount.min, board.foodCount.max, layout, random);
    LayoutObjectAtRandom(board.collectableTiles, board.collectablesCount.min, board.collectablesCount.max, layout,
                         random);
    LayoutEnemies(board.enemyTiles, EnemyCount(level), layout, random);
    layout.exit = {board.exit, {columns - 1, rows - 1}};
    return layout;
}

void BoardManager::BoardSetup(const MissionBoard& mission, BoardLayout& layout, engine::Random& random) const {
    for (int x = -1; x <= columns; ++x)
        for (int y = -1; y <= rows; ++y) {
            const bool outer = x == -1 || y == -1 || x == columns || y == rows;
            const auto& tiles = outer ? mission.outerWallTiles : mission.floorTiles;
            if (tiles.empty()) continue;
            const int pick = random.Range(0, static_cast<int>(tiles.size()));
            layout.tiles.push_back({tiles[static_cast<std::size_t>(pick)], {x, y}});
        }
}

void BoardManager::InitialiseList() {
    gridPositions_.clear();
    for (int x = 1; x < columns - 1; ++x)
        for (int y = 0; y < rows - 1; ++y) gridPositions_.push_back({x, y});
}

std::optional<engine::GridCell> BoardManager::RandomPosition(engine::Random& random) {
    if (gridPositions_.empty()) return std::nullopt;
    const auto index = static_cast<std::size_t>(random.Range(0, static_cast<int>(gridPositions_.size())));
    const engine::GridCell cell = gridPositions_[index];
    gridPositions_.erase(gridPositions_.begin() + static_cast<std::ptrdiff_t>(index));
    return cell;
}

void BoardManager::LayoutEnemies(const std::vector<PieceTemplate>& tiles, int count, BoardLayout& layout,
                                 engine::Random& random) {
    // As LayoutObjectAtRandom, but a cell from which the enemy would shut the player in
    // (ShutsStartColumn) is passed over for the next draw; such a level cannot be won.
    // Enemies come last, so passing cells over changes nothing else on the board.
    random.Range(count, count + 1);  // the count's draw, kept so other boards stay the same
    for (int i = 0; i < count; ++i) {
        std::optional<engine::GridCell> cell = RandomPosition(random);
        while (cell && !gridPositions_.empty() && ShutsStartColumn(layout, *cell)) cell = RandomPosition(random);
        if (!cell || tiles.empty()) {
            ++layout.missedPieces;
            continue;
        }
        const int pick = random.Range(0, static_cast<int>(tiles.size()));
        layout.pieces.push_back({tiles[static_cast<std::size_t>(pick)], *cell});
    }
}

void BoardManager::LayoutObjectAtRandom(const std::vector<PieceTemplate>& tiles, int min, int max,
                                        BoardLayout& layout, engine::Random& random) {
    const int count = random.Range(min, max + 1);
    for (int i = 0; i < count; ++i) {
        // A configuration that asks for more than the board holds, or has no pictures for
        // a group, places what it can instead of failing the level.
        std::optional<engine::GridCell> cell = RandomPosition(random);
        if (!cell || tiles.empty()) {
            ++layout.missedPieces;
            continue;
        }
        const int pick = random.Range(0, static_cast<int>(tiles.size()));
        layout.pieces.push_back({tiles[static_cast<std::size_t>(pick)], *cell});
    }
}

}  // namespace Kelvane
