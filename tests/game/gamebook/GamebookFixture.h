#pragma once
// A fresh data folder, World, file manager and preference store per test, and the small
// contract story compiled at build time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/World.h"
#include "game/gamebook/Gamebook.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane::testing {

inline std::filesystem::path ContractStory() { return std::filesystem::path(GAMEBOOK_TEST_STORIES) / "contract.json"; }

class GamebookFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("kelvane-gamebook-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        MakeServices();
    }
    void TearDown() override {
        gamebooks.clear();
        DropServices();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A second run of the program: new World, services and preference store on the
    // same data folder.
    void Restart() {
        gamebooks.clear();
        DropServices();
        MakeServices();
    }

    Gamebook& NewGamebook(const std::filesystem::path& story = ContractStory()) {
        auto gb = std::make_unique<Gamebook>();
        gb->storyENJSON = gb->storyBGJSON = gb->storyRUJSON = story;
        gb->Create(Services());
        gamebooks.push_back(std::move(gb));
        return *gamebooks.back();
    }

    GamebookServices Services() { return {&world->log(), files.get(), prefs.get()}; }
    engine::Log& log() { return world->log(); }

    // Continues to the next choices; returns the text produced.
    static std::string ContinueAll(ink::Story& story) {
        std::string text;
        while (story.CanContinue()) text += story.Continue();
        return text;
    }

    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<LocalStorage> prefs;
    std::vector<std::unique_ptr<Gamebook>> gamebooks;

private:
    void MakeServices() {
        engine::WorldDef def;
        def.dataDir = dir;
        def.logToStderr = false;
        world = std::make_unique<engine::World>(def);
        files = std::make_unique<FileManager>(dir, world->log());
        prefs = std::make_unique<LocalStorage>(world->preferences());
    }
    void DropServices() {
        // Components may save while the world shuts down, so it goes before the services.
        if (world) world->Shutdown();
        prefs.reset();
        files.reset();
        world.reset();
    }
};

}  // namespace Kelvane::testing
