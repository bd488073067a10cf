#pragma once
// Vertical scrolling of a content rect inside a viewport: drag, inertia, elastic or
// clamped ends and the mouse wheel. Pure and stepped by frame time, so a test can fling
// the content and count frames.
//
// `position` is the content's offset in layout units, y-up: 0 shows the top of the
// content, larger values move the content up (later text comes into view), and
// MaxPosition() shows its bottom.

namespace engine {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

struct ScrollDef {
    ScrollMovement movement = ScrollMovement::Elastic;
    float elasticity = 0.1f;          // seconds the elastic pull-back roughly takes
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second of coasting
    float wheelSensitivity = 1;       // layout units per wheel step
};

class ScrollPhysics {
public:
    explicit ScrollPhysics(ScrollDef def = {}) : def_(def) {}

    ScrollDef& Def() { return def_; }
    const ScrollDef& Def() const { return def_; }

    void SetSizes(float contentHeight, float viewportHeight);
    float ContentHeight() const { return content_; }
    float ViewportHeight() const { return viewport_; }
    // Largest in-bounds position (0 when the content fits).
    float MaxPosition() const;

    float Position() const { return position_; }
    // Sets the position as is (no clamp) and keeps the velocity.
    void SetPosition(float position) { position_ = position; }
    float Velocity() const { return velocity_; }
    void SetVelocity(float velocity) { velocity_ = velocity; }

    // 1 = top, 0 = bottom. Content that fits reads 1 at the top.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float normalized);

    // Pointer y in layout units (y-up). A drag moves the content with the finger; past an
    // end it follows with rubber-band resistance (Elastic) or stops (Clamped).
    void BeginDrag(float pointerY);
    void Drag(float pointerY);
    void EndDrag();
    bool Dragging() const { return dragging_; }

    // Wheel steps, positive = away from the user (towards the top of the content).
    void Wheel(float steps);

    // One frame: coasting with inertia, elastic return, clamping; while dragging, the
    // velocity is estimated from the movement so a release keeps the fling.
    void Step(float dt);

    // How far the position lies outside [0, MaxPosition()] (negative above the top).
    float OutOfBounds(float position) const;

private:
    float RubberBand(float overStretch) const;

    ScrollDef def_;
    float content_ = 0;
    float viewport_ = 0;
    float position_ = 0;
    float velocity_ = 0;
    bool dragging_ = false;
    float dragStartPointer_ = 0;
    float dragStartPosition_ = 0;
    float lastStepPosition_ = 0;
};

}  // namespace engine
