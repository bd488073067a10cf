// The battle scene stepped frame by frame: turns, pieces, the end of a mission, retries.
#include <gtest/gtest.h>

#include <cmath>

#include "BattleSceneFixture.h"
#include "game/battle/BattleScene.h"
#include "game/battle/BattleWindows.h"
#include "game/battle/BoardView.h"
#include "game/shell/ModalController.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"

namespace Kelvane {
namespace {

using engine::Key;

// This empty fixture only gives the rule tests a suite name of their own; the world, the key
// helpers and the recorded outcomes come from the base.
class GameManagerTest : public BattleSceneTest {};

// The player starts at (0, 0) and the exit is the last cell of the strip. Fuel on level 1 runs 15
// - 1 + 10 = 24, then 23, 22, 21 over the next three steps, and 20 after the step onto the exit.
// That 20 is what level 2 must start with.
TEST_F(GameManagerTest, StepsCostFuelPickupsCountOnceAndFuelCarriesToTheNextLevel) {
    board = Layout(4, 1, {{Piece(PieceKind::Food), {1, 0}}, {Piece(PieceKind::Collectable), {2, 0}}});
    Open("mission_test");
    StepUntilPlayersTurn();
    EXPECT_EQ(manager().Level(), 1);
    EXPECT_EQ(manager().board()->player().food, 15);
    Move(Key::Right);
    EXPECT_EQ(manager().board()->player().food, 24) << "one fuel for the step, ten from the pickup";
    // D has to work like the right arrow here, since the collectable at (2, 0) is reached by it.
    Move(Key::D);
    EXPECT_EQ(manager().board()->player().items, 1);
    // Going back to (1, 0) and again to (2, 0) enters both emptied pickup cells a second time, so
    // each step may only cost its one fuel.
    Move(Key::Left);
    Move(Key::Right);
    EXPECT_EQ(manager().board()->player().food, 21) << "the fuel was taken once";
    EXPECT_EQ(manager().board()->player().items, 1) << "the collectable was taken once";
    Move(Key::Right);
    EXPECT_TRUE(manager().levelLeft());
    EXPECT_TRUE(outcomes.empty()) << "level 1 of 2 is not the end";
    // The next level loads after a pause of about a second. Without stepping past it, the checks
    // below would still read the board of level 1.
    StepSeconds(1.1);
    StepUntilPlayersTurn();
    EXPECT_EQ(manager().Level(), 2);
    EXPECT_EQ(manager().board()->player().food, 20) << "the fuel of the exit";
    EXPECT_EQ(manager().board()->player().items, 1);
    // Level 2 uses the same layout, so three steps right pass over both pickups and end on the
    // exit.
    Move(Key::Right);
    Move(Key::Right);
    Move(Key::Right);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], std::make_pair(MissionOutcome::Victory, 2));
    EXPECT_FALSE(gamebook().Story().GetVariable("damage_taken").AsBool()) << "never hit";
    // The outcome alone does not leave the battle. ExitGame asks for the main scene, which is
    // active after the next step, and the level counter is back at 0 for the next mission.
    manager().ExitGame();
    Step();
    EXPECT_EQ(ActiveScene(), GameManager::MAIN_SCENE);
    EXPECT_EQ(gamebook().currentLevel, 0);
    EXPECT_EQ(StoryText(), "Mission won.");
}

// The wall starts with 4 hit points and each push into it takes one, so hp reads 3, 2, 1, 0 while
// the player stays in place. The fifth push finds the cell free and is an ordinary step, the first
// one to cost fuel.
TEST_F(GameManagerTest, AWallBreaksOnTheFourthChopAndChopsCostNoFuel) {
    board = Layout(3, 1, {{Piece(PieceKind::Wall), {1, 0}}});
    Open();
    StepUntilPlayersTurn();
    for (int chop = 1; chop <= 4; ++chop) {
        Move(Key::Right);
        EXPECT_EQ(manager().board()->walls()[0].hp, 4 - chop);
        EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{0, 0}));
    }
    // A broken wall stays in the list and is only marked inactive, so index 0 is still valid to
    // read.
    EXPECT_FALSE(manager().board()->walls()[0].active);
    EXPECT_EQ(manager().board()->player().food, 15);
    Move(Key::Right);
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{1, 0}));
    EXPECT_EQ(manager().board()->player().food, 14);
}

