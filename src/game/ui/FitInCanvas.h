#pragma once
// Kelvane::FitInCanvas: keeps a panel of a fixed layout size (placed at a point of its
// parent) inside its canvas, less a margin on each side, by scaling it down evenly, its
// text included. A panel that fits keeps scale 1. With a larger interface size the canvas
// holds fewer layout units, and a window made for the reference size would otherwise run
// past the edges.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Kelvane {

class FitInCanvas : public engine::Component {
public:
    float margin = 12;  // layout units kept free on each side
    // A panel whose content reflows in any width (a wrapping text over stretched rows)
    // first narrows to the room, so its text keeps the full interface size; only what is
    // still too tall is scaled.
    bool reflowWidth = false;

    // The scale that fits a panel of `size` into `room` (both in layout units), at most 1.
    static float FitScale(engine::Vector2 size, engine::Vector2 room, float margin);

protected:
    void Update() override;

private:
    float madeWidth_ = -1;  // the width the layout made the panel with
};

}  // namespace Kelvane
