// The checkpoints window in the real main scene: the listing, the one-of selection and
// the load, which brings back the story state and its page together and keeps the
// achievements.

#include "SideWindowsFixture.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/main/CheckpointsManagerView.h"

namespace Kelvane {
namespace {

class CheckpointsWindowTest : public SideWindowsTest {
protected:
    void SetUp() override {
        SideWindowsTest::SetUp();
        OpenWindows();
    }
    CheckpointsManagerView& window() const { return Find<CheckpointsManagerView>(); }
    CheckpointsManager& store() const { return *controller().Checkpoints(); }
    // Stores a checkpoint of the present state with energy `energy` and one printed line.
    void Reach(int id, const std::string& label, int energy, const std::string& line) {
        SetInt("energy", energy);
        auto content = std::make_shared<RenderedContent>();
        content->PrintedLines.push_back(Line(line));
        store().AddCheckpoint(Checkpoint(id, label, gamebook().GetCurrentGamebookState(), content));
    }
    engine::Toggle& Entry(std::size_t i) const { return *window().checkpointsToggle.at(i)->GetComponent<engine::Toggle>(); }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (MissionToggleView* view : window().checkpointsToggle)
            labels.push_back(view->gameObject().GetComponentInChildren<engine::Label>()->text);
        return labels;
    }
};

TEST_F(CheckpointsWindowTest, ListsTheStoredCheckpointsInOrderWithNothingSelected) {
    OpenWindow<CheckpointsManagerView>();
    EXPECT_TRUE(window().checkpointsToggle.empty());
    ASSERT_NE(window().emptyNote, nullptr) << "an empty list says why it is empty";
    EXPECT_EQ(window().emptyNote->text, "No checkpoints yet.");
    EXPECT_TRUE(window().emptyNote->gameObject().IsChildOf(*window().container));
    EXPECT_FALSE(window().loadBtn->interactable);
    EXPECT_EQ(Text(window().title), "CHECKPOINTS");
    EXPECT_EQ(Text(window().loadBtn->gameObject().GetComponentInChildren<engine::Label>()), "LOAD");

    Reach(3, "The landing", 4, "We landed.");
    Reach(1, "The camp", 5, "The camp.");
    Reach(7, "The ruins", 6, "The ruins.");
    window().Hide();
    OpenWindow<CheckpointsManagerView>();  // rebuilt at every opening
    EXPECT_EQ(Labels(), (std::vector<std::string>{"The landing", "The camp", "The ruins"}));
    EXPECT_EQ(window().emptyNote, nullptr);
    EXPECT_EQ(window().container->FindChild("EmptyNote"), nullptr);
    EXPECT_EQ(window().checkpointsToggle[2]->id, 7);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(Entry(i).isOn());
}

TEST_F(CheckpointsWindowTest, AtMostOneEntryIsOnAndLoadFollowsTheSelection) {
    Reach(1, "A", 4, "a");
    Reach(2, "B", 5, "b");
    OpenWindow<CheckpointsManagerView>();
    Entry(0).SetIsOn(true);
    EXPECT_TRUE(window().loadBtn->interactable);
    Entry(1).SetIsOn(true);
    EXPECT_FALSE(Entry(0).isOn());
    EXPECT_TRUE(window().loadBtn->interactable);
    Entry(1).SetIsOn(false);
    EXPECT_FALSE(window().loadBtn->interactable);
    window().OnLoadCheckpointBtnClick();  // nothing selected: nothing happens
    StepSeconds(2.5);
    EXPECT_FALSE(gamebook().isCheckpointLoaded);
}

TEST_F(CheckpointsWindowTest, LoadRestoresTheStateAndItsPageAndKeepsTheAchievements) {
    Reach(1, "First", 4, "The first page.");
    Reach(2, "Second", 7, "The second page.");
    Reach(3, "Third", 9, "The third page.");
    // Earned after the checkpoints were stored.
    gamebook().Achievements.ACH_BATTLEFIELD = true;
    prefs->SetAchievementsJSON(SerializeAchievements(gamebook().Achievements));
    SetInt("energy", 2);

    OpenWindow<CheckpointsManagerView>();
    Entry(1).SetIsOn(true);
    window().OnLoadCheckpointBtnClick();
    // The scene reloads through the transition; the new page shows the checkpoint's text.
    StepUntil([this] { return world->FindComponent<StoryView>() && page().isVisible && !PageLines().empty() &&
                              PageLines().front().find("The second page.") != std::string::npos; },
              900);
    EXPECT_EQ(gamebook().Story().GetVariable("energy").ToString(), "7");
    EXPECT_EQ(gamebook().Energy(), 7);
    EXPECT_EQ(RecordTexts(), std::vector<std::string>{"The second page."});
    EXPECT_TRUE(gamebook().Achievements.ACH_BATTLEFIELD);
    EXPECT_NE(prefs->achievementsJSON().find("\"ACH_BATTLEFIELD\":true"), std::string::npos) << prefs->achievementsJSON();
}

TEST_F(CheckpointsWindowTest, OfTwoCheckpointsWithOneIdTheFirstStoredIsLoaded) {
    Reach(5, "Original", 3, "original");
    // Stored files may hold a repeated id; the list is taken as it stands.
    auto copy = store().Storage->checkpoints.front();
    copy.label = "Copy";
    copy.state = nullptr;
    store().Storage->checkpoints.push_back(copy);
    SetInt("energy", 8);
    OpenWindow<CheckpointsManagerView>();
    Entry(1).SetIsOn(true);
    window().OnLoadCheckpointBtnClick();
    EXPECT_TRUE(gamebook().isCheckpointLoaded);  // the copy has no state and would be refused
    EXPECT_EQ(gamebook().Story().GetVariable("energy").ToString(), "3");
}

}  // namespace
}  // namespace Kelvane
