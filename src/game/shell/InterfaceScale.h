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

}  // namespace Kelvane
