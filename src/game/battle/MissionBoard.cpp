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

PieceTemplate WallTile(std::string art, bool destroyObjective = false) {
    PieceTemplate t = Tile(PieceKind::Wall, art);
    t.damagedArt = art + "_damaged";
    t.isDestroyObjective = destroyObjective;
    return t;
}

PieceTemplate EnemyTile(std::string art, int damage) {
    PieceTemplate t = Tile(PieceKind::Enemy, std::move(art));
    t.playerDamage = damage;
    return t;
}

// The tiles every board shares; the counts and the enemy and wall kinds differ.
MissionBoard Base() {
    MissionBoard b;
    b.exit = Tile(PieceKind::Exit, "exit");
    b.floorTiles = {Tile(PieceKind::Floor, "floor_1"), Tile(PieceKind::Floor, "floor_2"), Tile(PieceKind::Floor, "floor_3")};
    b.outerWallTiles = {Tile(PieceKind::OuterWall, "outer_wall_1"), Tile(PieceKind::OuterWall, "outer_wall_2")};
    b.obstacleTiles = {Tile(PieceKind::Obstacle, "obstacle_1"), Tile(PieceKind::Obstacle, "obstacle_2")};
    b.buildingTiles = {Tile(PieceKind::Building, "building_1"), Tile(PieceKind::Building, "building_2")};
    b.foodTiles = {Tile(PieceKind::Food, "fuel"), Tile(PieceKind::Soda, "soda")};
    b.collectableTiles = {Tile(PieceKind::Collectable, "collectable")};
    b.wallTiles = {WallTile("wall_1"), WallTile("wall_2")};
    b.enemyTiles = {EnemyTile("enemy_1", 5), EnemyTile("enemy_2", 8)};
    return b;
}

MissionBoard Board(MissionBoard::Count obstacles, MissionBoard::Count food, MissionBoard::Count walls,
                   MissionBoard::Count collectables, MissionBoard::Count buildings) {
    MissionBoard b = Base();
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
    // 0: the training drill (1 level, 3 items): few blockers, plenty of fuel, drones only.
    boards.push_back(Board({2, 4}, {3, 5}, {2, 4}, {3, 4}, {0, 1}));
    boards.back().enemyTiles = {EnemyTile("enemy_1", 5)};
    // 1: the relay (1 level, 3 items): drones.
    boards.push_back(Board({3, 6}, {2, 4}, {2, 5}, {3, 4}, {1, 2}));
    boards.back().enemyTiles = {EnemyTile("enemy_1", 5)};
    // 2: the convoy (2 levels, 4 items): the crates count when broken open.
    boards.push_back(Board({3, 6}, {2, 4}, {3, 5}, {2, 3}, {1, 2}));
    boards.back().wallTiles = {WallTile("wall_1"), WallTile("wall_2", true)};
    // 3: the ruins (2 levels, 4 items).
    boards.push_back(Board({4, 7}, {2, 4}, {3, 6}, {2, 3}, {2, 3}));
    // 4: the drones (2 levels, 5 items).
    boards.push_back(Board({4, 7}, {2, 4}, {2, 5}, {3, 4}, {1, 3}));
    boards.back().enemyTiles = {EnemyTile("enemy_1", 5)};
    // 5: the rescue (3 levels, 5 items).
    boards.push_back(Board({4, 8}, {3, 5}, {2, 5}, {2, 3}, {1, 3}));
    // 6: the raiders (3 levels, 6 items): raiders only.
    boards.push_back(Board({4, 7}, {3, 6}, {3, 6}, {2, 4}, {2, 3}));
    boards.back().enemyTiles = {EnemyTile("enemy_2", 8)};
    // 7: a spare board with the default counts, for missions added to the story later.
    boards.push_back(Base());
    return boards;
}

}  // namespace

const std::vector<MissionBoard>& MissionBoards() {
    static const std::vector<MissionBoard> boards = MakeBoards();
    return boards;
}

}  // namespace Kelvane
