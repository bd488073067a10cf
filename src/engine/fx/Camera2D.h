#pragma once
// engine::Camera2D: a camera over a 2D world plane (x right, y up, in world units) that
// follows a target smoothly, stays inside bounds, and maps world positions to window pixels
// for whoever draws through it. It knows nothing of what is drawn.
//
// Each step (LateUpdate, with the frame time; or Step(dt) directly):
//   1. the pre-movers (extensions such as LookAhead) run in ascending PrMOrder and may add
//      an aim offset for this step with ApplyInfluence;
//   2. the aim is the target clamped to the bounds, plus the influences, clamped again, so
//      an influence pushes the view from wherever the view stands, even at an edge;
//   3. the camera moves toward the aim, critically damped over `smoothness` seconds.
// The first step after Reset (or the first ever, and every step while the view has no
// size yet) jumps to the aim. On an axis where the bounds are narrower than the view, the
// camera stays on the bounds' middle.
//
//   auto& camera = object.AddComponent<engine::Camera2D>();
//   camera.target = [&] { return piece.position(); };
//   camera.bounds = engine::WorldBounds{-0.5f, -0.5f, 7.5f, 7.5f};
//   camera.SetViewport(area, 96);              // every frame, by the drawer
//   renderer.FillRect(camera.WorldToScreen(x, y) ...);

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/gfx/Geometry.h"

namespace engine {

class Camera2D;

// Something that runs before the camera moves each step (an extension).
class CameraPreMover {
public:
    virtual ~CameraPreMover() = default;
    virtual int PrMOrder() const = 0;
    virtual void PreMove(float deltaTime) = 0;
    // The camera was reset: forget any smoothing state.
    virtual void OnReset() {}
};

// A world rectangle (inclusive edges).
struct WorldBounds {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Critically damped smoothing of `current` toward `target` over about `smoothTime` seconds;
// `velocity` carries the rate between calls. Never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float deltaTime);

class Camera2D : public Component {
public:
    // What the camera follows (world units); empty or nullopt: it holds still.
    std::function<std::optional<Vector2>()> target;
    float smoothness = 0.15f;  // seconds; 0 follows exactly
    std::optional<WorldBounds> bounds;

    // Where the view is drawn (window pixels) and at what scale; the drawer sets it every
    // frame; the position is clamped to the new limits at once. Until it is set the view has
    // no size (the bounds then clamp the centre only).
    void SetViewport(const RectF& viewport, float pixelsPerUnit);
    const RectF& viewport() const { return viewport_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The world size the view shows.
    Vector2 viewSize() const;

    // The centre of the view, in world units.
    Vector2 position() const { return position_; }
    // The lowest and the highest centre the bounds allow (equal on an axis the view covers).
    Vector2 MinPosition() const;
    Vector2 MaxPosition() const;

    void Step(float deltaTime);
    // The next step jumps to the aim; the pre-movers forget their state.
    void Reset();

    // During PreMove: add an aim offset (world units) to this step.
    void ApplyInfluence(Vector2 offset) { influence_ += offset; }
    // Registration of extensions; a pre-mover must unregister before it goes away.
    void AddPreMover(CameraPreMover& mover);
    void RemovePreMover(CameraPreMover& mover);

    PointF WorldToScreen(float x, float y) const;
    Vector2 ScreenToWorld(float x, float y) const;

protected:
    void LateUpdate() override;

private:
    Vector2 Clamp(Vector2 p) const;

    std::vector<CameraPreMover*> preMovers_;
    Vector2 position_{0, 0};
    Vector2 velocity_{0, 0};
    Vector2 influence_{0, 0};
    RectF viewport_{};
    float pixelsPerUnit_ = 0;
    bool placed_ = false;
};

// The base of camera extensions: finds the Camera2D on its own object when it wakes, so
// the layout adds the camera first.
class CameraExtension : public Component {
public:
    Camera2D* camera() const { return camera_.get(); }

protected:
    void Awake() override { camera_ = GetComponent<Camera2D>(); }

    Ref<Camera2D> camera_;
};

}  // namespace engine