// The enemy rests on odd turns and acts on even ones: from x = 3 it stays, moves to 2, stays, and
// moves to 1. On the sixth turn it stands next to the player at (0, 0) and attacks instead of
// moving.
TEST_F(GameManagerTest, EnemiesActEverySecondTurnAndTheirHitsLandAfterADelay) {
    board = Layout(5, 1, {{Piece(PieceKind::Enemy), {3, 0}}});
    Open();
    StepUntilPlayersTurn();
    const auto enemyX = [this] { return manager().board()->enemies()[0].cell.x; };
    std::vector<int> xs;
    for (int turn = 0; turn < 4; ++turn) {
        Move(Key::Left);  // a bump into the outer wall: the turn passes, no fuel
        xs.push_back(enemyX());
    }
    EXPECT_EQ(xs, (std::vector<int>{3, 2, 2, 1}));
    EXPECT_EQ(manager().board()->player().food, 15);
    EXPECT_FALSE(gamebook().isDamageTaken);
    Move(Key::Left);  // the enemy rests
    // The sixth turn is driven by hand so the test can stop at the moment the attack starts, with
    // the fuel still untouched.
    world->input().PressKey(Key::Left);
    Step();
    world->input().ReleaseKey(Key::Left);
    StepUntil([this] { return manager().playerBusy(); }, 120);  // the attack starts
    EXPECT_EQ(manager().board()->player().food, 15) << "the hit lands later";
    // The hit has landed within 0.35 seconds of the attack's start and costs five fuel, 15 to 10.
    // It also sets the damage flag that was still false after the earlier turns.
    StepSeconds(0.35);
    EXPECT_EQ(manager().board()->player().food, 10);
    EXPECT_TRUE(gamebook().isDamageTaken);
}

TEST_F(GameManagerTest, TheStepThatEmptiesTheTankOntoTheExitDecidesOnce) {
    board = Layout(2, 1);
    beforeBattle = [this] {
        // currentLevel counts from 0 while Level() counts from 1, so 1 here means level 2.
        gamebook().currentLevel = 1;  // the last level of two
        // The energy in prefs is the fuel a later level starts with, as the check after Open
        // shows. It is not the gamebook's energy, which pays for retries.
        prefs->SetEnergy(1);
    };
    Open();
    StepUntilPlayersTurn();
    EXPECT_EQ(manager().board()->player().food, 1);
    // This one step uses the last unit of fuel and enters the exit, so two rules could each end
    // the mission. Exactly one outcome may be recorded, and the empty tank makes it a defeat.
    Move(Key::Right);
    StepSeconds(2);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].first, MissionOutcome::Defeat);
    // Calling both endings directly shows that whichever comes after the first decision is ignored
    // and reports nothing more.
    manager().Victory();
    manager().GameOver();
    EXPECT_EQ(outcomes.size(), 1u) << "a decided mission stays decided";
    EXPECT_EQ(StoryText(), "Mission lost.");
}

TEST_F(GameManagerTest, ASecondHitAfterTheTankRanDryChangesNothing) {
    // Two enemies beside the player attack in the same turn; the first hit ends the mission.
    board = Layout(3, 3, {{Piece(PieceKind::Enemy), {1, 0}}, {Piece(PieceKind::Enemy), {0, 1}}});
    beforeBattle = [this] {
        gamebook().currentLevel = 1;
        // Five fuel is exactly one hit, so the first attack empties the tank and a second one that
        // still counted would take it below zero.
        prefs->SetEnergy(5);
    };
    Open();
    StepUntilPlayersTurn();
    Move(engine::Key::Left);  // a bump; both enemies rest
    Move(engine::Key::Left);  // a bump; both attack
    // One second is enough for the delayed hits of both enemies to have come due.
    StepSeconds(1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].first, MissionOutcome::Defeat);
    EXPECT_EQ(manager().board()->player().food, 0) << "the second hit came after the outcome";
}

