// The main scene controller's window protocol and escape key, and the modal dialog.

#include "MainSceneFixture.h"
#include "game/main/ControlsPanelView.h"
#include "game/main/MapView.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UiImage.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/shell/ModalController.h"
#include "game/shell/SceneTransition.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {
namespace {

using Strings = std::vector<std::string>;

// Dialog tests here reach the buttons through the container's children, so both helpers must apply
// the same filter for an index to mean the same button in each.
class MainControllerTest : public MainSceneTest {
protected:
    // Steps past the scene's start, so a test begins with the page visible and its choices ready;
    // a test of the start itself has to call Open directly.
    void OpenShown(const std::string& knot = "high_road") {
        Open(TestStory("page"), knot);
        StepUntilChoicesShown();
    }
    // The captions of the dialog's live buttons, in order.
    Strings ModalButtons() const {
        Strings captions;
        // A second request replaces the buttons, and the old ones may still be children in that
        // same frame. Skipping inactive ones and those waiting for destruction lets this be called
        // without a Step first.
        for (engine::GameObject* b : modal().Modal->buttonsContainer->Children())
            if (b->activeSelf() && !b->IsDestroyRequested())
                captions.push_back(b->GetComponentInChildren<engine::Label>(true)->text);
        return captions;
    }
    // The index counts live buttons only, in the order ModalButtons gives: with "Yes" and "No"
    // shown, 1 is "No". The click handler is invoked directly, with no pointer input and no frame
    // stepped, so its effects can be checked at once. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    void ClickModalButton(std::size_t i) {
        std::vector<engine::Button*> live;
        for (engine::GameObject* b : modal().Modal->buttonsContainer->Children())
            if (b->activeSelf() && !b->IsDestroyRequested()) live.push_back(b->GetComponent<engine::Button>());
        ASSERT_LT(i, live.size());
        live[i]->onClick.Invoke();
    }
};

TEST_F(MainControllerTest, TheStoryPageIsShownOneSecondAfterTheSceneLoads) {
    Open(TestStory("page"), "high_road");
    StepSeconds(0.9);
    EXPECT_FALSE(page().isVisible);
    // The total is now 1.05 s, so the page must have appeared between 0.9 and 1.05 s after the
    // load.
    StepSeconds(0.15);
    EXPECT_TRUE(page().isVisible);
    EXPECT_EQ(controller().dialogues.front().get(), &page());
    EXPECT_EQ(controller().dialogues.back().get(), modal().Modal) << "the dialog joins the window list last";
}

TEST_F(MainControllerTest, EscapeClosesTheDialogWithItsNegativeAnswer) {
    OpenShown();
    int yes = 0, no = 0;
    modal().Choice("Really?", [&] { ++yes; }, [&] { ++no; });
    Step();
    ASSERT_TRUE(modal().IsOpen());
    Press(engine::Key::Escape);
    EXPECT_FALSE(modal().IsOpen());
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(no, 1);
    EXPECT_TRUE(page().isVisible) << "only the dialog closed";
    // Escape with no window left to close logs a line naming this scene, so its absence shows that
    // the key press went no further than the dialog.
    EXPECT_FALSE(world->log().Contains("Mobile Menu"));

    int ok = 0;
    modal().Choice("A message.", [&] { ++ok; });
    Step();
    Press(engine::Key::Escape);
    EXPECT_EQ(ok, 1) << "a message's only answer is its negative one";
}

// Each press may undo one layer only: the state is checked after every press, and the menu must
// not be requested before the third.
TEST_F(MainControllerTest, EscapeHidesAShownPictureFirstThenThePageThenGoesToTheMenu) {
    OpenShown();
    page().ShowImage();
    StepSeconds(0.1);
    ASSERT_TRUE(controller().IsStoryImageAnimationTriggered());
    Press(engine::Key::Escape);
    EXPECT_FALSE(page().IsImageVisible());
    EXPECT_TRUE(page().isVisible);
    EXPECT_FALSE(world->log().Contains("Mobile Menu"));
    StepSeconds(0.5);
    Press(engine::Key::Escape);
    EXPECT_FALSE(page().isVisible) << "the page closes onto the controls panel";
    EXPECT_TRUE(controller().controlsPanelView->isVisible);
    EXPECT_FALSE(world->log().Contains("Mobile Menu"));
    StepSeconds(0.5);
    Press(engine::Key::Escape);
    EXPECT_TRUE(world->log().Contains("The scene \"Mobile Menu\" is not available yet"));
}

