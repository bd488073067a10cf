// The secrets window: level nodes per secret, the one-selection rule, read-only viewing
// and the start of an investigation.

#include <gmock/gmock.h>

#include "SideWindowsFixture.h"
#include "game/shell/ModalController.h"

namespace Kelvane {
namespace {

// Checks the secrets window on the live main scene, with the panel test story behind it. A test
// opens the story, waits where needed until the controller marks secrets as functional, and then
// opens the window. Knowledge variables are written into the story before the window opens, so
// tests that need a level go through these steps themselves instead of calling OfferAndOpen.
// Checks then read the node toggles, their labels and the load button.
class SecretsViewTest : public SideWindowsTest {
protected:
    void OfferAndOpen() {
        OpenWindows("leads");
        StepUntil([this] { return controller().isSecretsFunctional; }, 600);
        OpenWindow<SecretsView>();
    }
    static std::string Points(engine::Toggle* node) {
        return node->gameObject().GetComponentInChildren<engine::Label>()->text;
    }
};

TEST(SecretLevelsTest, TableAndInverse) {
    // Points grow as 1, 1+2, 3+3, 6+4. An empty string, a different case or two joined levels
    // match nothing and give -1 from both functions.
    const std::tuple<const char*, int, int> rows[] = {
        {"low", 0, 1}, {"medium", 1, 3}, {"high", 2, 6}, {"extreme", 3, 10}, {"", -1, -1}, {"Low", -1, -1}, {"low, medium", -1, -1}};
    for (const auto& [level, value, points] : rows) {
        EXPECT_EQ(SecretsView::LevelToValue(level), value) << level;
        EXPECT_EQ(SecretsView::LevelToPoints(level), points) << level;
    }
    // Not a strict inverse: values outside 0 to 3 fall back to "low", so -1 does not return to the
    // empty string.
    const std::pair<int, const char*> inverse[] = {{0, "low"}, {1, "medium"}, {2, "high"}, {3, "extreme"}, {-1, "low"}, {7, "low"}};
    for (const auto& [value, level] : inverse) EXPECT_EQ(SecretsView::ValueToLevel(value), level) << value;
}

TEST_F(SecretsViewTest, NodesShowThePointsOfTheLevelsReachedAndOfferTheNextOne) {
    OpenWindows("leads");
    StepUntil([this] { return controller().isSecretsFunctional; }, 600);
    // List items count from 1, so medium is 2 here, while LevelToValue gives 1 for it.
    SetItem("knowledge_field", "knowledge_level", "medium", 2);
    // SetItem writes only the level, so the total is set separately; 4 matches the 1 and 3 on the
    // reached nodes.
    SetInt("knowledge", 4);
    OpenWindow<SecretsView>();
    SecretsView& s = secrets();
    ASSERT_EQ(s.cullmanField.size(), 4u);
    // Medium reaches nodes 0 and 1, node 2 is next and selectable though it shows 0, and node 3
    // stays locked.
    const std::tuple<std::string, engine::UiColor, bool> expected[] = {
        {"1", SecretsView::INVESTIGATED, true}, {"3", SecretsView::INVESTIGATED, true},
        {"0", SecretsView::NOT_INVESTIGATED, true}, {"0", SecretsView::NOT_INVESTIGATED, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& [points, colour, selectable] = expected[i];
        engine::Toggle* node = s.cullmanField[i];
        EXPECT_EQ(Points(node), points) << i;
        EXPECT_EQ(node->gameObject().GetComponentInChildren<engine::Label>()->color, colour) << i;
        EXPECT_EQ(node->interactable, selectable) << i;
    }
    EXPECT_TRUE(s.planetDiscovery[0]->interactable) << "no level yet: the first node is next";
    EXPECT_FALSE(s.planetDiscovery[1]->interactable);
    EXPECT_EQ(Text(s.totalValue), "4");
    EXPECT_EQ(Text(s.title), "MYSTERIES");
    EXPECT_EQ(Text(s.rowLabels[1]), "FIELD");
    EXPECT_TRUE(s.loadBtn->gameObject().activeSelf());
    EXPECT_FALSE(s.loadBtn->interactable) << "nothing selected yet";
}

TEST_F(SecretsViewTest, AtMostOneNodeIsSelected) {
    OfferAndOpen();
    SecretsView& s = secrets();
    s.cullmanField[0]->SetIsOn(true);
    EXPECT_TRUE(s.loadBtn->interactable);
    // A node in another secret's row, to show that the rule spans the whole window.
    s.galacticUnion[0]->SetIsOn(true);
    EXPECT_FALSE(s.cullmanField[0]->isOn());
    EXPECT_EQ(s.GetSelectedToggle(), s.galacticUnion[0]);
    s.galacticUnion[0]->SetIsOn(false);
    EXPECT_FALSE(s.loadBtn->interactable);
    EXPECT_EQ(s.GetSelectedToggle(), nullptr);
}

TEST_F(SecretsViewTest, WithoutAnOfferTheWindowIsReadOnly) {
    OpenWindows();
    SetItem("knowledge_planet", "knowledge_level", "low", 1);
    SetInt("knowledge", 1);
    OpenWindow<SecretsView>();
    SecretsView& s = secrets();
    EXPECT_FALSE(s.loadBtn->gameObject().activeSelf());
    // Includes planet node 1, which would be next after low if secrets were offered.
    for (engine::Toggle* node : s.allToggles) EXPECT_FALSE(node->interactable);
    EXPECT_EQ(Points(s.planetDiscovery[0]), "1");
    EXPECT_EQ(Text(s.totalValue), "1");
}

TEST_F(SecretsViewTest, InvestigatingJumpsToTheSecretsKnotAndBringsTheStoryBack) {
    OfferAndOpen();
    SecretsView& s = secrets();
    s.cullmanField[0]->SetIsOn(true);
    s.loadBtn->onClick.Invoke();
    StepSeconds(0.5);
    EXPECT_FALSE(controller().isSecretsFunctional);
    EXPECT_FALSE(s.isVisible);
    EXPECT_TRUE(page().isVisible);
    StepUntil([this] { return page().ChoicesRevealed(); }, 900);
    EXPECT_THAT(PageLines().front(), testing::EndsWith("The field lead."));
    // Node 0 stands for low, yet the result is medium, so the level does not come from the picked
    // node.
    EXPECT_EQ(gamebook().GetSecretKnowledgeLevel("knowledge_field"), "medium") << "the story decides the level";
}

TEST_F(SecretsViewTest, AnInvestigatedNodeIsAnsweredWithAMessage) {
    OpenWindows("leads");
    StepUntil([this] { return controller().isSecretsFunctional; }, 600);
    SetItem("knowledge_aggression", "knowledge_level", "low", 1);
    OpenWindow<SecretsView>();
    SecretsView& s = secrets();
    // Low is already reached, but its node can still be selected, which makes this press possible.
    s.doriaAggression[0]->SetIsOn(true);
    s.loadBtn->onClick.Invoke();
    Step();
    EXPECT_TRUE(modal().IsOpen());
    EXPECT_EQ(Text(modal().Modal->question), "Already followed.");
    EXPECT_TRUE(controller().isSecretsFunctional) << "nothing changed";
    // A zero count shows that the secret's knot was never entered.
    EXPECT_EQ(gamebook().Story().VisitCountAtPathString("dorians_aggression"), 0);
}

}  // namespace
}  // namespace Kelvane
