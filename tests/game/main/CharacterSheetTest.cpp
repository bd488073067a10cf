// The character sheet reads the stat mirror at every opening; the team portraits follow
// the story's team list as it changes.

#include "SideWindowsFixture.h"

namespace Kelvane {
namespace {

class CharacterSheetTest : public SideWindowsTest {
protected:
    TeamView& portraits() const { return Find<TeamView>(); }
    // Portraits for absent members exist but are inactive, so they are skipped. The result keeps
    // the order of teamMembers, with each entry built as type name, colon and caption, such as
    // "hacker: Nix".
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (TeamMemberView* m : portraits().teamMembers)
            if (m->gameObject().activeSelf())
                names.push_back(std::string(TeamMemberName(m->type)) + ": " +
                                m->gameObject().GetComponentInChildren<engine::Label>()->text);
        return names;
    }
};

TEST_F(CharacterSheetTest, TheSheetShowsTheFiguresOfTheMirrorWhenOpened) {
    // All the figures are set before the sheet opens, since it reads them at opening. They are all
    // different, so two labels fed from each other's variable would fail. The total, 18, equals 1
    // + 4 + 10 + 3 but is set as a variable of its own.
    OpenWindows();
    SetInt("energy", 7);
    SetInt("prestige", 12);
    SetInt("popularity", 9);
    SetInt("knowledge_planet_points", 1);
    SetInt("knowledge_field_points", 4);
    SetInt("knowledge_aggression_points", 10);
    SetInt("knowledge_galactic_union_points", 3);
    SetInt("knowledge", 18);
    SetItem("rank", "rank", "ensign", 2);
    OpenWindow<CharacterSheetView>();
    CharacterSheetView& s = sheet();
    const std::pair<engine::Label*, const char*> rows[] = {
        {s.rank, "ENSIGN"},         {s.energyLabel, "7"},       {s.prestigeLabel, "12"},
        {s.popularityLabel, "9"},   {s.kp_planetLabel, "1"},    {s.kp_fieldLabel, "4"},
        {s.kp_aggressionLabel, "10"}, {s.kp_galacticUnionLabel, "3"}, {s.kp_total, "18"},
        {s.uiTitle, "CHARACTER SHEET"}, {s.uiCoreStats, "Core stats"}, {s.uiName, "Alex Rowan"}};
    for (const auto& [label, text] : rows) EXPECT_EQ(Text(label), text);
    EXPECT_EQ(Text(s.team), "") << "nobody recruited yet";
}

TEST_F(CharacterSheetTest, TheTeamListsMembersInListOrderAndPortraitsFollowRecruiting) {
    OpenWindows();
    EXPECT_TRUE(Shown().empty());
    SetItems("team", "team", {{"detective", 3}, {"hacker", 5}});
    // One step is enough for the portraits to notice the new list.
    Step();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"detective: Inspector Quill", "hacker: Nix"}))
        << "the portraits follow without reopening anything";
    OpenWindow<CharacterSheetView>();
    // Each name is followed by a line break, the last one included.
    EXPECT_EQ(Text(sheet().team), "Inspector Quill\nNix\n");
    // The first member leaves while the second stays, so the remaining portrait must still be the
    // hacker's and the detective's must be hidden.
    SetItems("team", "team", {{"hacker", 5}});
    Step();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"hacker: Nix"}));
}

}  // namespace
}  // namespace Kelvane
