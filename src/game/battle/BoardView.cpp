#include "game/battle/BoardView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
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

engine::RectF BoardView::BoardRect(float width, float height, int columns, int rows, float* cellSize) {
    engine::RectF area;
    if (height >= width) {
        area = {0, height * 0.13f, width, height * 0.77f};
    } else {
        area = {width * 0.25f, height * 0.02f, width * 0.5f, height * 0.96f};
    }
    const float cells = static_cast<float>(std::max(columns, rows) + 2);
    const float cell = std::floor(std::min(area.w, area.h) / cells);
    if (cellSize) *cellSize = cell;
    const float w = cell * static_cast<float>(columns + 2), h = cell * static_cast<float>(rows + 2);
    return {std::floor(area.x + (area.w - w) / 2), std::floor(area.y + (area.h - h) / 2), w, h};
}

engine::RectF BoardView::CellRect(float x, float y) const {
    // Board y runs up; the window's runs down. Cell -1 is the outer ring.
    return {rect_.x + (x + 1) * cell_, rect_.y + (static_cast<float>(rows_) - y) * cell_, cell_, cell_};
}

void BoardView::Arrange(float width, float height, int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    window_ = {width, height};
    rect_ = BoardRect(width, height, columns_, rows_, &cell_);
}

engine::PointF BoardView::ToWindow(float x, float y) const {
    const engine::RectF r = CellRect(x, y);
    return {r.x + r.w / 2, r.y + r.h / 2};
}

engine::Vector2 BoardView::ToBoard(float windowX, float windowY) const {
    if (cell_ <= 0) return {0, 0};
    return {(windowX - rect_.x) / cell_ - 1.5f, static_cast<float>(rows_) - (windowY - rect_.y) / cell_ + 0.5f};
}

engine::Vector2 BoardView::CellCentre(engine::GridCell cell) const {
    const engine::RectF r = CellRect(static_cast<float>(cell.x), static_cast<float>(cell.y));
    return {r.x + r.w / 2, r.y + r.h / 2};
}

std::optional<engine::GridCell> BoardView::CellAt(engine::Vector2 p) const {
    if (cell_ <= 0) return std::nullopt;
    const int x = static_cast<int>(std::floor((p.x - rect_.x) / cell_)) - 1;
    const int y = rows_ - static_cast<int>(std::floor((p.y - rect_.y) / cell_));
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return std::nullopt;
    return engine::GridCell{x, y};
}

void BoardView::DrawPicture(engine::DrawContext& context, const std::string& art, PieceKind kind,
                            const engine::RectF& rect, double angle) {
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
