#pragma once
// Kelvane::BoardView: draws the battle board of GameManager::Instance: the floor and the
// outer ring, the exit, walls (damaged look after the first hit), obstacles, buildings,
// pickups, enemies and the player, each from its picture art/battle/<name>.png (pieces
// drawn facing right), turned to face the way it last tried to move; the pieces are drawn
// where they slide and lean (GameManager's draw positions). A picture that cannot be loaded is drawn as a plain
// square of its kind's colour (logged once).
//
// What never moves during a level (floor, outer ring, exit, obstacles, buildings) is drawn
// once into a picture of the board at the current cell size and copied unscaled each frame;
// that picture is redrawn whenever any of it or the cell size changes, and when the renderer
// reports its target textures lost (World::application().renderTargetsLost). Walls, pickups
// and the moving pieces are drawn over it every frame, each from a copy of its picture
// already scaled to the cell and turned its way (kept until the next level or cell size, or
// until the targets are lost).
//
// Where the board goes: a viewport, in a tall window across the width between a top band
// (labels, minimap) and a bottom band (look buttons); in a wide window the middle at full
// height, with the labels and buttons in the columns beside it. The bands and columns widen
// with the reader's interface size (Settings::uiScaleValue). At 100 % the cells are big
// enough that the viewport shows at least VIEW_COLUMNS x VIEW_ROWS of them; a larger
// interface size makes them that much larger, but never so large that the viewport shows
// fewer than LEAST_VIEW_CELLS either way. The board is larger than the view and the camera
// (when set) chooses which part shows: cell (x, y) has its centre at world (x, y), the outer
// ring included in the camera's bounds. Without a camera the board stands centred. CellAt
// maps a window position back to a board cell for taps.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/gfx/Drawable.h"
#include "engine/gfx/Geometry.h"
#include "engine/gfx/Texture.h"
#include "engine/core/Event.h"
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
    // Four cells: with the piece in the middle of the view, every cell next to it is whole
    // and the cells two away, where an enemy stands that can close in on its next move, show
    // at least their near half.
    static constexpr float LEAST_VIEW_CELLS = 4;

    engine::Color background{9, 14, 22, 255};
    engine::Camera2D* camera = nullptr;  // set by the layout; it must outlive the view

    void Draw(engine::DrawContext& context) override;

    // The board cell under a window position (outer ring excluded), from the last frame
    // drawn; empty before the first frame or off the board.
    std::optional<engine::GridCell> CellAt(engine::Vector2 windowPosition) const;

    // Places the board for a window of that size at the current interface size and gives the
    // camera its viewport, scale and bounds (Draw does it every frame).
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

    // The viewport: where the board is drawn in a window of that size at an interface size
    // of `zoom` (1 to 1.75); and the side of one cell, in pixels.
    static engine::RectF Viewport(float width, float height, float* cellSize = nullptr, float zoom = 1);
    const engine::RectF& viewport() const { return viewport_; }
    // The kept picture of the fixed pieces, as last made; null before the first frame and
    // while they are drawn one by one. Drawing into it changes what the board shows until
    // it is made again.
    engine::Texture* fixedPicture() { return !layer_.failed && layer_.texture ? &layer_.texture : nullptr; }

protected:
    void Awake() override;

private:
    engine::RectF CellRect(float x, float y) const;
    engine::Vector2 ViewCentre() const;
    void DrawPicture(engine::DrawContext& context, const std::string& art, PieceKind kind, const engine::RectF& rect,
                     double angle = 0);
    void PaintPicture(engine::DrawContext& context, const std::string& art, PieceKind kind, const engine::RectF& rect,
                      double angle);
    // Where the fixed picture shows this frame (made or remade first if needed); empty when
    // it is not used and the pieces are drawn one by one.
    engine::RectF FixedLayerShown(engine::DrawContext& context, const BoardState& board);
    void DrawFixedPieces(engine::DrawContext& context, const BoardState& board, const engine::RectF& shown);
    void DrawFixedPiecesDirect(engine::DrawContext& context, const BoardState& board);
    void BuildFixedLayer(engine::DrawContext& context, const BoardState& board, std::uint64_t key);

    // The unchanging pieces drawn once (see the top of this file): the picture, what it
    // was drawn from, and the board cell at its top-left corner.
    struct FixedLayer {
        engine::Texture texture;
        std::uint64_t key = 0;
        engine::GridCell topLeft{0, 0};
        bool failed = false;  // the picture could not be made at this key: drawn directly
    };
    FixedLayer layer_;
    engine::PointF layerCorner_{0, 0};  // where its top-left pixel lands this frame
    // A piece's picture at the cell size, turned by `angle` (a quarter turn or more), made on
    // first use; throws what TextureCache::Get throws.
    const engine::Texture& ScaledPicture(engine::DrawContext& context, const std::string& art, int angle = 0);
    std::map<std::pair<std::string, int>, engine::Texture> scaled_;
    float scaledCell_ = 0;

    engine::RectF viewport_{};
    float cell_ = 0;
    engine::Vector2 window_{0, 0};
    int columns_ = 8, rows_ = 8;
    std::set<std::string> missing_;
    engine::Subscription targetsLost_;
};

}  // namespace Kelvane
