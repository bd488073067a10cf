#include "game/battle/BoardView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/fx/Camera2D.h"
#include "engine/gfx/PlatformError.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/TextureCache.h"
#include "game/battle/GameManager.h"
#include "game/storage/SettingsManager.h"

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

// Calls `each` for every piece that stays put for a whole level.
template <class Each>
void ForEachFixedPiece(const BoardState& board, Each&& each) {
    for (const PlacedPiece& tile : board.layout().tiles) each(tile.piece.art, tile.piece.kind, tile.cell);
    each(board.layout().exit.piece.art, PieceKind::Exit, board.layout().exit.cell);
    for (const PlacedPiece& fixed : board.fixedPieces()) each(fixed.piece.art, fixed.piece.kind, fixed.cell);
}

void FillAround(engine::Renderer& r, const engine::RectF& hole, engine::Color color) {
    const engine::RectF all = r.Bounds();
    if (hole.Empty()) {
        r.FillRect(all, color);
        return;
    }
    r.FillRect({all.x, all.y, all.w, hole.y - all.y}, color);
    r.FillRect({all.x, hole.Bottom(), all.w, all.Bottom() - hole.Bottom()}, color);
    r.FillRect({all.x, hole.y, hole.x - all.x, hole.h}, color);
    r.FillRect({hole.Right(), hole.y, all.Right() - hole.Right(), hole.h}, color);
}

// FNV-1a, folded piece by piece: what the fixed picture was drawn from.
struct KeyHash {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 0x100000001b3ull;
    }
    template <class T>
    void Add(const T& v) { Add(&v, sizeof v); }
};

}  // namespace

engine::RectF BoardView::Viewport(float width, float height, float* cellSize, float zoom) {
    zoom = std::max(zoom, 1.0f);
    const float more = zoom - 1;
    // The bands beside the board hold the labels and buttons, which grow with the interface
    // size; the bands grow less, as the labels wrap and the minimap grows less than text.
    engine::RectF area;
    if (height >= width) {
        const float top = std::floor(height * 0.205f * (1 + 0.55f * more));
        const float bottom = std::floor(height * 0.1f * (1 + 0.8f * more));
        area = {0, top, width, height - top - bottom};
    } else {
        const float left = std::floor(width * 0.25f * (1 + 0.3f * more)), right = std::floor(width * 0.25f);
        area = {left, 0, width - left - right, height};
    }
    if (cellSize) {
        // The cells grow with the interface size too, until the view holds only
        // LEAST_VIEW_CELLS of them either way.
        const float usual = std::min(area.w / VIEW_COLUMNS, area.h / VIEW_ROWS);
        const float least = std::min(area.w, area.h) / LEAST_VIEW_CELLS;
        *cellSize = std::max(1.0f, std::floor(std::max(usual, std::min(usual * zoom, least))));
    }
    return area;
}

void BoardView::Awake() {
    // The kept pictures are textures the renderer drew into; when it drops their pixels,
    // they are made again on the next frame (a new picture, so no frame shows the old one).
    targetsLost_ = world().application().renderTargetsLost.Subscribe([this] {
        layer_.key = 0;
        scaled_.clear();
    });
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
    viewport_ = Viewport(width, height, &cell_, SettingsManager::UiScale(SettingsManager::Current()));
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
    PaintPicture(context, art, kind, rect, angle);
}

