#pragma once
// The base of the scene tests: a fresh data folder per test, a World on it with the save
// files and the preference store provided, and frames stepped with a fixed delta, so
// every multi-frame behaviour runs without a clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/TempFolder.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"

namespace test_support {

class WorldFixture : public ::testing::Test {
public:  // public, so that the rows of table tests can drive a fixture from outside
    static constexpr double DT = 1.0 / 60.0;

    explicit WorldFixture(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override { dir = MakeTempFolder(prefix_); }
    void TearDown() override {
        DropWorld();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A World on `dir`, a FileManager and a LocalStorage on it, both provided.
    void MakeWorld() {
        engine::WorldDef def;
        def.logToStderr = false;
        def.dataDir = dir;
        world = std::make_unique<engine::World>(def);
        files = std::make_unique<Kelvane::FileManager>(dir, world->log());
        prefs = std::make_unique<Kelvane::LocalStorage>(world->preferences());
        world->services().Provide(*files);
        world->services().Provide(*prefs);
    }
    // Shuts the World down (its components save as they go), then drops it and the
    // services, which outlive it so that nothing it destroys reaches a dead one.
    void DropWorld() {
        if (!world) return;
        world->Shutdown();
        world.reset();
        prefs.reset();
        files.reset();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (beforeStep) beforeStep();
            world->Step(DT);
        }
    }
    // Whole frames until `seconds` of frame time have passed.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / DT + 0.5)); }
    // Steps until `done` holds; fails the test after `maxFrames`.
    void StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return;
            Step();
        }
        ADD_FAILURE() << "condition not reached in " << maxFrames << " frames";
    }
    // The key down for one frame, released before the next.
    void Press(engine::Key key) {
        world->input().PressKey(key);
        Step();
        world->input().ReleaseKey(key);
    }
    std::string ActiveScene() const { return world->scenes().activeScene().name(); }

    // Run before every frame.
    std::function<void()> beforeStep;

    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<Kelvane::FileManager> files;
    std::unique_ptr<Kelvane::LocalStorage> prefs;

protected:
    std::string prefix_;
};

}  // namespace test_support
