// The battle drawn for real in a phone-shaped and a desktop window, in every mission's
// setting, and with the defeat message over it: the pictures of the board are drawn inside
// the window, the labels are readable beside it. The frames are written to
// <build>/screenshots for people to look at.

#include <set>

#include "BattleSceneFixture.h"
#include "common/ScreenshotRig.h"
#include "game/battle/BoardView.h"
#include "game/gamebook/GamebookManager.h"

namespace Kelvane {
namespace {

struct ShotRow {
    const char* name;
    int width, height;
    bool defeat = false;  // the last exit reached without the objective
    int mission = -1;     // played on this mission's board (its tile set), else the story's
};

class BattleScreenshotTest : public BattleSceneTest, public ::testing::WithParamInterface<ShotRow> {};

TEST_P(BattleScreenshotTest, TheBoardAndItsLabelsAreDrawn) {
    const ShotRow row = GetParam();
    if (!BattlePicturesBuilt()) GTEST_SKIP() << "the battle pictures are not built";
    test_support::ScreenshotRig rig(row.width, row.height);
    if (row.defeat) board = Layout(8, 8);
    beforeBattle = [&] {
        rig.ProvideTo(*world);
        gamebook().currentLevel = 1;  // level 2 of 2: two enemies' worth of board
        prefs->SetEnergy(15);
        if (row.mission >= 0) gamebook().MissionData->index = row.mission;
    };
    Open("mission_test", 21);
    StepUntilPlayersTurn();
    if (row.defeat) {
        for (int i = 0; i < 7; ++i) Move(engine::Key::Up);
        for (int i = 0; i < 7; ++i) Move(engine::Key::Right);
        ASSERT_EQ(manager().outcome(), MissionOutcome::Defeat);
    } else {
        Move(engine::Key::Up);
    }
    StepSeconds(1);
    const std::string name = std::string("battle_") + row.name;
    const engine::Image frame = rig.Shoot(*world, name);
    const auto out = test_support::ScreenshotPath(name);

    float cell = 0;
    const engine::RectF rect = BoardView::Viewport(static_cast<float>(row.width), static_cast<float>(row.height), &cell);
    ASSERT_GE(rect.x, 0);
    ASSERT_GE(rect.y, 0);
    ASSERT_LE(rect.Right(), row.width);
    ASSERT_LE(rect.Bottom(), row.height);
    EXPECT_GE(cell, 56) << "cells a finger can hit";
    // The board is pictures, not flat squares: many colours inside it.
    std::set<std::uint32_t> colours;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.Bottom()); y += 3)
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.Right()); x += 3) {
            const engine::Color c = frame.At(x, y);
            colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        }
    EXPECT_GT(colours.size(), row.defeat ? 40u : 150u) << "see " << out;
    // Labels: light text outside the board (above it when tall, beside it when wide).
    int light = 0;
    const int x0 = 0, x1 = row.width > row.height ? static_cast<int>(rect.x) : row.width;
    const int y1 = row.width > row.height ? row.height / 3 : static_cast<int>(rect.y);
    for (int y = 0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::Color c = frame.At(x, y);
            light += c.r > 180 && c.g > 180 && c.b > 150;
        }
    if (!row.defeat) {
        EXPECT_GT(light, 400) << "no labels drawn; see " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, BattleScreenshotTest,
                         ::testing::Values(ShotRow{"720x1280", 720, 1280}, ShotRow{"1280x720", 1280, 720},
                                           ShotRow{"defeat_720x1280", 720, 1280, true},
                                           ShotRow{"drill_720x1280", 720, 1280, false, 0},
                                           ShotRow{"drill_1280x720", 1280, 720, false, 0},
                                           ShotRow{"river_720x1280", 720, 1280, false, 2},
                                           ShotRow{"river_1280x720", 1280, 720, false, 2},
                                           ShotRow{"ruins_720x1280", 720, 1280, false, 3},
                                           ShotRow{"ruins_1280x720", 1280, 720, false, 3},
                                           ShotRow{"claim_720x1280", 720, 1280, false, 4},
                                           ShotRow{"claim_1280x720", 1280, 720, false, 4},
                                           ShotRow{"field_720x1280", 720, 1280, false, 5},
                                           ShotRow{"field_1280x720", 1280, 720, false, 5},
                                           ShotRow{"gorge_720x1280", 720, 1280, false, 6},
                                           ShotRow{"gorge_1280x720", 1280, 720, false, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kelvane
