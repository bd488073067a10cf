#include "game/battle/BoardView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/fx/Camera2D.h"
#include "engine/gfx/PlatformError.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/TextureCache.h"
#include "game/battle/GameManager.h"

namespace Kelvane {

namespace {

engine::Color KindColor(PieceKind kind) {
    switch (kind) {
        case PieceKind::Floor: return {46, 64, 52, 255};
        case PieceKind::OuterWall: return {24, 28, 36, 255};
        case PieceKind::Exit: return {60, 200, 210, 255};
        case PieceKind::Wall: return {120, 150, 60, 255};
        case PieceKind::Obstacle: return {110, 110, 120, 255};
        case PieceKind::Building: return {150, 110, 80, 255};
        case PieceKind::Food: return {240, 170, 40, 255};
        case PieceKind::Soda: return {250, 210, 90, 255};
        case PieceKind::Collectable: return {80, 220, 250, 255};
        case PieceKind::Enemy: return {220, 60, 60, 255};
    }
    return engine::colors::WHITE;
}

constexpr engine::Color PLAYER_COLOR{250, 250, 250, 255};

}  // namespace

engine::RectF BoardView::Viewport(float width, float height, float* cellSize) {
    const engine::RectF area = height >= width ? engine::RectF{0, std::floor(height * 0.205f), width, std::floor(height * 0.695f)}
                                               : engine::RectF{std::floor(width * 0.25f), 0, std::floor(width * 0.5f), height};
    if (cellSize) *cellSize = std::max(1.0f, std::floor(std::min(area.w / VIEW_COLUMNS, area.h / VIEW_ROWS)));
    return area;
}

engine::Vector2 BoardView::ViewCentre() const {
    if (camera) return camera->position();
    return {static_cast<float>(columns_ - 1) / 2, static_cast<float>(rows_ - 1) / 2};
}

engine::RectF BoardView::CellRect(float x, float y) const {
    // Board y runs up; the window's runs down. Cell -1 is the outer ring.
    const engine::PointF c = ToWindow(x, y);
    return {c.x - cell_ / 2, c.y - cell_ / 2, cell_, cell_};
}

void BoardView::Arrange(float width, float height, int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    window_ = {width, height};
    viewport_ = Viewport(width, height, &cell_);
    if (!camera) return;
    camera->bounds = engine::WorldBounds{-1.5f, -1.5f, static_cast<float>(columns) + 0.5f, static_cast<float>(rows) + 0.5f};
    camera->SetViewport(viewport_, cell_);
}

engine::PointF BoardView::ToWindow(float x, float y) const {
    const engine::Vector2 centre = ViewCentre();
    const engine::PointF middle = viewport_.Center();
    return {middle.x + (x - centre.x) * cell_, middle.y - (y - centre.y) * cell_};
}

engine::Vector2 BoardView::ToBoard(float windowX, float windowY) const {
    if (cell_ <= 0) return {0, 0};
    const engine::Vector2 centre = ViewCentre();
    const engine::PointF middle = viewport_.Center();
    return {centre.x + (windowX - middle.x) / cell_, centre.y - (windowY - middle.y) / cell_};
}

engine::Vector2 BoardView::CellCentre(engine::GridCell cell) const {
    const engine::PointF c = ToWindow(static_cast<float>(cell.x), static_cast<float>(cell.y));
    return {c.x, c.y};
}

std::optional<engine::GridCell> BoardView::CellAt(engine::Vector2 p) const {
    if (cell_ <= 0 || !viewport_.Contains({p.x, p.y})) return std::nullopt;
    const engine::Vector2 at = ToBoard(p.x, p.y);
    const int x = static_cast<int>(std::floor(at.x + 0.5f)), y = static_cast<int>(std::floor(at.y + 0.5f));
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return std::nullopt;
    return engine::GridCell{x, y};
}

void BoardView::DrawPicture(engine::DrawContext& context, const std::string& art, PieceKind kind,
                            const engine::RectF& rect, double angle) {
    if (rect.Intersect(viewport_).Empty()) return;  // outside the view
    if (!missing_.count(art)) {
        try {
            engine::TextureDrawOptions options;
            options.angleDegrees = angle;
            context.renderer.DrawTexture(context.textures.Get(PieceArtPath(art)), rect, options);
            return;
        } catch (const engine::AssetError& e) {
            missing_.insert(art);
            world().log().Warning(std::string("BoardView: ") + e.what() + "; drawn as a plain square");
        }
    }
    const bool tile = (kind == PieceKind::Floor || kind == PieceKind::OuterWall) && art != "player";
    const float inset = tile ? 0 : rect.w * 0.15f;
    const engine::Color color = art == "player" ? PLAYER_COLOR : KindColor(kind);
    context.renderer.FillRect({rect.x + inset, rect.y + inset, rect.w - 2 * inset, rect.h - 2 * inset}, color);
}

const std::string& BoardView::WallArt(const BoardState::WallPiece& wall) {
    return wall.damaged && !wall.piece.damagedArt.empty() ? wall.piece.damagedArt : wall.piece.art;
}

void BoardView::Draw(engine::DrawContext& context) {
    engine::Renderer& r = context.renderer;
    r.FillRect(r.Bounds(), background);
    const GameManager* manager = GameManager::Instance.get();
    const BoardState* board = manager ? manager->board() : nullptr;
    if (!board) return;
    Arrange(static_cast<float>(r.Width()), static_cast<float>(r.Height()), board->layout().columns,
            board->layout().rows);
    // Only the viewport: the bands beside it belong to the labels and buttons.
    engine::Renderer::ClipScope clip(r, viewport_);
    auto at = [this](engine::GridCell c) { return CellRect(static_cast<float>(c.x), static_cast<float>(c.y)); };

    for (const PlacedPiece& tile : board->layout().tiles) DrawPicture(context, tile.piece.art, tile.piece.kind, at(tile.cell));
    DrawPicture(context, board->layout().exit.piece.art, PieceKind::Exit, at(board->layout().exit.cell));
    for (const PlacedPiece& fixed : board->fixedPieces()) DrawPicture(context, fixed.piece.art, fixed.piece.kind, at(fixed.cell));
    for (const auto& wall : board->walls())
        if (wall.active)
            DrawPicture(context, WallArt(wall), PieceKind::Wall, at(wall.cell));
    for (const auto& pickup : board->pickups())
        if (pickup.active) DrawPicture(context, pickup.piece.art, pickup.piece.kind, at(pickup.cell));
    for (std::size_t i = 0; i < board->enemies().size(); ++i) {
        const engine::Vector2 p = manager->EnemyDrawPosition(i);
        DrawPicture(context, board->enemies()[i].art, PieceKind::Enemy, CellRect(p.x, p.y), board->enemies()[i].facing);
    }
    const engine::Vector2 p = manager->PlayerDrawPosition();
    DrawPicture(context, "player", PieceKind::Floor, CellRect(p.x, p.y), board->player().facing);
}

}  // namespace Kelvane
