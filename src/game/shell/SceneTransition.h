#pragma once
// Kelvane::SceneTransition: the full-screen overlay through which every scene controller
// changes scene. On creation it puts the overlay (made from `sceneTransitionPrefab`) as the
// last child of the scene object named "Canvas", so it is drawn above everything. The
// overlay's machine opens with the clip "SceneStart" (the scene is revealed from behind
// it); the trigger "end" plays the closing clip "SceneEnd", which covers the screen in
// under TRANSITION_SECONDS; LoadScene waits that long and then replaces the scene.
//
// A controller keeps the component on its own object and changes scene through it:
//
//   SceneTransition& transition = SceneTransition::On(gameObject());   // in Awake
//   transition.StartLoadScene(SceneNames::MENU);      // with the closing animation
//   transition.HardLoad(SceneNames::BOARDGAME);       // at once (battle levels, loader)
#include <string>
#include <string_view>

#include "engine/anim/AnimStateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Kelvane {

class SceneTransition : public engine::Component {
public:
    static constexpr double TRANSITION_SECONDS = 1.5;
    static constexpr const char* OPENING_CLIP = "SceneStart";
    static constexpr const char* CLOSING_CLIP = "SceneEnd";

    engine::Template sceneTransitionPrefab;      // set in the layout; OverlayTemplate() by default
    engine::GameObject* sceneTransition = nullptr;  // the overlay instance in this scene
    engine::Animator* animator = nullptr;
    engine::GameObject* canvas = nullptr;

    // A routine for the caller to start on its own component: EndTransition, wait
    // TRANSITION_SECONDS of frame time, then load `scene` (replacing this one). Every
    // call is a routine of its own; the first to finish wins.
    engine::Coroutine LoadScene(std::string scene);
    // Starts LoadScene(scene) as a routine of this component, so it ends with the scene.
    void StartLoadScene(std::string scene);
    // Loads `scene` at the end of this frame, with no closing animation.
    void HardLoad(std::string_view scene);
    void StartTransition();
    void EndTransition();
    // The clip the overlay plays on its first layer; empty without an overlay.
    std::string GetCurrentAnimation() const;

    // The transition on `controllerObject`, added when it has none yet (the scene must
    // hold its "Canvas" by then for the overlay to be made).
    static SceneTransition& On(engine::GameObject& controllerObject);

protected:
    void Awake() override;
};

// The overlay: a black full-screen image with a canvas group and the machine below.
engine::Template OverlayTemplate();
// States "SceneStart" (uncover, then "Idle"), "Idle" (clear, lets the pointer through) and
// "SceneEnd" (cover and stay covered); triggers "end" and "start".
engine::AnimControllerDef OverlayController();

}  // namespace Kelvane
