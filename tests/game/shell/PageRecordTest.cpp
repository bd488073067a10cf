// The story page and the intro page keep the same record of the same story lines: both
// take them from the gamebook's ContinueStory, so a line without tags is stored as none
// (null in the save) on both, never as an empty list on one of them.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/WorldFixture.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/IntroView.h"
#include "game/main/MainController.h"
#include "game/main/MainScene.h"
#include "game/shell/SceneNames.h"
#include "game/shell/StorySources.h"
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

class PageRecordTest : public test_support::WorldFixture, public ::testing::WithParamInterface<PageRow> {
protected:
    PageRecordTest() : WorldFixture("kelvane-shell") {}

    void SetUp() override {
        WorldFixture::SetUp();
        MakeWorld();
        prefs->SetLanguage("en");
        sources_.en = sources_.bg = sources_.ru = std::filesystem::path(SHELL_TEST_STORIES) / "record.json";
        world->services().Provide(sources_);
        RegisterFrontendScenes(world->scenes());
        world->scenes().RegisterLayout(SceneNames::MAIN, BuildMainScene);
    }

    StorySources sources_;
};

TEST_P(PageRecordTest, RecordsTrimmedLinesWithTheirTagsOrNone) {
    world->scenes().LoadScene(GetParam().scene);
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
