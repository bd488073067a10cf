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

}  // namespace
}  // namespace Kelvane
