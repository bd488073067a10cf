#pragma once
// Kelvane::BoardManager: builds the board of one level: a rectangle of floor tiles ringed by
// outer walls, a random scatter of walls, obstacles, buildings, fuel, collectables and
// enemies on free cells, and the exit in the far corner.
//
// Cell (x, y) runs from (0, 0), where the player starts, to (columns - 1, rows - 1), the
// exit; the outer walls stand on x = -1, x = columns, y = -1 and y = rows. Random pieces
// only go to x in [1, columns - 2] and y in [0, rows - 2], one piece per cell, so the
// player's column and the exit's row are always open: the exit can always be reached. No
// enemy starts where it could walk into the player's column ahead of the player while that
// column is the only way out of the start: it would shut the player in for good.
//
// Every draw comes from the Random passed in, in a fixed order, so one seed gives one board.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/grid/TileGrid.h"
#include "game/battle/MissionBoard.h"

namespace Kelvane {

struct PlacedPiece {
    PieceTemplate piece;
    engine::GridCell cell;
};

struct BoardLayout {
    int columns = 8;
    int rows = 8;
    std::vector<PlacedPiece> tiles;   // floors and outer walls, (columns + 2) x (rows + 2)
    std::vector<PlacedPiece> pieces;  // the scattered pieces, in the order placed
    PlacedPiece exit;
    int missedPieces = 0;  // pieces asked for that found no free cell
};

class BoardManager {
public:
    int columns = 8;
    int rows = 8;
    std::vector<MissionBoard> missionPrefabs = MissionBoards();

    // The number of enemies on the 1-based `level`: log2(level + 1), truncated.
    static int EnemyCount(int level);

    // The board for `level` of the mission whose configuration is missionPrefabs[mission];
    // nullopt when there is no configuration for `mission`.
    std::optional<BoardLayout> SetupScene(int level, int mission, engine::Random& random);

private:
    void BoardSetup(const MissionBoard& mission, BoardLayout& layout, engine::Random& random) const;
    void InitialiseList();
    std::optional<engine::GridCell> RandomPosition(engine::Random& random);
    void LayoutEnemies(const std::vector<PieceTemplate>& tiles, int count, BoardLayout& layout, engine::Random& random);
    void LayoutObjectAtRandom(const std::vector<PieceTemplate>& tiles, int min, int max, BoardLayout& layout,
                              engine::Random& random);

    std::vector<engine::GridCell> gridPositions_;
};

}  // namespace Kelvane
