/*
 * Builds a World on a chosen story, loads the real main scene into it and steps one frame, so that
 * a test can read back what the page shows. Opening must come first, because the accessors and the
 * text collectors reach the scene through the controllers' static Instance pointers. Closing drops
 * the World but leaves the data folder, so a reopened scene starts from what the previous one
 * saved.
 */
#include "MainSceneFixture.h"

#include <utility>

#include "engine/widgets/Label.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/shell/ModalController.h"
#include "game/shell/SceneNames.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {

std::filesystem::path MainSceneTest::TestStory(const std::string& name) {
    return std::filesystem::path(MAIN_TEST_STORIES) / (name + ".json");
}

std::filesystem::path MainSceneTest::EnglishStory() {
    return std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / "en.json";
}

void MainSceneTest::Open(const std::filesystem::path& story, const std::string& knot) {
    MakeWorld();
    prefs->SetLanguage("en");
    sources = StorySources::InAssets(KELVANE_ASSETS_DIR);
    sources.storyOverride = story;
    world->services().Provide(sources);
    world->scenes().RegisterLayout(SceneNames::MAIN, BuildMainScene);
    if (!knot.empty()) {
        // The flag is shared with the handler, so only the first scene load jumps; a later load in
        // the same World finds it true and leaves the story where it is.
        auto once = std::make_shared<bool>(false);
        world->scenes().OnSceneLoaded().Subscribe([knot, once](engine::Scene&) {
            if (!std::exchange(*once, true)) GamebookManager::Instance->JumpTo(knot);
        }).Release();
    }
    // The hook runs after the language is set to English and the sources are provided, so it can
    // still choose another language or add services before the scene is built.
    if (beforeLoad) beforeLoad();
    world->scenes().LoadScene(SceneNames::MAIN);
    Step();
}

void MainSceneTest::Close() { DropWorld(); }

void MainSceneTest::Wipe() {
    Close();
    // The World has to be gone by now, since closing it saves into this folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

void MainSceneTest::Reopen(const std::filesystem::path& story) {
    Close();
    Open(story);
}

void MainSceneTest::StepUntilChoicesShown() {
    StepUntil([this] {
        const StoryView& p = page();
        if (!p.isVisible || !p.ChoicesRevealed() || p.renderedChoices.empty()) return false;
        // The last choice stands for the whole list: the wait ends when its alpha reaches 1. An
        // empty list counts as not shown, so a page without choices never satisfies the wait.
        const ChoiceView* last = p.renderedChoices.back().get();
        return last && last->alpha() >= 1.0f;
    });
}

StoryView& MainSceneTest::page() const {
    StoryView* view = MainController::Instance->StoryView();
    EXPECT_NE(view, nullptr);
    return *view;
}

MainController& MainSceneTest::controller() const { return *MainController::Instance; }
ModalController& MainSceneTest::modal() const { return *ModalController::Instance; }
GamebookManager& MainSceneTest::gamebook() const { return *GamebookManager::Instance; }

std::vector<std::string> MainSceneTest::PageLines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < page().renderedText.size(); ++i) lines.push_back(page().LineText(i));
    return lines;
}

std::vector<std::string> MainSceneTest::ChoiceTexts() const {
    std::vector<std::string> texts;
    // A choice without a view or a label is skipped, so an index here can differ from the one in
    // renderedChoices.
    for (const auto& ref : page().renderedChoices)
        if (ref && ref->choiceText) texts.push_back(ref->choiceText->text);
    return texts;
}

std::vector<std::string> MainSceneTest::RecordTexts() const {
    std::vector<std::string> texts;
    for (const Line& line : page().RenderedContent->PrintedLines) texts.push_back(line.text);
    return texts;
}

}  // namespace Kelvane
