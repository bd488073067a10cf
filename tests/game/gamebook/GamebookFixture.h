#pragma once
// The World of WorldFixture made for every test, and the small contract story compiled at
// build time.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/WorldFixture.h"
#include "game/gamebook/Gamebook.h"

namespace Kelvane::testing {

inline std::filesystem::path ContractStory() { return std::filesystem::path(GAMEBOOK_TEST_STORIES) / "contract.json"; }

class GamebookFixture : public test_support::WorldFixture {
protected:
    GamebookFixture() : WorldFixture("kelvane-gamebook") {}

    void SetUp() override {
        WorldFixture::SetUp();
        MakeWorld();
    }
    void TearDown() override {
        gamebooks.clear();
        WorldFixture::TearDown();
    }

    // A second run of the program: new World, services and preference store on the
    // same data folder.
    void Restart() {
        gamebooks.clear();
        DropWorld();
        MakeWorld();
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

    std::vector<std::unique_ptr<Gamebook>> gamebooks;
};

}  // namespace Kelvane::testing
