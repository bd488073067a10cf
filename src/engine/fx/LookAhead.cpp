/*
 * Registers with the camera as a pre-mover, then on an enabled PreMove eases a stored offset
 * towards the chosen point and hands it to the camera.
 */
#include "engine/fx/LookAhead.h"

namespace engine {

void LookAhead::Awake() {
    CameraExtension::Awake();
    if (Camera2D* cam = camera()) cam->AddPreMover(*this);
}

void LookAhead::OnDestroy() {
    if (Camera2D* cam = camera()) cam->RemovePreMover(*this);
}

void LookAhead::PreMove(float deltaTime) {
    if (enabled()) ApplyInfluence(deltaTime);
}

void LookAhead::ApplyInfluence(float deltaTime) {
    const Vector2 p = direction == 1 ? points[0] : points[1];
    const Vector2 aim{p.x * MaxHorizontalInfluence, p.y * MaxVerticalInfluence};
    // velocity_ is SmoothDamp's memory between calls, so OnReset clears it with the offset.
    influence_ = SmoothDamp(influence_, aim, velocity_, InfluenceSmoothness, deltaTime);
    if (Camera2D* cam = camera()) cam->ApplyInfluence(influence_);
}

void LookAhead::OnReset() {
    influence_ = {0, 0};
    velocity_ = {0, 0};
}

}  // namespace engine
