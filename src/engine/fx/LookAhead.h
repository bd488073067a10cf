#pragma once
// engine::LookAhead, a camera extension: while enabled, pushes the camera's aim up
// (direction 1) or down (any other value) by points[0] or points[1] scaled by the maximum
// influences, smoothed over InfluenceSmoothness seconds. Disabled, it applies nothing, so
// the camera goes back to its target; the smoothed offset is kept, and the next look starts
// from it. Add it to an object after that object's Camera2D; it registers as a pre-mover
// when it wakes and unregisters when destroyed.

#include "engine/fx/Camera2D.h"

namespace engine {

class LookAhead : public CameraExtension, public CameraPreMover {
public:
    static constexpr const char* ExtensionName = "Look Ahead Influence";

    float MaxHorizontalInfluence = 3;
    float MaxVerticalInfluence = 2;
    float InfluenceSmoothness = 0.2f;
    float direction = 1;
    Vector2 points[2] = {{0.035f, 1}, {0.035f, -1}};

    int PrMOrder() const override { return prmOrder_; }
    void PreMove(float deltaTime) override;
    void OnReset() override;
    Vector2 influence() const { return influence_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ApplyInfluence(float deltaTime);

    Vector2 influence_{0, 0};
    Vector2 velocity_{0, 0};
    int prmOrder_ = 3000;
};

}  // namespace engine
