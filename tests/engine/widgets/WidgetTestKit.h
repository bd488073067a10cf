#pragma once
// A World with one canvas of 1000 x 1000 layout units on a 1000 x 1000 "screen" (scale 1,
// no renderer), and pointer helpers that take layout coordinates (y-up).

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"

namespace engine::test {

class WidgetWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        WorldDef def;
        def.logToStderr = false;
        world = std::make_unique<World>(def);
        canvas = &ui::CreateCanvas(world->scenes().activeScene(), "Canvas", {1000, 1000}, 0);
        canvas->fallbackScreenSize = {1000, 1000};
        events = canvas->gameObject().GetComponent<EventSystem>();
    }

    GameObject& root() { return canvas->gameObject(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kDt);
    }
    // Layout (y-up) to screen (y-down).
    static Vector2 Screen(Vector2 p) { return {p.x, 1000 - p.y}; }
    void MoveTo(Vector2 p) {
        world->input().MoveMouse(Screen(p));
        Step();
    }
    void Press(Vector2 p) {
        world->input().MoveMouse(Screen(p));
        world->input().PressMouse(MouseButton::Left, Screen(p));
        Step();
    }
    void Release(Vector2 p) {
        world->input().MoveMouse(Screen(p));
        world->input().ReleaseMouse(MouseButton::Left, Screen(p));
        Step();
    }
    void Click(Vector2 p) {
        Press(p);
        Release(p);
    }
    // Presses at `from`, moves to `to` in `frames` steps, releases there.
    void Drag(Vector2 from, Vector2 to, int frames) {
        Press(from);
        for (int i = 1; i <= frames; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / frames));
        Release(to);
    }

    std::unique_ptr<World> world;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace engine::test
