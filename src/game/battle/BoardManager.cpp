#include "game/battle/BoardManager.h"

#include <cmath>

namespace Kelvane {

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
    const int enemies = EnemyCount(level);
    LayoutObjectAtRandom(board.enemyTiles, enemies, enemies, layout, random);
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
