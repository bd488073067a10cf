// Reading aloud in a battle, on the real battle scene with the real synth and mixer: the
// level card and the objective beside the board as the level begins, the objective window
// over them, then the tips; the battle menu when it opens and its entry as the focus moves;
// the victory announcement; a pickup's new count but not each step's fuel.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BattleSceneFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/speech/SpeechSynth.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Selectable.h"
#include "game/battle/BattleScene.h"
#include "game/battle/BattleWindows.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/ModalController.h"
#include "game/shell/SpeechManager.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane {
namespace {

using Heard = std::pair<int, std::string>;

class BattleSpeechTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        beforeBattle = [this] {
            mixer_ = std::make_unique<engine::AudioMixer>(engine::AudioMixerDef{.output = engine::AudioOutput::None, .file = {}},
                                                          world->log());
            synth_ = std::make_unique<engine::SpeechSynth>(engine::SpeechSynthDef{}, world->log());
            world->services().Provide(*mixer_);
            world->services().Provide(*synth_);
            world->services().Provide(launch_);
            prefs->SetShowTips(true);
        };
        beforeStep = [this] {
            if (mixer_) mixer_->Step(DT);
        };
    }
    void TearDown() override {
        spy_ = {};
        Close();  // the speech manager and its worker go before the synth
        synth_.reset();
        mixer_.reset();
        BattleSceneTest::TearDown();
    }
    // Opens the battle and records what is heard from its first frame on.
    void OpenHeard() {
        closeObjective = false;
        Open("mission_test");
        SpeechManager& speech = *SpeechManager::Instance;
        ASSERT_TRUE(speech.Enabled()) << speech.Problem();
        if (speech.SpeakingTag() != SpeechManager::NO_TAG) heard_.emplace_back(speech.SpeakingTag(), speech.SpeakingText());
        spy_ = speech.SpeakingChanged.Subscribe([this](int tag) { heard_.emplace_back(tag, SpeechManager::Instance->SpeakingText()); });
    }
    std::vector<std::string> Said() const {
        std::vector<std::string> out;
        for (const auto& [tag, text] : heard_)
            if (tag != SpeechManager::NO_TAG || !text.empty()) out.push_back(text);
        return out;
    }
    void StepUntilSaid(const std::string& text, int frames = 60 * 20) {
        StepUntil([&] { return SpeechManager::Instance->SpeakingText() == text; }, frames);
    }
    static std::string Words(const engine::Label* label) { return SpeechManager::SpeakableText(label ? label->text : ""); }

    SpeechLaunch launch_{.forceOn = true};
    std::unique_ptr<engine::AudioMixer> mixer_;
    std::unique_ptr<engine::SpeechSynth> synth_;
    engine::Subscription spy_;
    std::vector<Heard> heard_;
};

TEST_F(BattleSpeechTest, TheLevelCardThenTheObjectiveWindowAndTheTipsAreRead) {
    OpenHeard();
    BattleUIController& hud = *BattleUIController::Instance;
    ASSERT_FALSE(heard_.empty());
    EXPECT_EQ(heard_.front(), Heard(SpeechManager::NOTICE_TAG, Words(hud.levelText))) << "the card, as the level begins";
    EXPECT_NE(Words(hud.levelText).find('1'), std::string::npos);
    StepUntil([&] { return SpeechManager::Instance->SpeakingText() != Words(hud.levelText); }, 60 * 3);
    EXPECT_EQ(SpeechManager::Instance->SpeakingText(),
              Words(hud.objectiveLabel) + ": " + manager().mission()->objective + " 0" + gamebook().UiText("ui_of") + "1")
        << "then the objective beside the board";
    // The objective window over the card when the setup ends, then its OK.
    ModalController& modal = *ModalController::Instance;
    StepUntil([&] { return modal.IsOpen(); }, 60 * 5);
    Step();
    const std::string question = Words(modal.Modal->question);
    EXPECT_EQ(heard_.back(), Heard(SpeechManager::WINDOW_TAG, question));
    EXPECT_NE(question.find(manager().mission()->objective), std::string::npos) << question;
    StepUntilSaid("OK");
    // OK on the objective opens the tips: their title, then the first tip.
    modal.Modal->Buttons().front()->onClick.Invoke();
    StepUntil([&] { return hud.tipsView->isVisible; }, 120);
    Step();
    EXPECT_EQ(SpeechManager::Instance->SpeakingText(), Words(hud.tipsView->title));
    StepUntilSaid(Words(hud.tipsView->tipMovement), 60 * 10);
    // Another tab reads its tip at once.
    hud.tipsView->tabButtons[2]->onClick.Invoke();
    Step();
    EXPECT_EQ(SpeechManager::Instance->SpeakingText(), Words(hud.tipsView->tipEnemies));
    const std::vector<std::string> said = Said();
    const auto card = std::find(said.begin(), said.end(), Words(hud.levelText));
    const auto objective = std::find(said.begin(), said.end(), question);
    EXPECT_LT(card, objective) << "the card before the objective window";
}

