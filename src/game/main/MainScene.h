#pragma once
// The layout of the main scene "Mobile Main": the gamebook service, a canvas for a
// 720x1280 reference screen (phones) that also suits a desktop window, a reading column
// for the windows, and the controller object with the scene transition, the checkpoint
// manager and the modal dialog controller.

#include "engine/core/Component.h"
#include "game/shell/StorySources.h"

namespace engine {
class Scene;
}

namespace Kelvane {

// Keeps its rectangle a centred column at most `maxWidth` wide and as tall as its parent,
// so lines stay a readable length on a wide desktop window.
class ReadingColumn : public engine::Component {
public:
    float maxWidth = 900;

protected:
    void Update() override;
};

void BuildMainScene(engine::Scene& scene);

}  // namespace Kelvane