// The moves are timed so that the enemy at (1, 1) is next to the exit at (2, 1) and due to act on
// the very turn the player enters it. Up raises y, so Down from the bottom row is a bump that only
// passes a turn.
TEST_F(GameManagerTest, NothingActsAfterThePlayerEnteredTheExit) {
    // The enemy's next action would hit the player standing on the exit.
    board = Layout(3, 2, {{Piece(PieceKind::Enemy), {0, 1}}});
    Open();
    StepUntilPlayersTurn();
    Move(Key::Down);   // bump; the enemy rests
    Move(Key::Right);  // the enemy moves to (1, 1)
    Move(Key::Right);  // the enemy rests
    // The rest of the test means nothing unless the enemy really stands beside the exit, so a
    // wrong position stops it here.
    ASSERT_EQ(manager().board()->enemies()[0].cell, (engine::GridCell{1, 1}));
    Move(Key::Up);
    ASSERT_TRUE(manager().levelLeft());
    const int food = manager().board()->player().food;
    // 0.9 seconds is longer than a hit needs to land but still within the pause before the next
    // level, so the old board can be checked. The further 0.3 seconds go past the pause.
    StepSeconds(0.9);
    EXPECT_EQ(manager().board()->player().food, food);
    EXPECT_EQ(manager().board()->enemies()[0].cell, (engine::GridCell{1, 1}));
    EXPECT_TRUE(outcomes.empty());
    StepSeconds(0.3);
    EXPECT_EQ(manager().Level(), 2) << "the next level loaded";
}

// The tutorial is decided on its first level, so a single step onto the exit loses it. Two rounds
// show that a retry keeps both the energy and the tutorial flag; only leaving through ExitGame
// clears the flag.
TEST_F(GameManagerTest, ARetriedTutorialCostsNoEnergyAndStaysTheTutorial) {
    board = Layout(2, 1);  // the exit with no collectable: a defeat
    Open("tutorial_mission");
    const int energy = gamebook().Energy();
    for (int attempt = 0; attempt < 2; ++attempt) {
        StepUntilPlayersTurn();
        Move(Key::Right);
        ASSERT_EQ(manager().outcome(), MissionOutcome::Defeat) << "attempt " << attempt;
        EXPECT_TRUE(manager().CanRetry());
        manager().ResetGameState();
        EXPECT_EQ(gamebook().Energy(), energy);
        EXPECT_TRUE(gamebook().isTutorial);
        // The restart goes through the same pause as a level change; afterwards level 1 is back
        // with its full 15 fuel.
        StepSeconds(1.1);
        EXPECT_EQ(manager().Level(), 1);
        EXPECT_EQ(manager().board()->player().food, 15);
    }
    StepUntilPlayersTurn();
    Move(Key::Right);
    manager().ExitGame();
    Step();
    EXPECT_FALSE(gamebook().isTutorial);
    EXPECT_EQ(StoryText(), "Drill lost.");
}

// Energy starts at 3, so three retries bring it to 2, 1 and 0, and the fourth defeat cannot be
// retried.
TEST_F(GameManagerTest, EachRetryCostsOnePointUntilNoneIsLeft) {
    board = Layout(2, 1);
    Open("mission_test");
    ASSERT_EQ(gamebook().Energy(), 3);
    // Leaving level 1 without the collectable is allowed and only leads on; the same step on level
    // 2, the last, is the defeat. The lambda returns nothing because ASSERT_EQ needs a void
    // function.
    auto loseMission = [this] {
        StepUntilPlayersTurn();
        Move(Key::Right);  // level 1's exit
        StepSeconds(1.1);
        StepUntilPlayersTurn();
        Move(Key::Right);  // level 2's exit without the collectable
        ASSERT_EQ(manager().outcome(), MissionOutcome::Defeat);
    };
    for (int expected : {2, 1, 0}) {
        loseMission();
        ASSERT_TRUE(manager().CanRetry());
        manager().ResetGameState();
        EXPECT_EQ(gamebook().Energy(), expected);
        StepSeconds(1.1);
    }
    loseMission();
    EXPECT_FALSE(manager().CanRetry()) << "no energy left";
    // ResetGameState checks the energy itself and does not rely on callers asking CanRetry first:
    // the call is refused and the defeat stands even after the time a restart would take.
    manager().ResetGameState();
    StepSeconds(1.1);
    EXPECT_EQ(manager().outcome(), MissionOutcome::Defeat) << "no restart happened";
    EXPECT_EQ(StoryText(), "The end.");
}