TEST_F(BattleSpeechTest, TheMenuItsFocusedEntryAndTheVictoryAreRead) {
    OpenHeard();
    BattleUIController& hud = *BattleUIController::Instance;
    closeObjective = true;
    prefs->SetShowTips(false);
    StepUntilPlayersTurn();
    hud.OnMenuButtonClick();
    StepUntil([&] { return hud.menuView->isVisible; }, 120);
    Step();
    EXPECT_EQ(SpeechManager::Instance->SpeakingText(), Words(hud.menuView->title));
    auto& focus = *hud.menuView->GetComponent<FocusNavigator>();
    world->input().PressKey(engine::Key::Tab);
    Step();
    world->input().ReleaseKey(engine::Key::Tab);
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(SpeechManager::Instance->SpeakingText(), SpeechManager::CaptionOf(focus.focused()->gameObject()));
    EXPECT_EQ(SpeechManager::CaptionOf(focus.focused()->gameObject()), Words(hud.menuView->resumeGame->gameObject().GetComponentInChildren<engine::Label>()));
    hud.menuView->Hide();
    Step();
    EXPECT_NE(SpeechManager::Instance->SpeakingTag(), SpeechManager::WINDOW_TAG) << "closing the menu stops its reading";
    hud.ShowVictoryScreen();
    Step();
    EXPECT_EQ(SpeechManager::Instance->SpeakingText(), Words(hud.announcementView->announcemenTitle));
    StepUntilSaid(Words(hud.announcementView->announcementText));
    StepUntilSaid(Words(hud.announcementView->continueBtn->gameObject().GetComponentInChildren<engine::Label>()));
}

// Each step burns fuel without a word; a pickup of what the objective asks for is read with
// the new count, and one of fuel with the new fuel.
TEST_F(BattleSpeechTest, APickupIsReadButNotEachStepsFuel) {
    closeObjective = true;
    board = Layout(5, 1, {{Piece(PieceKind::Collectable), {2, 0}}, {Piece(PieceKind::Food), {3, 0}}});
    Open("mission_test");
    BattleUIController& hud = *BattleUIController::Instance;
    StepUntilPlayersTurn();
    StepSeconds(3);  // the level card's reading is over
    spy_ = SpeechManager::Instance->SpeakingChanged.Subscribe(
        [this](int tag) { heard_.emplace_back(tag, SpeechManager::Instance->SpeakingText()); });
    Move(engine::Key::Right);
    StepSeconds(0.3);
    EXPECT_TRUE(Said().empty()) << "a plain step was read: " << Said().front();
    Move(engine::Key::Right);
    ASSERT_EQ(manager().board()->player().items, 1);
    ASSERT_FALSE(Said().empty());
    EXPECT_EQ(Said().back(), SpeechManager::SpeakableText(hud.missionObjectiveText->text + " 1" + gamebook().UiText("ui_of") + "1"));
    Move(engine::Key::Right);
    StepSeconds(3);
    EXPECT_EQ(Said().back(), SpeechManager::SpeakableText(hud.foodLabel->text + " " +
                                                           std::to_string(manager().board()->player().food)));
}

}  // namespace
}  // namespace Kelvane
