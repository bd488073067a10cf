#pragma once
// A headless "Mobile Main" for tests: a World with a data folder, the save files and
// preferences provided, the scene's real layout, frames stepped with a fixed delta.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/main/MainScene.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane {

class GamebookManager;
class MainController;
class ModalController;
class StoryView;

class MainSceneTest : public ::testing::Test {
protected:
    static constexpr double DT = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    // Path of a compiled test story ("page" or "ru_page").
    static std::filesystem::path TestStory(const std::string& name);
    static std::filesystem::path EnglishStory();

    // Makes the World and loads the main scene playing `story`; when `knot` is given the
    // story jumps there once the scene is built, before the page's first refresh.
    void Open(const std::filesystem::path& story, const std::string& knot = "");
    // Shuts the World down (saves happen) and opens the scene again on the same folder.
    void Reopen(const std::filesystem::path& story);
    void Close();
    // Close, and remove every file of the data folder (a fresh install).
    void Wipe();

    void Step(int frames = 1);
    void StepSeconds(double seconds);
    // Steps until `done` holds; fails the test after `maxFrames`.
    void StepUntil(const std::function<bool()>& done, int maxFrames = 1200);
    // Steps until the page's choices (or buttons) have all faded in.
    void StepUntilChoicesShown();
    void Press(engine::Key key);  // one frame down, released before the next

    StoryView& page() const;
    MainController& controller() const;
    ModalController& modal() const;
    GamebookManager& gamebook() const;
    std::vector<std::string> PageLines() const;    // texts of the line views, in order
    std::vector<std::string> ChoiceTexts() const;  // texts of the choice views, in order
    std::vector<std::string> RecordTexts() const;  // RenderedContent, in order

    // Run before the scene is loaded (after the World is made) and before every frame.
    std::function<void()> beforeLoad;
    std::function<void()> beforeStep;

    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<LocalStorage> prefs;
    StorySources sources;
};

}  // namespace Kelvane
