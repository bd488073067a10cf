// The story page and the intro page keep the same record of the same story lines: both
// take them from the gamebook's ContinueStory, so a line without tags is stored as none
// (null in the save) on both, never as an empty list on one of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/IntroView.h"
#include "game/main/MainController.h"
#include "game/main/MainScene.h"
#include "game/shell/SceneNames.h"
#include "game/shell/StorySources.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"
#include "game/story/StoryView.h"

namespace Kelvane::testing {
namespace {

using Tags = std::optional<std::vector<std::string>>;

struct PageRow {
    const char* name;
    const char* scene;
    std::function<const RenderedContent*()> record;  // the page's record once it refreshed
};

const std::vector<PageRow>& Pages() {
    static const std::vector<PageRow> rows = {
        {"story_page", SceneNames::MAIN,
         [] {
             MainController* main = MainController::Instance.get();
             return main && main->StoryView() ? main->StoryView()->RenderedContent.get() : nullptr;
         }},
        {"intro_page", SceneNames::INTRO,
         []() -> const RenderedContent* {
             IntroController* intro = IntroController::Instance.get();
             return intro && intro->introView ? &intro->introView->RenderedContent : nullptr;
         }},
    };
    return rows;
}

class PageRecordTest : public ::testing::TestWithParam<PageRow> {
protected:
    void SetUp() override {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() / ("kelvane-shell-" + std::to_string(random()));
        std::filesystem::create_directories(dir_);
        engine::WorldDef def;
        def.logToStderr = false;
        def.dataDir = dir_;
        world_ = std::make_unique<engine::World>(def);
        files_ = std::make_unique<FileManager>(dir_, world_->log());
        prefs_ = std::make_unique<LocalStorage>(world_->preferences());
        prefs_->SetLanguage("en");
        sources_.en = sources_.bg = sources_.ru = std::filesystem::path(SHELL_TEST_STORIES) / "record.json";
        world_->services().Provide(*files_);
        world_->services().Provide(*prefs_);
        world_->services().Provide(sources_);
        RegisterFrontendScenes(world_->scenes());
        world_->scenes().RegisterLayout(SceneNames::MAIN, BuildMainScene);
    }
    void TearDown() override {
        world_->Shutdown();
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void StepSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world_->Step(1.0 / 60.0);
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<FileManager> files_;
    std::unique_ptr<LocalStorage> prefs_;
    StorySources sources_;
};

TEST_P(PageRecordTest, RecordsTrimmedLinesWithTheirTagsOrNone) {
    world_->scenes().LoadScene(GetParam().scene);
    StepSeconds(1.2);  // both pages have refreshed by now
    const RenderedContent* record = GetParam().record();
    ASSERT_NE(record, nullptr);
    const std::vector<Line> expected = {
        Line("A plain line."),
        Line("A tagged line.", Tags({"mood: calm", "second"})),
        Line("Padded with spaces."),
        Line(">>>IMAGE: 2", Tags({"shown"})),
    };
    EXPECT_EQ(record->PrintedLines, expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageRecordTest, ::testing::ValuesIn(Pages()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kelvane::testing