void BoardView::PaintPicture(engine::DrawContext& context, const std::string& art, PieceKind kind,
                             const engine::RectF& rect, double angle) {
    if (!missing_.count(art)) {
        try {
            engine::TextureDrawOptions options;
            options.angleDegrees = angle;
            if (rect.w != cell_ || rect.h != cell_) {
                context.renderer.DrawTexture(context.textures.Get(PieceArtPath(art)), rect, options);
                return;
            }
            // Turning a picture on the software renderer costs far more than copying one, so
            // the four facings are kept turned.
            const double turns = angle / 90.0;
            const bool quarter = turns == std::floor(turns);
            const int kept = quarter ? ((static_cast<int>(turns) % 4 + 4) % 4) * 90 : 0;
            if (quarter) options.angleDegrees = 0;
            context.renderer.DrawTexture(ScaledPicture(context, art, kept), rect, options);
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
    const GameManager* manager = GameManager::Instance.get();
    const BoardState* board = manager ? manager->board() : nullptr;
    if (!board) {
        r.FillRect(r.Bounds(), background);
        return;
    }
    Arrange(static_cast<float>(r.Width()), static_cast<float>(r.Height()), board->layout().columns,
            board->layout().rows);
    // The fixed picture is opaque: filling under it too would only be drawn over.
    const engine::RectF shown = FixedLayerShown(context, *board);
    FillAround(r, shown, background);
    // Only the viewport: the bands beside it belong to the labels and buttons.
    engine::Renderer::ClipScope clip(r, viewport_);
    auto at = [this](engine::GridCell c) { return CellRect(static_cast<float>(c.x), static_cast<float>(c.y)); };

    DrawFixedPieces(context, *board, shown);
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

const engine::Texture& BoardView::ScaledPicture(engine::DrawContext& context, const std::string& art, int angle) {
    if (scaledCell_ != cell_) {
        scaled_.clear();
        scaledCell_ = cell_;
    }
    const auto key = std::make_pair(art, angle);
    if (auto found = scaled_.find(key); found != scaled_.end()) return found->second;
    const engine::Texture& source = context.textures.Get(PieceArtPath(art));
    const int side = static_cast<int>(cell_);
    engine::Texture texture = engine::Texture::CreateTarget(context.renderer, side, side, &source);
    {
        engine::Renderer::RenderTargetScope scope(context.renderer, &texture);
        engine::TextureDrawOptions copy;
        copy.blend = false;  // the picture's own alpha, not blended into the clear target
        copy.angleDegrees = angle;
        context.renderer.DrawTexture(source, {0, 0, cell_, cell_}, copy);
    }
    return scaled_.emplace(key, std::move(texture)).first->second;
}

void BoardView::DrawFixedPiecesDirect(engine::DrawContext& context, const BoardState& board) {
    ForEachFixedPiece(board, [&](const std::string& art, PieceKind kind, engine::GridCell cell) {
        DrawPicture(context, art, kind, CellRect(static_cast<float>(cell.x), static_cast<float>(cell.y)));
    });
}

engine::RectF BoardView::FixedLayerShown(engine::DrawContext& context, const BoardState& board) {
    KeyHash key;
    key.Add(cell_);
    key.Add(background);
    key.Add(missing_.size());  // a picture that failed to load is drawn as a square from now on
    ForEachFixedPiece(board, [&key](const std::string& art, PieceKind kind, engine::GridCell cell) {
        key.Add(art.data(), art.size());
        key.Add(kind);
        key.Add(cell);
    });
    if (key.value != layer_.key) BuildFixedLayer(context, board, key.value);
    if (layer_.failed) return {};
    // Placed on whole pixels the way the renderer places a single cell's picture, so the
    // copy lands where drawing each cell would have put it.
    const engine::RectF corner = CellRect(static_cast<float>(layer_.topLeft.x), static_cast<float>(layer_.topLeft.y));
    layerCorner_ = {std::floor(corner.x), std::floor(corner.y)};
    const engine::RectF whole{layerCorner_.x, layerCorner_.y, static_cast<float>(layer_.texture.Width()),
                              static_cast<float>(layer_.texture.Height())};
    const engine::RectF view{std::round(viewport_.x), std::round(viewport_.y),
                             std::round(viewport_.Right()) - std::round(viewport_.x),
                             std::round(viewport_.Bottom()) - std::round(viewport_.y)};
    return whole.Intersect(view);
}

void BoardView::DrawFixedPieces(engine::DrawContext& context, const BoardState& board, const engine::RectF& shown) {
    if (layer_.failed) {
        DrawFixedPiecesDirect(context, board);
        return;
    }
    if (shown.Empty()) return;
    engine::TextureDrawOptions options;
    options.source = engine::RectF{shown.x - layerCorner_.x, shown.y - layerCorner_.y, shown.w, shown.h};
    options.blend = false;  // opaque: the background is drawn into it
    context.renderer.DrawTexture(layer_.texture, shown, options);
}


void BoardView::BuildFixedLayer(engine::DrawContext& context, const BoardState& board, std::uint64_t key) {
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    bool any = false;
    ForEachFixedPiece(board, [&](const std::string&, PieceKind, engine::GridCell c) {
        minX = any ? std::min(minX, c.x) : c.x;
        maxX = any ? std::max(maxX, c.x) : c.x;
        minY = any ? std::min(minY, c.y) : c.y;
        maxY = any ? std::max(maxY, c.y) : c.y;
        any = true;
    });
    layer_.key = key;
    // Nothing to keep; or a see-through background, which only blends right drawn in place.
    layer_.failed = !any || background.a != 255;
    layer_.topLeft = {minX, maxY};
    const int side = static_cast<int>(cell_);
    scaled_.clear();  // a new level: the last one's pictures are done with
    if (layer_.failed) return;
    try {
        // The new picture is made before the old one goes, so the two never share an
        // address and a frame signature always tells them apart.
        const engine::Texture* like = nullptr;
        if (const std::string& first = board.layout().exit.piece.art; !missing_.count(first)) {
            try {
                like = &ScaledPicture(context, first);
            } catch (const engine::AssetError&) {
                // drawn as a square below, and logged there
            }
        }
        engine::Texture texture = engine::Texture::CreateTarget(context.renderer, (maxX - minX + 1) * side,
                                                                (maxY - minY + 1) * side, like);
        {
            engine::Renderer::RenderTargetScope scope(context.renderer, &texture);
            context.renderer.Clear(background);
            ForEachFixedPiece(board, [&](const std::string& art, PieceKind kind, engine::GridCell c) {
                const engine::RectF rect{static_cast<float>((c.x - minX) * side), static_cast<float>((maxY - c.y) * side),
                                         cell_, cell_};
                PaintPicture(context, art, kind, rect, 0);
            });
        }
        layer_.texture = std::move(texture);
    } catch (const engine::PlatformError& e) {
        // Too large for this renderer, or no target textures: slower, but the same picture.
        layer_.failed = true;
        layer_.texture = engine::Texture();
        world().log().Warning(std::string("BoardView: ") + e.what() + "; the board is drawn piece by piece");
    }
}

}  // namespace Kelvane
