#pragma once
// engine::Animator: runs an AnimStateMachine on its object each frame (Update, by the
// frame's delta time) and applies the sampled values: positions and scale to the target's
// RectTransform, alpha to its CanvasGroup (or else its graphic's colour), colours to its
// graphic, Active to the object, Interactable and BlocksRaycasts to its CanvasGroup.
// Targets are found by the track's path of child names ("" = the animator's own object);
// a path that names nothing is skipped. Values are also applied once before the first
// frame, so a window built hidden is hidden from its first picture. An animator stops with
// its object, so animate Active on children, never on the animator's own object.

#include <memory>
#include <string_view>

#include "engine/anim/AnimStateMachine.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    // Replaces the controller (the state machine starts in its first state).
    void SetController(AnimControllerDef def);
    bool HasController() const { return machine_ != nullptr; }

    // Forwarded to the machine; harmless without a controller.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void Play(std::string_view state);

    // The clip playing on the base layer (the source clip during a cross-fade), or an
    // empty name without a controller.
    std::string_view CurrentClipName() const;
    std::string_view CurrentStateName() const;
    bool IsInTransition() const { return machine_ && machine_->IsInTransition(); }

    // The machine, for clip events (OnClipEvent); nullptr without a controller.
    AnimStateMachine* machine() { return machine_.get(); }

    // Steps the machine by dt and applies the values (what Update does).
    void Advance(float dt);
    // Applies the current values without stepping.
    void Apply();

protected:
    void Start() override { Apply(); }
    void Update() override;

private:
    std::unique_ptr<AnimStateMachine> machine_;
};

}  // namespace engine