TEST_F(GameManagerTest, ATapInPlaceDoesNotMoveATapOnANeighbourAndASwipeDo) {
    board = Layout(3, 3);
    Open();
    StepUntilPlayersTurn();
    auto* view = world->FindComponent<BoardView>();
    ASSERT_TRUE(view);
    // Fixed window and board sizes put the cell centres at known places before they are used as
    // touch points.
    view->Arrange(720, 1280, 3, 3);
    Tap(view->CellCentre({0, 0}));
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{0, 0}));
    EXPECT_EQ(manager().board()->player().food, 15) << "a tap in place costs nothing";
    // A tap on the player's own cell must not use up the turn either.
    EXPECT_TRUE(manager().playersTurn);
    Tap(view->CellCentre({2, 2}));
    EXPECT_EQ(manager().board()->player().food, 15) << "not a neighbour";
    Tap(view->CellCentre({1, 0}));
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{1, 0}));
    // The swipe starts on the player's cell and ends 5 across and 120 up. Window y grows downwards
    // while board y grows upwards, so -120 means one cell up, to (1, 1), and the small sideways
    // drift is ignored. With the earlier tap that makes two paid steps, 15 to 13.
    const engine::Vector2 from = view->CellCentre({1, 0});
    world->input().BeginTouch(1, from);
    Step();
    world->input().EndTouch(1, from + engine::Vector2{5, -120});  // mostly up the window
    Step();
    StepUntilPlayersTurn();
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{1, 1}));
    EXPECT_EQ(manager().board()->player().food, 13);
}

TEST_F(GameManagerTest, AbortFromTheMenuTakesTheDefeatPathAndRetryStartsOver) {
    board = Layout(4, 1);
    Open("mission_test");
    StepUntilPlayersTurn();
    Move(Key::Right);
    // A reset is also allowed while the mission is undecided. It costs one energy, 3 to 2, and
    // gives back the fuel already spent.
    manager().ResetGameState();
    StepSeconds(1.1);
    StepUntilPlayersTurn();
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{0, 0}));
    EXPECT_EQ(manager().board()->player().food, 15);
    EXPECT_EQ(gamebook().Energy(), 2);
    Move(Key::Right);
    manager().AbortMission();
    Step();
    EXPECT_EQ(ActiveScene(), GameManager::MAIN_SCENE);
    // Only the abort is recorded; the reset before it reported no outcome. The abort has its own
    // outcome value, yet the story continues with the text of a lost mission.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].first, MissionOutcome::Abort);
    EXPECT_EQ(gamebook().currentLevel, 0);
    EXPECT_EQ(StoryText(), "Mission lost.");
}

// One mission record that the battle must refuse. When noRecord is set, index and levels are not
// used.
struct RefusedCase {
    const char* name;
    bool noRecord;
    int index;
    int levels;
};

class RefusedMissionTest : public BattleSceneTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedMissionTest, ABadMissionRecordGoesBackToTheStory) {
    const RefusedCase& c = GetParam();
    beforeBattle = [this, c] {
        if (c.noRecord) {
            gamebook().MissionData = nullptr;
        } else {
            // A new record replaces the one the mission came with, so only the fields set here
            // differ from the defaults.
            gamebook().MissionData = std::make_shared<MissionData>();
            gamebook().MissionData->index = c.index;
            gamebook().MissionData->totalLevels = c.levels;
            gamebook().MissionData->knot = "mission_test";
        }
    };
    Open();
    // The scene opens, refuses the record and hands back to the main scene within these steps. No
    // outcome is reported, since a mission that never began is neither won nor lost.
    Step(2);
    EXPECT_EQ(ActiveScene(), GameManager::MAIN_SCENE);
    EXPECT_TRUE(outcomes.empty());
}

