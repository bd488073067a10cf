/*
 * Covers and uncovers the screen around a scene change. Awake hangs an overlay image under the
 * scene's canvas and keeps its animator, which opens by itself, rests clear and closes on a
 * trigger. LoadScene fires that trigger, waits, then asks for the next scene, while HardLoad skips
 * both the trigger and the wait. The animator pointer links the parts: without an overlay it stays
 * null, the triggers do nothing, and loading still works.
 */
#include "game/shell/SceneTransition.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/UiImage.h"

namespace Kelvane {

namespace {
constexpr float kOpenSeconds = 0.6f;
constexpr float kCloseSeconds = 1.0f;  // covered well before the load at 1.5 s
}  // namespace

engine::AnimControllerDef OverlayController() {
    using engine::AnimProperty;
    engine::AnimControllerDef def;
    engine::AnimClip opening(SceneTransition::OPENING_CLIP, kOpenSeconds);
    // Alpha runs from 1 to 0 over 0.6 s, so at 0.3 s the overlay is at 0.5. Raycasts stay blocked
    // for the whole clip, so taps get through once Idle has taken over.
    opening.Linear("", AnimProperty::Alpha, {{0, 1}, {kOpenSeconds, 0}});
    opening.Step("", AnimProperty::BlocksRaycasts, {{0, 1}});
    engine::AnimClip idle("Idle", 1, true);
    idle.Step("", AnimProperty::Alpha, {{0, 0}});
    idle.Step("", AnimProperty::BlocksRaycasts, {{0, 0}});
    engine::AnimClip closing(SceneTransition::CLOSING_CLIP, kCloseSeconds);
    closing.Linear("", AnimProperty::Alpha, {{0, 0}, {kCloseSeconds, 1}});
    // Covering also swallows taps, so nothing is pressed twice on the way out.
    closing.Step("", AnimProperty::BlocksRaycasts, {{0, 1}});
    def.states = {engine::AnimState("SceneStart", opening), engine::AnimState("Idle", idle),
                  engine::AnimState("SceneEnd", closing)};
    def.parameters = {engine::AnimParam("end", engine::ParamType::Trigger),
                      engine::AnimParam("start", engine::ParamType::Trigger)};
    // The first row has no condition, so the opening passes to Idle without a trigger. Apart from
    // the triggers no row leads out of SceneEnd, which keeps the screen covered while the load is
    // pending.
    def.transitions = {
        engine::AnimTransition("SceneStart", "Idle", {}, 0, 1.0f),
        engine::AnimTransition("", "SceneEnd", {{"end", engine::ConditionMode::Trigger}}),
        engine::AnimTransition("", "SceneStart", {{"start", engine::ConditionMode::Trigger}}),
    };
    return def;
}

engine::Template OverlayTemplate() {
    return {"SceneTransition", [](engine::GameObject& root) {
                // Graphics add their rect only when they wake, after the build.
                root.AddComponent<engine::RectTransform>().Stretch();
                auto& image = root.AddComponent<engine::UiImage>();
                image.color = engine::UiColor::Rgb(4, 6, 14);
                root.AddComponent<engine::CanvasGroup>();
                root.AddComponent<engine::Animator>().SetController(OverlayController());
            }};
}

void SceneTransition::Awake() {
    canvas = world().Find("Canvas");
    if (!sceneTransition && canvas) {
        // A template from the layout wins; the default is used when the prefab has no build
        // function. An overlay assigned beforehand skips this block and just has its animator
        // looked up.
        if (!sceneTransitionPrefab.build) sceneTransitionPrefab = OverlayTemplate();
        sceneTransition = &world().Instantiate(sceneTransitionPrefab, canvas);
        sceneTransition->SetAsLastSibling();
    }
    if (sceneTransition) animator = sceneTransition->GetComponent<engine::Animator>();
    if (!canvas) world().log().Warning("SceneTransition: the scene has no object named \"Canvas\"; no overlay");
}

// The name is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle during the wait. Without an overlay the full wait still passes before the
// load.
engine::Coroutine SceneTransition::LoadScene(std::string scene) {
    EndTransition();
    co_await engine::WaitSeconds{TRANSITION_SECONDS};
    world().scenes().LoadScene(scene);
}

void SceneTransition::StartLoadScene(std::string scene) { StartCoroutine(LoadScene(std::move(scene))); }

SceneTransition& SceneTransition::On(engine::GameObject& controllerObject) {
    if (SceneTransition* existing = controllerObject.GetComponent<SceneTransition>()) return *existing;
    return controllerObject.AddComponent<SceneTransition>();
}

void SceneTransition::HardLoad(std::string_view scene) { world().scenes().LoadScene(scene); }

void SceneTransition::StartTransition() {
    if (animator) animator->SetTrigger("start");
}

void SceneTransition::EndTransition() {
    if (animator) animator->SetTrigger("end");
}

std::string SceneTransition::GetCurrentAnimation() const {
    return animator ? std::string(animator->CurrentClipName()) : std::string();
}

}  // namespace Kelvane
