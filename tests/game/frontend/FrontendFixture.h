#pragma once
// A fresh data folder, World and storage services per test, the front-end scenes
// registered, and a stand-in for the main scene (its real layout belongs to the story
// page) that records nothing but its arrival.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/World.h"
#include "engine/widgets/Selectable.h"
#include "game/frontend/FrontendScenes.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/SceneNames.h"
#include "game/shell/StorySources.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane::testing {

inline std::filesystem::path FrontendStory() { return std::filesystem::path(FRONTEND_TEST_STORIES) / "frontend.json"; }

class FrontendFixture : public ::testing::Test {
public:  // the rows of table tests drive the fixture from outside
    static constexpr double DT = 1.0 / 60.0;

    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("kelvane-frontend-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        MakeWorld();
    }
    void TearDown() override {
        DropWorld();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A second run of the program on the same data folder.
    void Restart() {
        DropWorld();
        MakeWorld();
    }

    void MakeWorld() {
        engine::WorldDef def;
        def.logToStderr = false;
        def.dataDir = dir;
        world = std::make_unique<engine::World>(def);
        files = std::make_unique<FileManager>(dir, world->log());
        prefs = std::make_unique<LocalStorage>(world->preferences());
        sources.en = sources.bg = sources.ru = story;
        world->services().Provide(*files);
        world->services().Provide(*prefs);
        world->services().Provide(sources);
        RegisterFrontendScenes(world->scenes());
        world->scenes().RegisterLayout(SceneNames::MAIN, [](engine::Scene& scene) { scene.CreateObject("MainStandIn"); });
    }
    void DropWorld() {
        if (!world) return;
        world->Shutdown();
        world.reset();
        prefs.reset();
        files.reset();
    }

    void Load(const char* scene) {
        world->scenes().LoadScene(scene);
        world->Step(DT);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(DT);
    }
    // Steps whole frames until `seconds` of frame time have passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / DT + 0.5)); }
    std::string Scene() const { return world->scenes().activeScene().name(); }

    // A pointer click: raised only when the button takes input, as the toolkit does.
    static bool Press(engine::Button* button) {
        if (!button || !button->IsInteractable()) return false;
        button->onClick.Invoke();
        return true;
    }
    static GamebookManager& Gamebook() {
        GamebookManager* gm = GamebookManager::Instance.get();
        EXPECT_NE(gm, nullptr) << "no gamebook manager";
        return *gm;
    }
    bool SaveExists(const std::string& name) const { return std::filesystem::exists(dir / (name + ".sav")); }

    std::filesystem::path dir;
    std::filesystem::path story = FrontendStory();
    StorySources sources;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<LocalStorage> prefs;
};

}  // namespace Kelvane::testing
