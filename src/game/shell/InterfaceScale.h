#pragma once
// Kelvane::InterfaceScale: on a canvas with a CanvasScaler, draws the whole interface at
// the reader's interface size (Settings::uiScaleValue: 100, 125, 150 or 175 %), followed
// each frame, so an applied change shows at once. Layouts that stretch with the canvas
// reflow into the fewer layout units; fixed panels keep inside it with FitInCanvas.

#include "engine/core/Component.h"

namespace Kelvane {

class InterfaceScale : public engine::Component {
protected:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

// On a full-size window whose content stands at fixed places (the side windows): lays it
// out over the area it would have at 100 % and draws it that much smaller, so a larger
// interface size leaves it as it is instead of pushing its content past the edges.
// Goes on a child that stretches over the window (the window's own scale belongs to its
// opening animation).
class ReferenceSizeFrame : public engine::Component {
protected:
    void Update() override;
};

}  // namespace Kelvane
