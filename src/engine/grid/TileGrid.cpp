/*
 * Keeps occupants in one growing list and, for each cell, the ids of those standing there, so a
 * query looks only at one cell's list. An id is a position in the occupant list, and no occupant
 * is removed singly, which is why ids hold until Clear. Add and Move keep the two sides in step,
 * while At, AllAt and Linecast read them and filter by active flag and layer mask.
 */
#include "engine/grid/TileGrid.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace engine {

// Both sides are at least 1, so cells_ is never empty and the clamps in Index have a valid range.
TileGrid::TileGrid(GridCell origin, int width, int height)
    : origin_(origin), width_(std::max(width, 1)), height_(std::max(height, 1)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

bool TileGrid::InBounds(GridCell cell) const {
    return cell.x >= origin_.x && cell.y >= origin_.y && cell.x < origin_.x + width_ && cell.y < origin_.y + height_;
}

std::size_t TileGrid::Index(GridCell cell) const {
    assert(InBounds(cell) && "TileGrid: cell outside the board; check InBounds first");
    // Rows follow one another in cells_. With origin {-1, -1} and width 10, cell {3, 2} becomes x
    // 4, y 3 and so index 34.
    const int x = std::clamp(cell.x - origin_.x, 0, width_ - 1);
    const int y = std::clamp(cell.y - origin_.y, 0, height_ - 1);
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

OccupantId TileGrid::Add(GridCell cell, std::uint32_t layers, std::string tag, int payload) {
    const auto id = static_cast<OccupantId>(occupants_.size());
    occupants_.push_back({cell, layers, std::move(tag), payload, true});
    cells_[Index(cell)].push_back(id);
    return id;
}

void TileGrid::Unlink(OccupantId id) {
    auto& list = cells_[Index(occupants_[id].cell)];
    list.erase(std::find(list.begin(), list.end(), id));
}

void TileGrid::Move(OccupantId id, GridCell cell) {
    assert(id < occupants_.size() && "TileGrid::Move: unknown occupant id");
    if (occupants_[id].cell == cell) return;
    // Unlink finds the list through the occupant's stored cell, so it must run before that cell is
    // overwritten.
    Unlink(id);
    occupants_[id].cell = cell;
    // The newcomer goes to the end of the list, so At prefers matching occupants that were already
    // in the cell.
    cells_[Index(cell)].push_back(id);
}

void TileGrid::SetActive(OccupantId id, bool active) { occupants_.at(id).active = active; }

void TileGrid::SetLayers(OccupantId id, std::uint32_t layers) { occupants_.at(id).layers = layers; }

const Occupant& TileGrid::Get(OccupantId id) const { return occupants_.at(id); }

void TileGrid::Clear() {
    occupants_.clear();
    for (auto& list : cells_) list.clear();
}

std::optional<OccupantId> TileGrid::At(GridCell cell, std::uint32_t mask, std::optional<OccupantId> ignore) const {
    if (!InBounds(cell)) return std::nullopt;
    for (OccupantId id : cells_[Index(cell)]) {
        const Occupant& o = occupants_[id];
        // An empty `ignore` compares unequal to every id, so nothing is skipped by default.
        if (o.active && (o.layers & mask) != 0 && id != ignore) return id;
    }
    return std::nullopt;
}

std::vector<OccupantId> TileGrid::AllAt(GridCell cell, std::uint32_t mask) const {
    std::vector<OccupantId> found;
    if (!InBounds(cell)) return found;
    for (OccupantId id : cells_[Index(cell)]) {
        const Occupant& o = occupants_[id];
        if (o.active && (o.layers & mask) != 0) found.push_back(id);
    }
    return found;
}

std::optional<GridHit> TileGrid::Linecast(GridCell from, GridCell to, std::uint32_t mask,
                                          std::optional<OccupantId> ignore) const {
    // Bresenham's walk: every cell the line passes through, one step at a time.
    const int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
    const int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    GridCell cell = from;
    while (!(cell == to)) {
        // Both tests use the same doubled error, so one step may change x and y together. From {0,
        // 0} to {3, 1} the walk visits {1, 0}, {2, 1} and {3, 1}.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cell.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cell.y += sy;
        }
        if (auto id = At(cell, mask, ignore)) return GridHit{*id, cell};
    }
    return std::nullopt;
}

}  // namespace engine
