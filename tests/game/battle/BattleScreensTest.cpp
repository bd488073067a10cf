// The battle screen of the real stories drawn for real, in a tall and a wide window, in
// English and Bulgarian: the level card, the level in play, the menu, the tips, victory (with
// its fireworks) and defeat. Each frame is written to <build>/screenshots for people to
// look at, and its layout is checked: the labels, the minimap and the look buttons stand
// inside the window and beside the board, never over it; every window's panel is inside
// the window; no single-line text is wider than its box.

#include <algorithm>
#include <string>

#include "BattleSceneFixture.h"
#include "common/ScreenshotRig.h"
#include "common/TextContrast.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"
#include "game/battle/BattleEffects.h"
#include "game/battle/BattleScene.h"
#include "game/battle/BattleWindows.h"
#include "game/battle/BoardView.h"
#include "game/gamebook/GamebookManager.h"

namespace Kelvane {
namespace {

struct ScreenRow {
    const char* lang;
    int width, height;
};

class BattleScreensTest : public BattleSceneTest, public ::testing::WithParamInterface<ScreenRow> {
protected:
    static bool Inside(const engine::RectF& r, const engine::RectF& outer) {
        return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f && r.Right() <= outer.Right() + 0.5f &&
               r.Bottom() <= outer.Bottom() + 0.5f;
    }
    // Every active label under `root` whose text is one line fits its box.
    void ExpectTextsFit(engine::GameObject& root, const std::string& shot) {
        for (engine::Label* label : root.GetComponentsInChildren<engine::Label>()) {
            if (!label->gameObject().activeInHierarchy() || label->text.empty()) continue;
            const float box = label->rectTransform().rect().Size().x;
            if (label->PreferredHeight(box) > label->fontSize * 1.6f) continue;  // wrapped on purpose
            EXPECT_LE(label->PreferredWidth(), box + 1) << shot << ": \"" << label->text << "\" is cut off";
        }
    }
    void Shoot(test_support::ScreenshotRig& rig, const std::string& what) {
        const ScreenRow row = GetParam();
        const std::string name = std::string("battle_") + what + "_" + row.lang + "_" + std::to_string(row.width) +
                                 "x" + std::to_string(row.height);
        rig.Shoot(*world, name);
        engine::ForceUpdateCanvases(*world);
        const engine::RectF window{0, 0, static_cast<float>(row.width), static_cast<float>(row.height)};
        const BattleUIController& hud = *BattleUIController::Instance;
        const engine::RectF board = world->Find("Board")->GetComponent<BoardView>()->viewport();
        std::vector<const engine::RectTransform*> beside{hud.minimap};
        for (engine::Label* label : {hud.missionObjectiveText, hud.foodLabel, hud.foodText, hud.collectablesText})
            beside.push_back(&label->rectTransform());
        for (engine::Button* button : {hud.lookTop, hud.lookBot})
            if (button->gameObject().activeInHierarchy()) beside.push_back(&button->rectTransform());
        for (const engine::RectTransform* rect : beside) {
            const engine::RectF r = test_support::ScreenBox(*rect);
            EXPECT_TRUE(Inside(r, window)) << name << ": " << rect->gameObject().name() << " leaves the window";
            EXPECT_TRUE(r.Intersect(board).Empty()) << name << ": " << rect->gameObject().name() << " over the board";
        }
        for (DialogueView* view : {static_cast<DialogueView*>(hud.menuView), static_cast<DialogueView*>(hud.tipsView),
                                   static_cast<DialogueView*>(hud.announcementView)})
            if (view->isVisible)
                if (engine::GameObject* panel = view->gameObject().FindChild("Panel")) {
                    EXPECT_TRUE(Inside(test_support::ScreenBox(*panel->GetComponent<engine::RectTransform>()), window))
                        << name << ": " << view->gameObject().name() << " leaves the window";
                    ExpectTextsFit(*panel, name);
                }
        ExpectTextsFit(hud.gameObject(), name);
    }
};

TEST_P(BattleScreensTest, EveryMomentOfALevelIsLaidOutInsideTheWindowAndBesideTheBoard) {
    const ScreenRow row = GetParam();
    story = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (std::string(row.lang) + ".json");
    if (!std::filesystem::exists(story)) GTEST_SKIP() << "the stories are not built: " << story;
    if (!BattlePicturesBuilt()) GTEST_SKIP() << "the battle pictures are not built";
    language = row.lang;
    test_support::ScreenshotRig rig(row.width, row.height);
    beforeBattle = [&] {
        rig.ProvideTo(*world);
        prefs->SetEnergy(15);
        prefs->SetShowTips(false);  // the tips are opened below, once
    };
    closeObjective = true;
    Open("mission_raiders", 4);
    BattleUIController& hud = *BattleUIController::Instance;
    StepSeconds(1.0);
    ASSERT_TRUE(hud.levelImage->activeSelf());
    Shoot(rig, "card");

    StepUntilPlayersTurn();
    Move(engine::Key::Up);
    Move(engine::Key::Up);
    StepSeconds(1.0);
    Shoot(rig, "play");

    hud.OnMenuButtonClick();
    StepSeconds(0.6);
    ASSERT_TRUE(hud.menuView->isVisible);
    Shoot(rig, "menu");

    hud.ShowDialogue(*hud.tipsView);
    StepSeconds(0.6);
    ASSERT_TRUE(hud.tipsView->isVisible);
    Shoot(rig, "tips");
    hud.tipsView->Hide();
    StepSeconds(0.6);

    // Defeat first: the victory's orb would glow on for 20 s.
    hud.ShowGameOverScreen();
    StepSeconds(0.6);
    Shoot(rig, "defeat");
    hud.announcementView->Hide();
    StepSeconds(0.6);

    hud.ShowVictoryScreen();
    hud.effects->VictoryScreenFX();
    StepSeconds(1.1);
    ASSERT_GT(hud.effects->fireworks->liveParticles(), 0u);
    Shoot(rig, "victory");
}

INSTANTIATE_TEST_SUITE_P(Shots, BattleScreensTest,
                         ::testing::Values(ScreenRow{"en", 720, 1280}, ScreenRow{"en", 1280, 720},
                                           ScreenRow{"bg", 720, 1280}, ScreenRow{"bg", 1280, 720}),
                         [](const auto& info) {
                             return std::string(info.param.lang) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace Kelvane
