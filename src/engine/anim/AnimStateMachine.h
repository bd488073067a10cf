#pragma once
// Animation state machines: named states that play clips of keyframed properties, bool
// and trigger parameters, transitions on conditions with cross-fade durations, events at
// clip times. Pure and stepped by frame time; the Animator component (Animator.h) applies
// the sampled values to objects.
//
// Each Step(dt): (1) if no transition is running, the first transition whose conditions
// hold starts (any-state transitions are checked before those of the current state, each
// list in order; the triggers it tested are consumed); a zero-duration transition switches
// at once. (2) The playing states advance by dt times their speed; a running cross-fade
// advances and ends when its duration has passed. (3) Events whose time was crossed fire.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Event.h"

namespace engine {

// What a track animates on its target object.
enum class AnimProperty {
    PositionX, PositionY,  // anchored position of the rect transform
    ScaleX, ScaleY,
    Rotation,              // degrees
    Alpha,                 // the canvas group's alpha, or else the graphic's colour alpha
    ColorR, ColorG, ColorB, ColorA,  // the graphic's colour
    Active,                // game object active when the value is > 0.5
    Interactable,          // canvas group flags, true when > 0.5
    BlocksRaycasts,
};

struct AnimTrack {
    std::string path;  // child path from the animator's object ("" = the object itself)
    AnimProperty property = AnimProperty::Alpha;
    Curve curve;
};

struct AnimEvent {
    float time = 0;
    std::string name;
};

struct AnimClip {
    AnimClip(std::string name_ = {}, float length_ = 1, bool loop_ = false)
        : name(std::move(name_)), length(length_), loop(loop_) {}

    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;

    // Convenience builders: a linear track through (time, value) points, or a step track
    // that holds each value until the next key (for Active and the flags).
    AnimClip& Linear(std::string path, AnimProperty property, std::vector<std::pair<float, float>> points);
    AnimClip& Step(std::string path, AnimProperty property, std::vector<std::pair<float, float>> points);
    AnimClip& AddEvent(float time, std::string name);
};

enum class ParamType { Bool, Trigger };

struct AnimParam {
    AnimParam(std::string name_, ParamType type_ = ParamType::Bool, bool defaultValue_ = false)
        : name(std::move(name_)), type(type_), defaultValue(defaultValue_) {}

    std::string name;
    ParamType type = ParamType::Bool;
    bool defaultValue = false;
};

enum class ConditionMode { IfTrue, IfFalse, Trigger };

struct AnimCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::IfTrue;
};

struct AnimTransition {
    AnimTransition(std::string from_, std::string to_, std::vector<AnimCondition> conditions_ = {},
                   float duration_ = 0, std::optional<float> exitTime_ = std::nullopt)
        : from(std::move(from_)), to(std::move(to_)), conditions(std::move(conditions_)), duration(duration_),
          exitTime(exitTime_) {}

    std::string from;  // a state name, or "" for any state (never to itself)
    std::string to;
    std::vector<AnimCondition> conditions;  // all must hold; none = only the exit time
    float duration = 0;                     // cross-fade seconds
    std::optional<float> exitTime;          // normalized time of `from` that must be reached
};

struct AnimState {
    AnimState(std::string name_, AnimClip clip_ = {}, float speed_ = 1)
        : name(std::move(name_)), clip(std::move(clip_)), speed(speed_) {}

    std::string name;
    AnimClip clip;
    float speed = 1;
};

struct AnimControllerDef {
    std::vector<AnimState> states;  // the first is the default state
    std::vector<AnimParam> parameters;
    std::vector<AnimTransition> transitions;
};

// One sampled property value.
struct AnimSample {
    std::string path;
    AnimProperty property;
    float value;
};

class AnimStateMachine {
public:
    // Throws std::invalid_argument naming the fault when the controller has no state, two
    // states share a name, or a transition or condition names something that is not there.
    explicit AnimStateMachine(AnimControllerDef def);

    // Unknown parameter names are ignored (and reported false), as a layout may drive a
    // window whose machine lacks a parameter.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    void Step(float dt);
    // Jumps to a state at once (no cross-fade), time 0. Unknown names are ignored.
    void Play(std::string_view state);

    const std::string& CurrentStateName() const;
    // The clip of the current state (the source state during a cross-fade).
    const std::string& CurrentClipName() const;
    bool IsInTransition() const { return next_.has_value(); }
    // The state a running cross-fade goes to; empty otherwise.
    std::string NextStateName() const;
    // Time in the current state divided by its clip length (not wrapped for looping clips).
    float NormalizedTime() const;

    // Every property the playing clips animate, blended by the cross-fade weight. Active
    // and the flags switch to the target state's value half-way through a cross-fade.
    std::vector<AnimSample> Sample() const;

    // Raised with the event's name when a clip's time passes it.
    engine::Event<const std::string&> OnClipEvent;

private:
    struct Playing {
        int state = 0;
        float time = 0;
    };
    int FindState(std::string_view name) const;
    void Validate() const;
    bool ConditionsHold(const AnimTransition& t) const;
    void ConsumeTriggers(const AnimTransition& t);
    void TryStartTransition();
    void Advance(Playing& playing, float dt, bool fireEvents);
    float ClipTime(const Playing& playing) const;

    AnimControllerDef def_;
    std::map<std::string, bool, std::less<>> params_;
    Playing current_;
    std::optional<Playing> next_;
    float transitionElapsed_ = 0;
    float transitionDuration_ = 0;
};

}  // namespace engine
