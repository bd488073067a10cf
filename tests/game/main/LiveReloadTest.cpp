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
#include "common/ScreenshotRig.h"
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
        // Kept apart: later builds replace the watch's own file.
        firstBuild = author / "first.json";
        fs::copy_file(watch->CompiledFile(), firstBuild);
        beforeLoad = [this] { world->services().Provide(*watch); };
        Open(firstBuild);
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
        EditFile(author / "story" / file, from, to);
    }
    static void EditFile(const fs::path& path, const std::string& from, const std::string& to) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        const auto at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << path;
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
    fs::path firstBuild;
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
        StepSeconds(30);
        EXPECT_EQ(view().Shown(), Banner::Notice) << "the notice waits for the reader";
        Choose("Sit down");
        EXPECT_EQ(view().Shown(), Banner::None) << "and goes with the next choice";
    }
}

// The banner as a player sees it, on a phone and a desktop window: along the bottom, in
// its colour, clear of the page's first line (pictures in <build>/screenshots).
TEST_F(LiveReloadTest, BannersAreDrawnAlongTheBottomAtBothSizes) {
    StoryBuild broken;
    broken.log = "ERROR: 'camp.ink' line 3: Expected end of line but saw '{burns.'\n";
    broken.problems = ParseInkLog(broken.log);
    // The edit is built from a copy by a watch of its own, so the game's watch sees no change.
    const fs::path copy = author / "copy";
    fs::copy(author / "story", copy, fs::copy_options::recursive);
    EditFile(copy / "main.ink", "-> gate\n\n=== gate ===\nAt the gate.\n* [Enter] -> camp\n", "-> camp\n");
    EditFile(copy / "road.ink", "-> gate", "-> camp");
    StoryWatchDef def;
    def.source = copy / "main.ink";
    def.compiler = FindInkCompiler({WATCH_STORY_DIR});
    def.outputDir = author / "copy-build";
    const StoryBuild gone = StoryWatch(def).CompileNow();
    ASSERT_TRUE(gone.ok) << gone.log;
    struct Shot {
        int width, height;
    };
    for (const Shot size : {Shot{720, 1280}, Shot{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Close();
        // A fresh start each time: the saves of the last round are dropped, the story kept.
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) fs::remove(entry.path());
        test_support::ScreenshotRig rig(size.width, size.height);
        beforeLoad = [&] {
            world->services().Provide(*watch);
            rig.ProvideTo(*world);
        };
        Open(firstBuild);
        StepUntilChoicesShown();
        StepSeconds(2);  // the panel of the scene's start has faded out
        const std::string suffix = "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
        struct Case {
            const StoryBuild* build;
            const char* name;
            engine::Color tint;  // roughly, over the dark page
        };
        for (const Case c : {Case{&broken, "compile_error", {113, 19, 27, 255}}, Case{&gone, "knot_gone", {104, 72, 12, 255}}}) {
            view().Apply(*c.build);
            StepSeconds(1);  // the banner takes its text's height, the choices fade in
            const engine::Image frame = rig.Shoot(*world, "live_reload_" + std::string(c.name) + suffix);
            const engine::Color bottom = frame.At(4, frame.height - 4);
            EXPECT_NEAR(bottom.r, c.tint.r, 20) << c.name;
            EXPECT_NEAR(bottom.g, c.tint.g, 20) << c.name;
            EXPECT_NEAR(bottom.b, c.tint.b, 20) << c.name;
            const engine::Color top = frame.At(4, frame.height / 4);
            EXPECT_LT(top.r, 60) << c.name << ": the banner stays at the bottom";
            // Its text is drawn: light pixels inside the banner's band.
            int light = 0;
            for (int y = frame.height - 60; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) light += test_support::Light(frame.At(x, y)) ? 1 : 0;
            EXPECT_GT(light, 200) << c.name;

        }
        EXPECT_EQ(view().Body(), "The knot \"gate\" is gone: the story restarts from the beginning.");
    }
}

}  // namespace
}  // namespace Kelvane
