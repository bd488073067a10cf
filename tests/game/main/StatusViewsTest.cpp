// The status displays follow the stat mirror: the energy bar, the rank, the days in the
// language's plural forms and the main-mission objectives.

#include <cmath>

#include "SideWindowsFixture.h"
#include "engine/widgets/CanvasGroup.h"

namespace Kelvane {
namespace {

// A row gives one energy and maximum pair with the bar fill expected for it, from 0 for empty to 1
// for full.
struct EnergyRow {
    int energy, maxEnergy;
    float fill;
};

TEST(EnergyFractionTest, IsClampedAndZeroWithoutAMaximum) {
    // 4 of 8 is half a bar. 12 of 8 would be 1.5 and is held at 1, and -2 of 8 would be -0.25 and
    // is held at 0. A maximum of zero or below gives 0 whatever the energy.
    const EnergyRow rows[] = {{4, 8, 0.5f}, {8, 8, 1}, {12, 8, 1}, {-2, 8, 0}, {4, 0, 0}, {0, 0, 0}, {3, -5, 0}};
    for (const EnergyRow& r : rows) {
        const float fill = EnergyFraction(r.energy, r.maxEnergy);
        // Checked apart from the value, so that a NaN or infinity from a division by zero is
        // reported as such.
        EXPECT_TRUE(std::isfinite(fill)) << r.energy << "/" << r.maxEnergy;
        EXPECT_FLOAT_EQ(fill, r.fill) << r.energy << "/" << r.maxEnergy;
    }
}

class StatusViewsTest : public SideWindowsTest {
protected:
    // The views are looked up again on each call, so after Close and OpenWindows these give the
    // new scene's views; don't keep a reference across a Close.
    PlayerInfoView& card() const { return Find<PlayerInfoView>(); }
    ClockView& clock() const { return Find<ClockView>(); }
    ObjectivesTrackerView& tracker() const { return Find<ObjectivesTrackerView>(); }
};

TEST_F(StatusViewsTest, ThePlayerCardFollowsEnergyAndRank) {
    OpenWindows();
    EXPECT_EQ(Text(card().name), "Alex Rowan");
    EXPECT_EQ(Text(card().energyText), "Energy: 4");
    // Energy 4 with a fill of 0.5 means the test starts with a maximum of 8.
    EXPECT_FLOAT_EQ(card().energyFill->fillAmount, 0.5f);
    EXPECT_EQ(Text(card().rank), "CADET");

    // Both values change before the one Step, and the card is read only after it.
    SetInt("maxEnergy", 0);
    SetInt("energy", 6);
    Step();
    EXPECT_EQ(Text(card().energyText), "Energy: 6");
    EXPECT_TRUE(std::isfinite(card().energyFill->fillAmount));
    EXPECT_FLOAT_EQ(card().energyFill->fillAmount, 0) << "no maximum: an empty bar, not a division by zero";

    SetItem("rank", "rank", "general", 3);
    Step();
    EXPECT_EQ(Text(card().rank), "GENERAL");
}

TEST_F(StatusViewsTest, TheClockShowsTheDaysWithTheirWord) {
    OpenWindows();
    EXPECT_EQ(Text(clock().days), "30 DAYS...");
    EXPECT_EQ(Text(clock().subTitle), "UNTIL THE VOTE");
    SetInt("days", 1);
    Step();
    EXPECT_EQ(Text(clock().days), "1 DAY...");
}

// Russian has three plural forms; the story's display_days picks them.
TEST_F(StatusViewsTest, TheRussianClockUsesThePluralFormsOfTheStory) {
    const std::filesystem::path ru = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / "ru.json";
    if (!std::filesystem::exists(ru)) GTEST_SKIP() << "the Russian story is not built: " << ru;
    OpenWindows("", ru);
    // The last digit alone does not decide: 1 and 21 take the singular, 3 and 22 the second form,
    // but 11 goes with 5 and 0 in the third.
    const std::pair<int, const char*> rows[] = {{1, "1 ДЕНЬ..."},  {3, "3 ДНЯ..."},   {5, "5 ДНЕЙ..."}, {11, "11 ДНЕЙ..."},
                                                {21, "21 ДЕНЬ..."}, {22, "22 ДНЯ..."}, {0, "0 ДНЕЙ..."}};
    for (const auto& [days, text] : rows) {
        SetInt("days", days);
        Step();
        EXPECT_EQ(Text(clock().days), text) << days;
    }
}

TEST_F(StatusViewsTest, ObjectivesAreTickedAtTheirThresholds) {
    OpenWindows();
    ObjectivesTrackerView& t = tracker();
    EXPECT_EQ(Text(t.title), "Main mission");
    struct Row {
        const char* variable;
        int below, reached;
        engine::Toggle* toggle;
    };
    // Each row tests both sides of a threshold: 39 knowledge leaves the box empty and 40 ticks it,
    // so reaching the number is enough.
    const Row rows[] = {{"knowledge", 39, 40, t.knowledgeToggle}, {"prestige", 24, 25, t.prestigeToggle}};
    for (const Row& r : rows) {
        SetInt(r.variable, r.below);
        Step();
        EXPECT_FALSE(r.toggle->isOn()) << r.variable << " " << r.below;
        SetInt(r.variable, r.reached);
        Step();
        EXPECT_TRUE(r.toggle->isOn()) << r.variable << " " << r.reached;
    }
    // Knowledge and prestige are both ticked by now, and the rank must not follow them.
    EXPECT_FALSE(t.rankToggle->isOn());
    SetItem("rank", "rank", "general", 3);
    Step();
    EXPECT_TRUE(t.rankToggle->isOn());

    // Two of the three subjects are known: the label counts them, but the box waits for the third.
    SetItem("knowledge_planet", "knowledge_level", "extreme", 4);
    SetItem("knowledge_field", "knowledge_level", "extreme", 4);
    Step();
    EXPECT_EQ(Text(t.secretsToggle->gameObject().GetComponentInChildren<engine::Label>()), "[2/3] secrets unveiled");
    EXPECT_FALSE(t.secretsToggle->isOn());
    SetItem("knowledge_galactic_union", "knowledge_level", "extreme", 4);
    Step();
    EXPECT_EQ(Text(t.secretsToggle->gameObject().GetComponentInChildren<engine::Label>()), "[3/3] secrets unveiled");
    EXPECT_TRUE(t.secretsToggle->isOn());
}

TEST_F(StatusViewsTest, FoldingTheTrackerIsRememberedAcrossScenes) {
    OpenWindows();
    ASSERT_FALSE(tracker().minimizeBtn->isOn());
    EXPECT_FLOAT_EQ(tracker().container->alpha, 1);
    // The alpha is read without a Step, so folding must take effect within this call.
    tracker().minimizeBtn->SetIsOn(true);
    EXPECT_FLOAT_EQ(tracker().container->alpha, 0);
    EXPECT_TRUE(prefs->objectivesToggle());
    // The second scene builds a new tracker, so its folded state has to come from the stored
    // preference.
    Close();
    OpenWindows();
    EXPECT_TRUE(tracker().minimizeBtn->isOn());
    EXPECT_FLOAT_EQ(tracker().container->alpha, 0);
}

}  // namespace
}  // namespace Kelvane
