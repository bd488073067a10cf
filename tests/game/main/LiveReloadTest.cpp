// Live reload on the story page: a copy of a small story with nested INCLUDEs is played
// in the real main scene while its files are edited; each save is compiled by the pinned
// compiler in a child process and reloaded in place.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "MainSceneFixture.h"
#include "engine/core/Log.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/StoryReloadView.h"
#include "game/shell/StoryWatch.h"
#include "game/story/StoryView.h"
#include "ink/Story.h"

namespace fs = std::filesystem;

namespace Kelvane {
namespace {

using Banner = StoryReloadView::Banner;
using Lines = std::vector<std::string>;

class LiveReloadTest : public MainSceneTest {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        author = dir / "author";
        fs::create_directories(author);
        fs::copy(WATCH_STORY_DIR, author / "story", fs::copy_options::recursive);
        StoryWatchDef def;
        def.source = author / "story" / "main.ink";
        def.compiler = FindInkCompiler({WATCH_STORY_DIR});
        def.outputDir = author / "build";
        watch = std::make_unique<StoryWatch>(def);
        const StoryBuild first = watch->CompileNow();
        ASSERT_TRUE(first.ok) << first.log;
        beforeLoad = [this] { world->services().Provide(*watch); };
        Open(watch->CompiledFile());
        StepUntilChoicesShown();
    }

    void TearDown() override {
        if (world) world->services().Withdraw<StoryWatch>();
        Close();
        watch.reset();
        MainSceneTest::TearDown();
    }

    // Replaces `from` by `to` in a file of the story, as an editor's save would.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        const fs::path path = author / "story" / file;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        const auto at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << file;
        content.replace(at, from.size(), to);
        std::ofstream(path, std::ios::trunc) << content;
    }

    // Steps frames until `builds` builds have ended (reloaded or failed). The compiler is
    // another process: frames are stepped as fast as it allows, with a short real pause
    // between them so the test does not spin while node starts.
    void StepUntilBuilds(int builds) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (view().ReloadsDone() + view().BuildsFailed() < builds) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "no build ended in 30 s";
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        StepUntilChoicesShown();
    }

    void Choose(const std::string& text) {
        const Lines choices = ChoiceTexts();
        const auto it = std::find(choices.begin(), choices.end(), text);
        ASSERT_NE(it, choices.end()) << text;
        ASSERT_TRUE(page().PressChoiceAt(static_cast<std::size_t>(it - choices.begin())));
        StepUntilChoicesShown();
    }

    StoryReloadView& view() const {
        StoryReloadView* found = world->FindComponent<StoryReloadView>();
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // The page's lines without the tab that starts each paragraph.
    Lines Shown() const {
        Lines lines = PageLines();
        for (std::string& line : lines)
            if (line.starts_with('\t')) line.erase(0, 1);
        return lines;
    }

    int Gold() const { return gamebook().Story().GetVariable("gold").AsInt(); }

    fs::path author;
    std::unique_ptr<StoryWatch> watch;
};

TEST_F(LiveReloadTest, EditsReloadInPlaceAndFaultsAreShown) {
    EXPECT_EQ(Shown(), Lines{"At the gate."});
    ASSERT_EQ(ChoiceTexts(), Lines{"Enter"});
    ASSERT_EQ(watch->Files().size(), 4u) << "main.ink, its two includes and the include inside camp.ink";

    {
        SCOPED_TRACE("a broken edit: the old story keeps running and the error is shown");
        const ink::Story* before = &gamebook().Story();
        Edit("camp.ink", "The camp fire burns.", "The camp fire {burns.");
        StepUntilBuilds(1);
        EXPECT_EQ(view().BuildsFailed(), 1);
        EXPECT_EQ(view().Shown(), Banner::CompileError);
        EXPECT_NE(view().Body().find("camp.ink line 3: "), std::string::npos) << view().Body();
        EXPECT_TRUE(world->log().Contains("story reload: error: camp.ink line 3", engine::LogLevel::Error));
        EXPECT_EQ(&gamebook().Story(), before);
        Choose("Enter");
        EXPECT_EQ(Shown(), Lines{"The camp fire burns."}) << "the last good build plays on";
        EXPECT_EQ(view().Shown(), Banner::CompileError) << "the error stays until a build succeeds";
    }
    {
        SCOPED_TRACE("a fix and an edited line in the nested include: the state is carried over");
        Edit("camp.ink", "The camp fire {burns.", "The camp fire burns.");
        Edit("road.ink", "The road runs north.", "The road runs far to the north.");
        StepUntilBuilds(2);
        EXPECT_EQ(view().ReloadsDone(), 1);
        EXPECT_EQ(view().Shown(), Banner::None);
        EXPECT_EQ(Shown(), Lines{"The camp fire burns."}) << "the page keeps its printed lines";
        EXPECT_EQ(ChoiceTexts(), Lines{"Sit down"}) << "and the story waits at the same choice";
        Choose("Sit down");
        EXPECT_EQ(Gold(), 4);
        Choose("Walk on");
        EXPECT_EQ(Shown(), Lines{"The road runs far to the north."});
        EXPECT_EQ(RecordTexts(), Shown());
    }
    {
        SCOPED_TRACE("the knot the state stands in is deleted: restart at the nearest surviving knot");
        Edit("road.ink", "=== road ===\nThe road runs far to the north.\n* [Rest] -> gate\n", "// The road is gone.\n");
        Edit("camp.ink", "* [Walk on] -> road", "* [Walk on] -> gate");
        StepUntilBuilds(3);
        EXPECT_EQ(view().ReloadsDone(), 2);
        ASSERT_EQ(view().Shown(), Banner::Notice);
        EXPECT_EQ(view().Body(), "The knot \"road\" is gone: the story restarts at \"camp\".");
        EXPECT_TRUE(world->log().Contains("The knot \"road\" is gone", engine::LogLevel::Warning));
        EXPECT_EQ(Shown(), (Lines{"The road runs far to the north.", "The camp fire burns."}));
        EXPECT_EQ(RecordTexts(), Shown());
        EXPECT_EQ(ChoiceTexts(), Lines{"Sit down"}) << "the restarted passage offers its choice again";
        EXPECT_EQ(Gold(), 4) << "the variables are kept";
        StepSeconds(StoryReloadView::NOTICE_SECONDS + 1);
        EXPECT_EQ(view().Shown(), Banner::None);
    }
}

}  // namespace
}  // namespace Kelvane
