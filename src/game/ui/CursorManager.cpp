/*
 * Draws the chosen cursor picture at the mouse, looking its texture up by path on each Draw, so a
 * switch made by UpdateCursor shows at the next one. A path whose lookup threw is kept in failed_
 * and skipped, which saves a new attempt and a new warning every frame.
 */
#include "game/ui/CursorManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"

namespace Kelvane {

void CursorManager::Start() { UpdateCursor(CursorType::Normal); }

void CursorManager::UpdateCursor(CursorType cursorType) {
    current_ = cursorType == CursorType::Restricted ? restrictedCursor : normalCursor;
}

void CursorManager::Draw(engine::DrawContext& context) {
    if (current_.empty() || current_ == failed_) return;
    const engine::Texture* texture = nullptr;
    try {
        texture = &context.textures.Get(current_);
    } catch (const std::exception& e) {
        failed_ = current_;  // logged once; the system cursor still works
        world().log().Warning(std::string("CursorManager: ") + e.what());
        return;
    }
    if (!texture->Valid()) return;
    float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    // A 64 by 32 texture at size 32 gets scale 0.5.
    float scale = size / std::max(w, h);
    engine::Vector2 mouse = world().input().mousePosition();
    context.renderer.DrawTexture(*texture,
                                 {mouse.x - hotSpot.x * scale, mouse.y - hotSpot.y * scale, w * scale, h * scale});
}

}  // namespace Kelvane