TEST_F(MainControllerTest, OpeningAWindowWaitsForTheShownPicture) {
    OpenShown();
    page().ShowImage();
    StepSeconds(0.1);
    controller().ShowUIWindow<StoryView>();
    EXPECT_FALSE(page().isVisible) << "every window is hidden first";
    // The picture was shown 0.1 s before the request, so this ends 1.8 s after ShowImage with the
    // page still hidden; the next step reaches 1.9 s, when it must be back.
    StepSeconds(1.7);
    EXPECT_FALSE(page().isVisible);
    StepSeconds(0.1);
    EXPECT_TRUE(page().isVisible);
}

TEST_F(MainControllerTest, ModalAnswersRunTheirActionThenHide) {
    OpenShown();
    // Set from inside the callback, it stays false both when the action never runs and when the
    // dialog is hidden before it.
    bool visibleDuringYes = false;
    modal().Choice("Go?", [&] { visibleDuringYes = modal().IsOpen(); }, {});
    Step();
    EXPECT_EQ(ModalButtons(), (Strings{"Yes", "No"}));
    ClickModalButton(0);
    EXPECT_TRUE(visibleDuringYes) << "the action runs before the dialog is hidden";
    EXPECT_FALSE(modal().IsOpen());

    modal().Choice("Go?", [] {}, {});  // no "no" action: it only closes
    Step();
    ClickModalButton(1);
    EXPECT_FALSE(modal().IsOpen());
}

TEST_F(MainControllerTest, ASecondRequestReplacesTheButtonsOfAnOpenDialog) {
    OpenShown();
    modal().Choice("First?", [] {}, [] {});
    modal().Choice("Second.");
    // Checked before any frame has passed, when the first request's buttons could still be
    // counted, and again after a Step, when the replacement must have survived.
    EXPECT_EQ(ModalButtons(), (Strings{"OK"}));
    Step();
    EXPECT_EQ(ModalButtons(), (Strings{"OK"}));
    EXPECT_EQ(modal().Modal->question->text, "Second.");
}

TEST_F(MainControllerTest, AnObjectiveWithoutItsPictureIsShownWithoutOne) {
    OpenShown();
    modal().ShowObjective("Reach the exit.", {}, 99);
    Step();
    EXPECT_TRUE(modal().IsOpen());
    EXPECT_FALSE(modal().Modal->image->gameObject().activeSelf());
    EXPECT_TRUE(world->log().Contains("Objective picture 99 does not exist"));
}

TEST_F(MainControllerTest, LoadingACheckpointReloadsTheSceneWithItsPage) {
    OpenShown("checkpoint_good");
    Press(engine::Key::Num1);  // on to a new page
    StepUntilChoicesShown();
    // Confirms that the story has left the checkpoint's page; otherwise the final comparison could
    // pass without anything having been loaded.
    ASSERT_EQ(PageLines(), (Strings{"\tA new page begins."}));
    // Taken by value, so it stays valid whatever loading does to the storage. at(0) throws if
    // opening the knot recorded no checkpoint.
    const Checkpoint checkpoint = controller().Checkpoints()->Storage->checkpoints.at(0);
    ASSERT_TRUE(controller().Checkpoints()->LoadCheckpoint(checkpoint, gamebook()));
    StepSeconds(SceneTransition::TRANSITION_SECONDS + 0.1);  // the reload comes once the overlay has covered the page
    StepUntilChoicesShown();
    EXPECT_EQ(PageLines(), (Strings{"\tA line after a checkpoint."}));
    EXPECT_EQ(ChoiceTexts(), (Strings{"On"}));
}

}  // namespace
}  // namespace Kelvane
