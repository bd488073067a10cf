// The battle screen of the real stories drawn for real, in a tall and a wide window, in
// English, Bulgarian and Russian, at the smallest and the largest interface size: the level
// card, the level in play, the menu, the tips, victory (with its fireworks) and defeat. Each
// frame is written to <build>/screenshots for people to look at, and its layout is checked:
// the labels, the minimap and the look buttons stand inside the window and beside the board,
// never over it nor over each other; every window's panel is inside the window; no
// single-line text is wider than its box; at a larger interface size the screen's texts are
// drawn that much larger (at least 1.5 times at 175 %).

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
#include "game/storage/FileManager.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

struct ScreenRow {
    const char* lang;
    int width, height;
    int scale = 100;                     // the interface size, in per cent
    const char* knot = "mission_raiders";  // the mission played (its objective's words)
};

// The code points of a plain UTF-8 text.
std::u32string CodePoints(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string RowName(const ScreenRow& row) {
    return std::string(row.lang) + "_" + std::to_string(row.width) + "x" + std::to_string(row.height) +
           (row.scale == 100 ? "" : "_" + std::to_string(row.scale)) +
           (std::string(row.knot) == "mission_raiders" ? "" : "_" + std::string(row.knot).substr(8));
}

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
    // A wrapped label of the screen breaks its lines between words only.
    void ExpectWordsWhole(engine::Label& label, const std::string& shot) {
        const std::u32string text = CodePoints(label.text);
        const engine::TextLayoutResult& layout = label.Layout(label.rectTransform().rect().Size().x);
        for (std::size_t i = 1; i < layout.lines.size(); ++i) {
            if (layout.lines[i].pieces.empty()) continue;
            const auto at = static_cast<std::size_t>(layout.lines[i].pieces.front().firstChar);
            EXPECT_TRUE(at == 0 || at > text.size() || text[at - 1] == U' ' || text[at - 1] == U'\n')
                << shot << ": \"" << label.text << "\" breaks a word at line " << i + 1;
        }
    }
    // The screen's own texts are drawn at least as much larger as the interface size asks
    // (1.5 times at 175 %, the whole size at 125 % and 150 % is not required).
    void ExpectTextsGrown(const BattleUIController& hud, const std::string& shot) {
        const float zoom = static_cast<float>(GetParam().scale) / 100;
        const float least = 1 + (zoom - 1) * (0.5f / 0.75f);
        for (engine::Label* label : {hud.objectiveLabel, hud.collectablesText, hud.missionObjectiveText, hud.foodLabel,
                                     hud.foodText}) {
            const engine::RectTransform& rect = label->rectTransform();
            const float pixelsPerUnit = test_support::ScreenBox(rect).w / rect.rect().Size().x;
            const float atHundred = rect.canvas()->scaleFactor() / zoom;
            EXPECT_GE(pixelsPerUnit / atHundred, least - 0.01f) << shot << ": " << label->gameObject().name();
        }
        for (engine::Button* button : {hud.lookTop, hud.lookBot}) {
            engine::Label* caption = button->gameObject().GetComponentInChildren<engine::Label>(true);
            const engine::RectTransform& rect = caption->rectTransform();
            const float pixelsPerUnit = test_support::ScreenBox(rect).w / rect.rect().Size().x;
            EXPECT_GE(pixelsPerUnit / (rect.canvas()->scaleFactor() / zoom), least - 0.01f) << shot << ": " << button->gameObject().name();
        }
    }
    void Shoot(test_support::ScreenshotRig& rig, const std::string& what) {
        const ScreenRow row = GetParam();
        const std::string name = std::string("battle_") + what + "_" + RowName(row);
        rig.Shoot(*world, name);
        engine::ForceUpdateCanvases(*world);
        const engine::RectF window{0, 0, static_cast<float>(row.width), static_cast<float>(row.height)};
        const BattleUIController& hud = *BattleUIController::Instance;
        const engine::RectF board = world->Find("Board")->GetComponent<BoardView>()->viewport();
        std::vector<const engine::RectTransform*> beside{hud.minimap};
        for (engine::Label* label : {hud.objectiveLabel, hud.missionObjectiveText, hud.foodLabel, hud.foodText, hud.collectablesText})
            beside.push_back(&label->rectTransform());
        for (engine::Button* button : {hud.lookTop, hud.lookBot})
            if (button->gameObject().activeInHierarchy()) beside.push_back(&button->rectTransform());
        if (hud.levelImage->activeInHierarchy()) {
            EXPECT_TRUE(Inside(test_support::ScreenBox(*hud.levelImage->GetComponent<engine::RectTransform>()), window))
                << name << ": the level card leaves the window";
            EXPECT_TRUE(Inside(test_support::TextBox(*hud.levelText), test_support::ScreenBox(hud.levelText->rectTransform())))
                << name << ": the level's text leaves its card";
        }
        for (const engine::RectTransform* rect : beside) {
            const engine::RectF r = test_support::ScreenBox(*rect);
            EXPECT_TRUE(Inside(r, window)) << name << ": " << rect->gameObject().name() << " leaves the window";
            EXPECT_TRUE(r.Intersect(board).Empty()) << name << ": " << rect->gameObject().name() << " over the board";
        }
        // What each label shows (its drawn text, not its box, which may be wider) and the
        // minimap and buttons never overlap.
        std::vector<std::pair<std::string, engine::RectF>> drawn;
        for (engine::Label* label : {hud.objectiveLabel, hud.collectablesText, hud.missionObjectiveText, hud.foodLabel,
                                     hud.foodText})
            drawn.emplace_back(label->gameObject().name(), test_support::TextBox(*label));
        for (const engine::RectTransform* rect : beside)
            if (!rect->GetComponent<engine::Label>()) drawn.emplace_back(rect->gameObject().name(), test_support::ScreenBox(*rect));
        // Side by side, apart by more than half a letter's height, so a caption never runs
        // into its value (lines over each other meet at their line height).
        const float GAP = 0.6f * hud.foodLabel->fontSize * hud.foodLabel->rectTransform().canvas()->scaleFactor();
        for (auto& [what, box] : drawn)
            if (!box.Empty()) box = {box.x - GAP / 2, box.y, box.w + GAP, box.h};
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t j = i + 1; j < drawn.size(); ++j)
                EXPECT_TRUE(drawn[i].second.Intersect(drawn[j].second).Empty())
                    << name << ": " << drawn[i].first << " and " << drawn[j].first << " touch";
        ExpectTextsGrown(hud, name);
        ExpectWordsWhole(*hud.missionObjectiveText, name);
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
        Settings look;
        look.uiScaleValue = (row.scale - 100) / 25;
        files->Save(look, SettingsManager::FILE_NAME);
        prefs->SetEnergy(15);
        prefs->SetShowTips(false);  // the tips are opened below, once
    };
    closeObjective = true;
    Open(row.knot, 4);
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
                                           ScreenRow{"bg", 720, 1280}, ScreenRow{"bg", 1280, 720},
                                           ScreenRow{"ru", 720, 1280}, ScreenRow{"ru", 1280, 720},
                                           ScreenRow{"en", 720, 1280, 175}, ScreenRow{"en", 1280, 720, 175},
                                           ScreenRow{"bg", 720, 1280, 175}, ScreenRow{"bg", 1280, 720, 175},
                                           ScreenRow{"ru", 720, 1280, 175}, ScreenRow{"ru", 1280, 720, 175},
                                           ScreenRow{"ru", 1280, 720, 150},
                                           ScreenRow{"bg", 1280, 720, 175, "mission_rescue"},
                                           ScreenRow{"ru", 1280, 720, 175, "mission_relay"}),
                         [](const auto& info) { return RowName(info.param); });

}  // namespace
}  // namespace Kelvane
