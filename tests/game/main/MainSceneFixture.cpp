#include "MainSceneFixture.h"

#include <random>
#include <utility>

#include "engine/widgets/Label.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/shell/ModalController.h"
#include "game/shell/SceneNames.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {

void MainSceneTest::SetUp() {
    std::random_device random;
    dir = std::filesystem::temp_directory_path() / ("kelvane-main-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
}

void MainSceneTest::TearDown() {
    Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::filesystem::path MainSceneTest::TestStory(const std::string& name) {
    return std::filesystem::path(MAIN_TEST_STORIES) / (name + ".json");
}

std::filesystem::path MainSceneTest::EnglishStory() {
    return std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / "en.json";
}

void MainSceneTest::Open(const std::filesystem::path& story, const std::string& knot) {
    engine::WorldDef def;
    def.logToStderr = false;
    def.dataDir = dir;
    world = std::make_unique<engine::World>(def);
    files = std::make_unique<FileManager>(dir, world->log());
    prefs = std::make_unique<LocalStorage>(world->preferences());
    prefs->SetLanguage("en");
    sources = StorySources::InAssets(KELVANE_ASSETS_DIR);
    sources.storyOverride = story;
    world->services().Provide(*files);
    world->services().Provide(*prefs);
    world->services().Provide(sources);
    world->scenes().RegisterLayout(SceneNames::MAIN, BuildMainScene);
    if (!knot.empty()) {
        auto once = std::make_shared<bool>(false);
        world->scenes().OnSceneLoaded().Subscribe([knot, once](engine::Scene&) {
            if (!std::exchange(*once, true)) GamebookManager::Instance->JumpTo(knot);
        }).Release();
    }
    if (beforeLoad) beforeLoad();
    world->scenes().LoadScene(SceneNames::MAIN);
    Step();
}

void MainSceneTest::Close() {
    if (!world) return;
    world->Shutdown();
    world->services().Withdraw<StorySources>();
    world->services().Withdraw<LocalStorage>();
    world->services().Withdraw<FileManager>();
    prefs.reset();
    files.reset();
    world.reset();
}

void MainSceneTest::Wipe() {
    Close();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

void MainSceneTest::Reopen(const std::filesystem::path& story) {
    Close();
    Open(story);
}

void MainSceneTest::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (beforeStep) beforeStep();
        world->Step(DT);
    }
}

void MainSceneTest::StepSeconds(double seconds) { Step(static_cast<int>(seconds / DT + 0.5)); }

void MainSceneTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return;
        Step();
    }
    ADD_FAILURE() << "condition not reached in " << maxFrames << " frames";
}

void MainSceneTest::StepUntilChoicesShown() {
    StepUntil([this] {
        const StoryView& p = page();
        if (!p.isVisible || !p.ChoicesRevealed() || p.renderedChoices.empty()) return false;
        const ChoiceView* last = p.renderedChoices.back().get();
        return last && last->alpha() >= 1.0f;
    });
}

void MainSceneTest::Press(engine::Key key) {
    world->input().PressKey(key);
    Step();
    world->input().ReleaseKey(key);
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
