/*
 * Gives each test a fresh world with two registered layouts, loads the first and steps one frame,
 * so a test starts with the canvas and the controller in place. Tests move time with Step and
 * StepSeconds and reach the components by looking the controller up by name. The second layout
 * creates no such object, so the component lookups are meant for the first scene only.
 */
#pragma once
// A bare scene for the shell's own tests: the canvas "Canvas" and one controller object
// that hosts windows (as the battle screen will), with the scene transition and the modal
// dialog controller on it, stepped with a fixed delta.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"
#include "game/shell/ModalController.h"
#include "game/shell/SceneTransition.h"
#include "game/shell/WindowHost.h"

namespace Kelvane::testing {

class HostStandIn : public engine::Component, public WindowHost {
public:
    std::vector<DialogueView*> windows;
    // Keeps the address only: the host does not own the window, so an entry is good just as long
    // as its view lives.
    void AddWindow(DialogueView& window) override { windows.push_back(&window); }
};

class ShellSceneTest : public ::testing::Test {
public:
    static constexpr double DT = 1.0 / 60.0;
    static constexpr const char* SCENE = "Shell";
    static constexpr const char* NEXT = "Next";

    void SetUp() override {
        engine::WorldDef def;
        def.logToStderr = false;
        world = std::make_unique<engine::World>(def);
        world->scenes().RegisterLayout(SCENE, [](engine::Scene& scene) {
            engine::ui::CreateCanvas(scene, "Canvas", {720, 1280}, 0.5f);
            engine::GameObject& controller = scene.CreateObject("Controller");
            controller.AddComponent<SceneTransition>();
            controller.AddComponent<HostStandIn>();
            controller.AddComponent<ModalController>().modalViewPrafab = ModalViewTemplate();
        });
        world->scenes().RegisterLayout(NEXT, [](engine::Scene& scene) { scene.CreateObject("NextStandIn"); });
        world->scenes().LoadScene(SCENE);
        Step();
    }
    void TearDown() override {
        world->Shutdown();
        world.reset();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(DT);
    }
    // Adding 0.5 before the cast rounds to the nearest whole frame, so a quotient just under a
    // whole number loses no frame: 0.2 s is 12 frames, 1 s is 60.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / DT + 0.5)); }
    std::string Scene() const { return world->scenes().activeScene().name(); }

    engine::GameObject& Controller() const { return *world->Find("Controller"); }
    HostStandIn& Host() const { return *Controller().GetComponent<HostStandIn>(); }
    ModalController& Modal() const { return *Controller().GetComponent<ModalController>(); }
    SceneTransition& Transition() const { return *Controller().GetComponent<SceneTransition>(); }

    std::unique_ptr<engine::World> world;
};

}  // namespace Kelvane::testing
