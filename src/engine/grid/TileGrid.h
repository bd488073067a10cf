#pragma once
// engine::TileGrid: a rectangular board of cells holding occupants, for turn-based tile
// games where a move is tested against what stands in the target cell (no physics).
//
// An occupant has a cell, a layer mask (what it blocks), a tag (what it is, for triggers)
// and a payload (the caller's index for it). Occupants are reached by id; an id stays
// valid until Clear. Several occupants may share a cell (a pickup under a floor mark, a
// piece on a trigger); inactive occupants are kept but never found.
//
//   engine::TileGrid grid({-1, -1}, 10, 10);
//   auto wall = grid.Add({3, 2}, LAYER_BLOCKING, "Wall", 0);
//   if (auto hit = grid.Linecast({2, 2}, {3, 2}, LAYER_BLOCKING)) ...  // hit->id == wall
//
// Main thread only; no allocation beyond the occupant list and the per-cell lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GridCell {
    int x = 0;
    int y = 0;

    constexpr GridCell operator+(GridCell o) const { return {x + o.x, y + o.y}; }
    constexpr GridCell operator-(GridCell o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const GridCell&) const = default;
};

using OccupantId = std::uint32_t;

struct Occupant {
    GridCell cell;
    std::uint32_t layers = 0;
    std::string tag;
    int payload = -1;
    bool active = true;
};

struct GridHit {
    OccupantId id = 0;
    GridCell cell;
};

class TileGrid {
public:
    // Cells x in [origin.x, origin.x + width), y in [origin.y, origin.y + height).
    TileGrid(GridCell origin, int width, int height);

    GridCell origin() const { return origin_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool InBounds(GridCell cell) const;

    // Adds an occupant. Precondition: InBounds(cell) (asserted; release builds clamp).
    OccupantId Add(GridCell cell, std::uint32_t layers, std::string tag, int payload = -1);
    // Moves an occupant to another cell. Precondition as for Add.
    void Move(OccupantId id, GridCell cell);
    void SetActive(OccupantId id, bool active);
    void SetLayers(OccupantId id, std::uint32_t layers);
    const Occupant& Get(OccupantId id) const;
    std::size_t size() const { return occupants_.size(); }
    void Clear();

    // The first active occupant of `cell` whose layers meet `mask` (in the order they were
    // added), optionally skipping `ignore`. Empty outside the board.
    std::optional<OccupantId> At(GridCell cell, std::uint32_t mask, std::optional<OccupantId> ignore = {}) const;
    // Every active occupant of `cell` whose layers meet `mask`.
    std::vector<OccupantId> AllAt(GridCell cell, std::uint32_t mask) const;
    // Walks the cells of the straight line from `from` (exclusive) to `to` (inclusive), in
    // order, and returns the first occupant met on `mask`, skipping `ignore`. A cell off the
    // board counts as open. Empty when the line is clear.
    std::optional<GridHit> Linecast(GridCell from, GridCell to, std::uint32_t mask,
                                    std::optional<OccupantId> ignore = {}) const;

private:
    std::size_t Index(GridCell cell) const;
    void Unlink(OccupantId id);

    GridCell origin_;
    int width_;
    int height_;
    std::vector<Occupant> occupants_;
    std::vector<std::vector<OccupantId>> cells_;
};

}  // namespace engine
