/*
 * Recomputes a panel's scale every frame from its layout size and its canvas, so a canvas that
 * changes size is followed without any event.
 */
#include "game/ui/FitInCanvas.h"

#include <algorithm>

#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"

namespace Kelvane {

float FitInCanvas::FitScale(engine::Vector2 size, engine::Vector2 room, float margin) {
    if (size.x <= 0 || size.y <= 0) return 1;
    const float w = std::max(1.0f, room.x - 2 * margin), h = std::max(1.0f, room.y - 2 * margin);
    // Size 400 by 300 in room 424 by 174 with margin 12 gives min(1, 1, 0.5) = 0.5.
    return std::min({1.0f, w / size.x, h / size.y});
}

void FitInCanvas::Update() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect || !rect->canvas()) return;
    if (reflowWidth) {
        // Stored before the first narrowing, so the panel can widen again later.
        if (madeWidth_ < 0) madeWidth_ = rect->sizeDelta.x;
        rect->sizeDelta.x = std::min(madeWidth_, std::max(1.0f, rect->canvas()->size().x - 2 * margin));
    }
    // The size the layout gives the panel, without any scale of its own.
    const float scale = FitScale(rect->canvasRect().Size(), rect->canvas()->size(), margin);
    rect->localScale = {scale, scale};
}

}  // namespace Kelvane