// Each case breaks one thing: the record, the index at either end, or the level count. The last
// argument turns the case name into part of the test name, where googletest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Refused, RefusedMissionTest,
                         ::testing::Values(RefusedCase{"no_record", true, 0, 1},
                                           RefusedCase{"index_99", false, 99, 1},
                                           RefusedCase{"negative_index", false, -1, 1},
                                           RefusedCase{"zero_levels", false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kelvane

namespace Kelvane {
namespace {

class BattleWindowsTest : public BattleSceneTest {};

// The controller belongs to the loaded battle scene, so call this after Open, and call it again
// after a reload instead of keeping a reference.
BattleUIController& ui() { return *BattleUIController::Instance; }

TEST_F(BattleWindowsTest, TheLevelCardStaysTwoSecondsThenTheObjectiveIsAsked) {
    board = Layout(4, 1);
    // Keeps the objective window open for the test to deal with.
    closeObjective = false;
    Open("mission_test");
    ASSERT_TRUE(ui().levelImage->activeSelf());
    EXPECT_EQ(ui().levelText->text, "Level 1 of 2");
    // 1.9 seconds is just short of the card's two and the next 0.2 go just past them, so the two
    // checks enclose the moment it closes.
    StepSeconds(1.9);
    EXPECT_TRUE(ui().levelImage->activeSelf());
    EXPECT_TRUE(manager().doingSetup) << "no move during the card";
    StepSeconds(0.2);
    EXPECT_FALSE(ui().levelImage->activeSelf());
    EXPECT_FALSE(manager().doingSetup);
    ASSERT_TRUE(ModalController::Instance->IsOpen()) << "the objective of the first level";
    // The key must be swallowed by the open window; thirty steps leave time for a wrongly accepted
    // move to show.
    Press(Key::Right);
    Step(30);
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{0, 0})) << "no move under the objective";
    Press(Key::Escape);  // closed without its OK: no tips
    Step(3);
    EXPECT_FALSE(manager().isDialogueVisibleOnScreen());
    EXPECT_FALSE(ui().tipsView->isVisible);
}

// Return presses the objective's OK. With tips wanted, their window follows and still counts as a
// dialogue; otherwise nothing is left on screen. Each round closes its battle so the next opens
// with the other setting.
TEST_F(BattleWindowsTest, OkOnTheObjectiveOffersTheTipsOnlyWhileTheyAreWanted) {
    for (bool wanted : {true, false}) {
        board = Layout(4, 1);
        closeObjective = false;
        beforeBattle = [this, wanted] { prefs->SetShowTips(wanted); };
        Open("mission_test");
        StepSeconds(2.1);
        ASSERT_TRUE(ModalController::Instance->IsOpen());
        Press(Key::Return);
        Step(3);
        EXPECT_EQ(ui().tipsView->isVisible, wanted);
        EXPECT_EQ(manager().isDialogueVisibleOnScreen(), wanted);
        Close();
    }
}

TEST_F(BattleWindowsTest, TheLabelsFollowFuelAndCollectables) {
    board = Layout(4, 1, {{Piece(PieceKind::Collectable), {1, 0}}});
    Open("mission_test");
    StepUntilPlayersTurn();
    EXPECT_EQ(ui().foodText->text, "15");
    EXPECT_EQ(ui().collectablesText->text, "0/1");
    Move(Key::Right);
    EXPECT_EQ(ui().foodText->text, "14");
    EXPECT_EQ(ui().collectablesText->text, "1/1");
    EXPECT_EQ(ui().foodLabel->text, "fuel");
    // The objective's caption (shown upper-cased, like the fuel's) over the count, and the
    // objective's name right after the count, as the tag reads after a number.
    EXPECT_EQ(ui().objectiveLabel->text, "Objective");
    EXPECT_TRUE(ui().objectiveLabel->upperCase);
    EXPECT_TRUE(ui().foodLabel->upperCase);
    EXPECT_EQ(ui().missionObjectiveText->text, "parts");
    // A frame has to pass before the rectangles are read, so that the layout reflects the current
    // texts.
    Step();
    const engine::UiRect count = ui().collectablesText->rectTransform().canvasRect();
    const engine::UiRect name = ui().missionObjectiveText->rectTransform().canvasRect();
    // The comparison uses the width of the text itself, not of its box: the name must start where
    // the drawn count ends or later.
    EXPECT_GE(name.x, count.x + ui().collectablesText->PreferredWidth()) << "the name clears the count";
    EXPECT_LT(std::fabs(name.YMax() - count.YMax()), 12) << "on the count's line";
}

// Only one of menu and tips is shown at a time. Opening the tips hides the menu, and closing them
// returns to the board, not to the menu, so it takes another Escape to bring the menu back.
TEST_F(BattleWindowsTest, EscapeOpensTheMenuItsTipsReplaceItAndEscapeClosesTheNewestWindow) {
    board = Layout(4, 1);
    Open("mission_test");
    StepUntilPlayersTurn();
    Press(Key::Escape);
    Step(2);
    ASSERT_TRUE(ui().menuView->isVisible);
    EXPECT_EQ(ui().menuView->title->text, "Menu");
    Press(Key::Right);
    Step(30);
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{0, 0})) << "no move under the menu";
    ui().menuView->showTips->onClick.Invoke();
    Step(2);
    EXPECT_FALSE(ui().menuView->isVisible) << "the menu makes way";
    EXPECT_TRUE(ui().tipsView->isVisible);
    Press(Key::Escape);
    Step(2);
    EXPECT_FALSE(manager().isDialogueVisibleOnScreen());
    Press(Key::Escape);
    Step(2);
    EXPECT_TRUE(ui().menuView->isVisible) << "the next Escape opens the menu again";
    ui().menuView->resumeGame->onClick.Invoke();
    Step(2);
    Move(Key::Right);
    EXPECT_EQ(manager().board()->player().cell, (engine::GridCell{1, 0}));
    Press(Key::Escape);
    Step(2);
    // Quitting only asks for confirmation; the mission is abandoned once the window is answered
    // with Return.
    ui().menuView->quitMission->onClick.Invoke();
    Step(2);
    ASSERT_TRUE(ModalController::Instance->IsOpen());
    Press(Key::Return);  // "yes": abandon
    Step(2);
    EXPECT_EQ(ActiveScene(), GameManager::MAIN_SCENE);
    EXPECT_EQ(StoryText(), "Mission lost.");
}

