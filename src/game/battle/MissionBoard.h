#pragma once
// Kelvane::MissionBoard: what a board of one mission may hold and how many of each. The
// table MissionBoards() has one configuration per mission index (the "mission: " tag); only
// the number of enemies grows with the level (BoardManager).
//
// A PieceTemplate says what a placed piece is: its kind (which decides what it blocks and
// what happens when the player enters its cell), its picture under assets/art/battle, and
// for walls and enemies their numbers.
//
// Each mission is played in its own place, so its board draws from its own tile set: the
// folder art/battle/<tileSet>/ holds its floors, borders, walls (with their damaged
// looks), obstacles, buildings, exit, collectable and enemies. The player piece and the
// fuel pickups are the same everywhere and sit in art/battle/ itself.

#include <string>
#include <vector>

namespace Kelvane {

enum class PieceKind {
    Floor,
    OuterWall,
    Exit,       // tag "Exit"
    Wall,       // destructible inner wall
    Obstacle,   // permanent blocker
    Building,   // permanent blocker
    Food,       // fuel pickup, tag "Food"
    Soda,       // fuel pickup, tag "Soda"
    Collectable,
    Enemy,
};

struct PieceTemplate {
    PieceKind kind = PieceKind::Floor;
    std::string art;         // picture name, e.g. "ridge/floor_1" for art/battle/ridge/floor_1.png
    std::string damagedArt;  // walls: the look from the first hit on
    int hp = 4;                       // walls
    bool isTriggerObjective = false;  // walls: every hit advances the objective counter
    bool isDestroyObjective = false;  // walls: destruction advances it
    int playerDamage = 0;             // enemies: fuel taken per hit
};

// The tag the player's triggers react to ("Exit", "Food", "Soda", "Collectable"), or empty.
const char* TagOf(PieceKind kind);
// Whether a piece of this kind stops moves into its cell.
bool IsBlocking(PieceKind kind);

struct MissionBoard {
    struct Count {
        int min = 0;
        int max = 0;  // inclusive
        Count() = default;
        Count(int min_, int max_) : min(min_), max(max_) {}
    };

    Count obstacleCount{4, 8};
    Count foodCount{1, 5};
    Count wallCount{2, 5};
    Count collectablesCount{2, 4};
    Count buildingCount{1, 3};
    std::string tileSet;           // folder of its pictures under art/battle
    std::string objectivePicture;  // asset path of the objective dialog's picture, or empty
    PieceTemplate exit;
    std::vector<PieceTemplate> floorTiles, obstacleTiles, foodTiles, enemyTiles, outerWallTiles, wallTiles,
        collectableTiles, buildingTiles;
};

// The boards of every mission, indexed by mission index. Its size equals the mission limit
// the story's mission tags are checked against (MissionLimits).
const std::vector<MissionBoard>& MissionBoards();

// The objective pictures by mission index (empty where a mission has none), for the
// objective dialog.
std::vector<std::string> ObjectivePictures();

// The asset path of a piece picture name: "art/battle/<name>.png".
std::string PieceArtPath(const std::string& name);

}  // namespace Kelvane
