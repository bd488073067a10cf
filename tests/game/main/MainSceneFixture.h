#pragma once
// A headless "Mobile Main" for tests: the World of WorldFixture with the story sources
// provided and the scene's real layout.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/WorldFixture.h"
#include "game/main/MainScene.h"

namespace Kelvane {

class GamebookManager;
class MainController;
class ModalController;
class StoryView;

class MainSceneTest : public test_support::WorldFixture {
protected:
    MainSceneTest() : WorldFixture("kelvane-main") {}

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

    // Steps until the page's choices (or buttons) have all faded in.
    void StepUntilChoicesShown();

    StoryView& page() const;
    MainController& controller() const;
    ModalController& modal() const;
    GamebookManager& gamebook() const;
    std::vector<std::string> PageLines() const;    // texts of the line views, in order
    std::vector<std::string> ChoiceTexts() const;  // texts of the choice views, in order
    std::vector<std::string> RecordTexts() const;  // RenderedContent, in order

    // Run before the scene is loaded (after the World is made); `beforeStep` runs before
    // every frame.
    std::function<void()> beforeLoad;

    StorySources sources;
};

}  // namespace Kelvane
