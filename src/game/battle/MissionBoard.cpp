#include "game/battle/MissionBoard.h"

namespace Kelvane {

const char* TagOf(PieceKind kind) {
    switch (kind) {
        case PieceKind::Exit: return "Exit";
        case PieceKind::Food: return "Food";
        case PieceKind::Soda: return "Soda";
        case PieceKind::Collectable: return "Collectable";
        default: return "";
    }
}

bool IsBlocking(PieceKind kind) {
    switch (kind) {
        case PieceKind::OuterWall:
        case PieceKind::Wall:
        case PieceKind::Obstacle:
        case PieceKind::Building:
        case PieceKind::Enemy: return true;
        default: return false;
    }
}

namespace {

PieceTemplate Tile(PieceKind kind, std::string art) {
    PieceTemplate t;
    t.kind = kind;
    t.art = std::move(art);
    return t;
}

PieceTemplate WallTile(const std::string& art) {
    PieceTemplate t = Tile(PieceKind::Wall, art);
    t.damagedArt = art + "_damaged";
    return t;
}

PieceTemplate EnemyTile(std::string art, int damage) {
    PieceTemplate t = Tile(PieceKind::Enemy, std::move(art));
    t.playerDamage = damage;
    return t;
}

// Which of a set's two enemy pictures a board uses: the place's drone (hits for 5) and its
// raider (hits for 8).
enum Enemies { DRONES = 1, RAIDERS = 2, BOTH = 3 };

// A board whose every tile and piece but the fuel comes from the set `set`, with the
// default counts.
MissionBoard Base(const std::string& set, Enemies enemies) {
    const std::string d = set + "/";
    MissionBoard b;
    b.tileSet = set;
    b.exit = Tile(PieceKind::Exit, d + "exit");
    b.floorTiles = {Tile(PieceKind::Floor, d + "floor_1"), Tile(PieceKind::Floor, d + "floor_2"),
                    Tile(PieceKind::Floor, d + "floor_3")};
    b.outerWallTiles = {Tile(PieceKind::OuterWall, d + "outer_wall_1"), Tile(PieceKind::OuterWall, d + "outer_wall_2")};
    b.obstacleTiles = {Tile(PieceKind::Obstacle, d + "obstacle_1"), Tile(PieceKind::Obstacle, d + "obstacle_2")};
    b.buildingTiles = {Tile(PieceKind::Building, d + "building_1"), Tile(PieceKind::Building, d + "building_2")};
    b.foodTiles = {Tile(PieceKind::Food, "fuel"), Tile(PieceKind::Soda, "soda")};
    b.collectableTiles = {Tile(PieceKind::Collectable, d + "collectable")};
    b.wallTiles = {WallTile(d + "wall_1"), WallTile(d + "wall_2")};
    if (enemies & DRONES) b.enemyTiles.push_back(EnemyTile(d + "enemy_1", 5));
    if (enemies & RAIDERS) b.enemyTiles.push_back(EnemyTile(d + "enemy_2", 8));
    return b;
}

MissionBoard Board(const std::string& set, Enemies enemies, int mission, MissionBoard::Count obstacles,
                   MissionBoard::Count food, MissionBoard::Count walls, MissionBoard::Count collectables,
                   MissionBoard::Count buildings) {
    MissionBoard b = Base(set, enemies);
    b.objectivePicture = "art/battle/objective_" + std::to_string(mission) + ".png";
    b.obstacleCount = obstacles;
    b.foodCount = food;
    b.wallCount = walls;
    b.collectablesCount = collectables;
    b.buildingCount = buildings;
    return b;
}

// Each mission places at least as many collectables per level as its objective needs
// spread over its levels, plus fuel for the detours, so every mission can be won.
std::vector<MissionBoard> MakeBoards() {
    std::vector<MissionBoard> boards;
    // 0: the simulator drill aboard the ship (1 level, 3 items): few blockers, plenty of fuel.
    boards.push_back(Board("drill", DRONES, 0, {2, 4}, {3, 5}, {2, 4}, {3, 4}, {0, 1}));
    // 1: the relay on Cinder Ridge (1 level, 3 items).
    boards.push_back(Board("ridge", DRONES, 1, {3, 6}, {2, 4}, {2, 5}, {3, 4}, {1, 2}));
    // 2: the convoy at the river landing (2 levels, 4 items): the crates count when broken open.
    boards.push_back(Board("river", BOTH, 2, {3, 6}, {2, 4}, {3, 5}, {2, 3}, {1, 2}));
    boards.back().wallTiles[1].isDestroyObjective = true;
    // 3: the temple ruins of Vael in the jungle (2 levels, 4 items).
    boards.push_back(Board("ruins", BOTH, 3, {4, 7}, {2, 4}, {3, 6}, {2, 3}, {2, 3}));
    // 4: the rogue drilling drones of the Sarn claim (2 levels, 5 items).
    boards.push_back(Board("claim", DRONES, 4, {4, 7}, {2, 4}, {2, 5}, {3, 4}, {1, 3}));
    // 5: the rescue at the edge of the Kulman field (3 levels, 5 items).
    boards.push_back(Board("field", BOTH, 5, {4, 8}, {3, 5}, {2, 5}, {2, 3}, {1, 3}));
    // 6: the raiders' stronghold in Ember Gorge (3 levels, 6 items): raiders only.
    boards.push_back(Board("gorge", RAIDERS, 6, {4, 7}, {3, 6}, {3, 6}, {2, 4}, {2, 3}));
    // 7: a spare board with the default counts, for missions added to the story later; it
    // has no objective picture of its own.
    boards.push_back(Base("ruins", BOTH));
    return boards;
}

}  // namespace

const std::vector<MissionBoard>& MissionBoards() {
    static const std::vector<MissionBoard> boards = MakeBoards();
    return boards;
}

std::vector<std::string> ObjectivePictures() {
    std::vector<std::string> pictures;
    for (const MissionBoard& board : MissionBoards()) pictures.push_back(board.objectivePicture);
    return pictures;
}

std::string PieceArtPath(const std::string& name) { return "art/battle/" + name + ".png"; }

}  // namespace Kelvane