TEST_F(BattleWindowsTest, TheTipsTabsEndAtTheLastAndTheRestartNeedsEnergy) {
    board = Layout(4, 1);
    // This is the energy that pays for retries. At 0 a mission can still be played but not
    // restarted.
    beforeBattle = [this] { gamebook().SetEnergy(0); };
    Open("mission_test");
    StepUntilPlayersTurn();
    TipsView& tips = *ui().tipsView;
    EXPECT_EQ(tips.GetCurrentActiveTabIndex(), 0);
    for (int i = 1; i < TipsView::TAB_COUNT; ++i) {
        tips.nextBtn->onClick.Invoke();
        EXPECT_EQ(tips.GetCurrentActiveTabIndex(), i);
    }
    Step();
    EXPECT_FALSE(tips.nextBtn->interactable) << "the last tab has no next";
    // Calling the handler directly goes around the disabled button, which shows that the handler
    // keeps the index at the last tab by itself.
    tips.OnNextButtonClick();
    EXPECT_EQ(tips.GetCurrentActiveTabIndex(), TipsView::TAB_COUNT - 1);
    EXPECT_TRUE(tips.tabContainers[TipsView::TAB_COUNT - 1]->activeSelf());
    EXPECT_FALSE(tips.tabContainers[0]->activeSelf());
    Press(Key::Escape);
    Step(2);
    ASSERT_TRUE(ui().menuView->isVisible);
    EXPECT_FALSE(ui().menuView->restartMission->interactable) << "no energy, no restart";
}

TEST_F(BattleWindowsTest, TheOutcomeIsAnnouncedEscapeIsIgnoredAndContinueLeadsOn) {
    board = Layout(2, 1);
    // Starting on the last level lets a single step decide the mission.
    beforeBattle = [this] { gamebook().currentLevel = 1; };
    Open("mission_test");
    StepUntilPlayersTurn();
    Move(Key::Right);  // the last exit without the collectable
    Step(2);
    AnnouncementView& announcement = *ui().announcementView;
    ASSERT_TRUE(announcement.isVisible) << "the defeat";
    EXPECT_EQ(announcement.announcemenTitle->text, "Defeat");
    EXPECT_FALSE(announcement.victoryHerald->activeSelf());
    EXPECT_TRUE(announcement.retryBtn->interactable);
    Press(Key::Escape);
    Step(5);
    EXPECT_TRUE(announcement.isVisible) << "Escape does not close the announcement";
    // Retry asks first, and the Return below confirms it. The mission then restarts from level 1,
    // although this battle was opened on level 2, so the second defeat needs both exits.
    announcement.retryBtn->onClick.Invoke();
    Step(2);
    ASSERT_TRUE(ModalController::Instance->IsOpen());
    Press(Key::Return);  // yes: retry
    StepSeconds(1.2);
    EXPECT_EQ(ActiveScene(), GameManager::SCENE);
    EXPECT_EQ(manager().Level(), 1);
    StepUntilPlayersTurn();
    Move(Key::Right);
    StepSeconds(1.1);
    StepUntilPlayersTurn();
    Move(Key::Right);
    Step(2);
    // The retry loaded the scene again, so the announcement is looked up anew and the earlier
    // reference is no longer used.
    ASSERT_TRUE(ui().announcementView->isVisible);
    Press(Key::Return);  // continue
    Step(2);
    EXPECT_EQ(ActiveScene(), GameManager::MAIN_SCENE);
    EXPECT_EQ(StoryText(), "Mission lost.");
}

}  // namespace
}  // namespace Kelvane
