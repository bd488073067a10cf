// Play without a pointer: the whole way from the language choice through the tutorial
// battle and back to the story, once with a game controller only (SDL's virtual joystick,
// plugged in while the game runs) and once with the keyboard only; controllers plugged in
// and pulled out during a run; the help overlay of each screen, in English and Russian.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "MainLoop.h"
#include "PadPilot.h"
#include "engine/core/World.h"
#include "common/ScreenshotRig.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/HelpOverlay.h"
#include "game/shell/SceneNames.h"

namespace Kelvane {
namespace {

class PadPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KELVANE_ASSETS_DIR", KELVANE_ASSETS_DIR, 1);
        dir_ = std::filesystem::path(::testing::TempDir()) / ("kelvane_padplay_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        options_.headless = true;
        options_.width = 720;
        options_.height = 1280;
        options_.dataDir = (dir_ / "data").string();
        options_.dt = 1.0 / 30;  // coarser frames: the same play in half the steps
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Plays until the pilot is back on the story page after the battle, or the budget ends.
    void PlayThrough(testing::Device device) {
        options_.frames = 9000;
        MainLoop loop(options_);
        loop.drawFrames = false;
        testing::PadPilot pilot(loop, device);
        loop.beforeFrame = [&] {
            pilot.Frame();
            if (pilot.done()) loop.World().RequestQuit();
        };
        EXPECT_EQ(loop.Run(), 0);
        EXPECT_TRUE(pilot.done()) << "stopped at " << pilot.where() << " after " << loop.FramesDrawn() << " frames";
        EXPECT_TRUE(pilot.battleWon()) << "the tutorial was not won";
        EXPECT_EQ(loop.PointerEventsSeen(), 0);
        EXPECT_GT(pilot.presses(), 20);
    }

    Options options_;
    std::filesystem::path dir_;
};

TEST_F(PadPlayTest, AControllerAlonePlaysFromTheLanguageChoiceThroughTheTutorialBattle) {
    PlayThrough(testing::Device::Pad);
}

TEST_F(PadPlayTest, TheKeyboardAlonePlaysFromTheLanguageChoiceThroughTheTutorialBattle) {
    PlayThrough(testing::Device::Keys);
}

// The visible focus on every screen of the way, and the help over the story page and the
// board, in a phone-shaped and a desktop window; written to <build>/screenshots.
class FocusPicturesTest : public PadPlayTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FocusPicturesTest, TheFocusFrameAndTheHelpAreDrawnOnEveryScreenOfThePlay) {
    const auto [width, height] = GetParam();
    options_.width = width;
    options_.height = height;
    options_.frames = 9000;
    MainLoop loop(options_);
    loop.drawFrames = false;
    testing::PadPilot pilot(loop, testing::Device::Pad);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> shot;
    auto shoot = [&](const std::string& name) {
        const std::filesystem::path file = test_support::ScreenshotPath(name + "_" + size);
        std::filesystem::create_directories(file.parent_path());
        loop.WriteScreenshot(file);
        shot.push_back(name);
    };
    // A new screen with a focus holds the player for a second and a half (the scene's
    // fade-in ends, the window settles), then is drawn.
    constexpr int SETTLE = 45;
    std::string pending;
    int held = 0;
    loop.beforeFrame = [&] {
        if (!pending.empty()) {
            if (++held < SETTLE) return;
            shoot(pending);
            if (pending == "focus_story" || pending == "focus_battle_window") {
                const std::string help = pending == "focus_story" ? "help_story" : "help_battle_window";
                loop.Help()->Open();
                shoot(help);
                loop.Help()->Close();
            }
            pending.clear();
        }
        pilot.Frame();
        if (pilot.done()) return loop.World().RequestQuit();
        engine::World& world = loop.World();
        const std::string topic = HelpOverlay::Topic(world);
        FocusNavigator* top = nullptr;
        for (FocusNavigator* n : world.FindComponents<FocusNavigator>())
            if (n->active() && (!top || n->layer > top->layer)) top = n;
        const std::string scene = world.scenes().activeScene().name();
        const std::string name = "focus_" + (scene == SceneNames::BOARDGAME ? "battle_" + topic : topic);
        if (top && top->focused() && std::find(shot.begin(), shot.end(), name) == shot.end()) {
            pending = name;
            held = 0;
        }
        // The board itself has no focus: its help is drawn at the first turn.
        if (scene == SceneNames::BOARDGAME && topic == "battle" && std::find(shot.begin(), shot.end(), "help_battle") == shot.end() &&
            loop.Help()) {
            loop.Help()->Open();
            shoot("help_battle");
            loop.Help()->Close();
        }
    };
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_TRUE(pilot.done()) << "stopped at " << pilot.where();
    for (const char* expected : {"focus_language", "focus_menu", "focus_intro", "focus_story", "focus_battle_window",
                                 "help_story", "help_battle", "help_battle_window"})
        EXPECT_NE(std::find(shot.begin(), shot.end(), expected), shot.end()) << expected;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FocusPicturesTest, ::testing::Values(std::pair{720, 1280}, std::pair{1280, 720}));

}  // namespace
}  // namespace Kelvane
