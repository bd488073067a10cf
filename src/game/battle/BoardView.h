#pragma once
// Kelvane::BoardView: draws the battle board of GameManager::Instance: the floor and the
// outer ring, the exit, walls (damaged look after the first hit), obstacles, buildings,
// pickups, enemies and the player, each from its picture art/battle/<name>.png (pieces
// drawn facing right), turned to face the way it last tried to move; the pieces are drawn
// where they slide and lean (GameManager's draw positions). A picture that cannot be loaded is drawn as a plain
// square of its kind's colour (logged once).
//
// Where the board goes: in a tall window, across the width between a top and a bottom
// band kept for the labels and buttons; in a wide window, in the middle third, with the
// labels beside it. CellAt maps a window position back to a board cell for taps.

#include <optional>
#include <set>
#include <string>

#include "engine/gfx/Drawable.h"
#include "engine/gfx/Geometry.h"
#include "engine/grid/TileGrid.h"
#include "game/battle/BoardState.h"
#include "game/battle/MissionBoard.h"

namespace Kelvane {

class GameManager;

class BoardView : public engine::Drawable {
public:
    engine::Color background{9, 14, 22, 255};

    void Draw(engine::DrawContext& context) override;

    // The board cell under a window position (outer ring excluded), from the last frame
    // drawn; empty before the first frame or off the board.
    std::optional<engine::GridCell> CellAt(engine::Vector2 windowPosition) const;

    // Places the board for a window of that size (Draw does it every frame).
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

    // Where the board (its outer ring included) goes in a window of that size, and the side
    // of one cell, in pixels.
    static engine::RectF BoardRect(float width, float height, int columns, int rows, float* cellSize = nullptr);

private:
    engine::RectF CellRect(float x, float y) const;
    void DrawPicture(engine::DrawContext& context, const std::string& art, PieceKind kind, const engine::RectF& rect,
                     double angle = 0);

    engine::RectF rect_{};
    float cell_ = 0;
    engine::Vector2 window_{0, 0};
    int columns_ = 8, rows_ = 8;
    std::set<std::string> missing_;
};

}  // namespace Kelvane
