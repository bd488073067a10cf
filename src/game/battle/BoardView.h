#pragma once
// Kelvane::BoardView: draws the battle board of GameManager::Instance: the floor and the
// outer ring, the exit, walls (damaged look after the first hit), obstacles, buildings,
// pickups, enemies and the player, each from its picture art/battle/<name>.png (pieces
// drawn facing right), turned to face the way it last tried to move; the pieces are drawn
// where they slide and lean (GameManager's draw positions). A picture that cannot be loaded is drawn as a plain
// square of its kind's colour (logged once).
//
// Where the board goes: a viewport, in a tall window across the width between a top band
// (labels, minimap) and a bottom band (look buttons); in a wide window the middle half at
// full height, with the labels and buttons beside it. The cells are big enough that the
// viewport shows at least VIEW_COLUMNS x VIEW_ROWS of them, so the board is larger than the
// view and the camera (when set) chooses which part shows: cell (x, y) has its centre at
// world (x, y), the outer ring included in the camera's bounds. Without a camera the board
// stands centred. CellAt maps a window position back to a board cell for taps.

#include <optional>
#include <set>
#include <string>

#include "engine/gfx/Drawable.h"
#include "engine/gfx/Geometry.h"
#include "engine/core/Object.h"
#include "engine/grid/TileGrid.h"
#include "game/battle/BoardState.h"
#include "game/battle/MissionBoard.h"

namespace engine {
class Camera2D;
}

namespace Kelvane {

class GameManager;

class BoardView : public engine::Drawable {
public:
    static constexpr float VIEW_COLUMNS = 6, VIEW_ROWS = 7;

    engine::Color background{9, 14, 22, 255};
    engine::Camera2D* camera = nullptr;  // set by the layout; it must outlive the view

    void Draw(engine::DrawContext& context) override;

    // The board cell under a window position (outer ring excluded), from the last frame
    // drawn; empty before the first frame or off the board.
    std::optional<engine::GridCell> CellAt(engine::Vector2 windowPosition) const;

    // Places the board for a window of that size and gives the camera its viewport, scale
    // and bounds (Draw does it every frame).
    void Arrange(float width, float height, int columns, int rows);
    // The window position of a cell's centre, as last arranged.
    engine::Vector2 CellCentre(engine::GridCell cell) const;
    // The same for a fractional board position (a sliding piece, an effect).
    engine::PointF ToWindow(float x, float y) const;
    // The board position under a window point (the inverse of ToWindow).
    engine::Vector2 ToBoard(float windowX, float windowY) const;
    float cellSize() const { return cell_; }
    // The window size of the last arrangement.
    engine::Vector2 windowSize() const { return window_; }

    // The picture a wall is drawn with: its damaged look from the first chop on.
    static const std::string& WallArt(const BoardState::WallPiece& wall);

    // The viewport: where the board is drawn in a window of that size; and the side of one
    // cell, in pixels.
    static engine::RectF Viewport(float width, float height, float* cellSize = nullptr);
    const engine::RectF& viewport() const { return viewport_; }

private:
    engine::RectF CellRect(float x, float y) const;
    engine::Vector2 ViewCentre() const;
    void DrawPicture(engine::DrawContext& context, const std::string& art, PieceKind kind, const engine::RectF& rect,
                     double angle = 0);

    engine::RectF viewport_{};
    float cell_ = 0;
    engine::Vector2 window_{0, 0};
    int columns_ = 8, rows_ = 8;
    std::set<std::string> missing_;
};

}  // namespace Kelvane
