#pragma once
// The character sheet and the team. CharacterSheetView is a window showing the rank, the
// core stats, the knowledge points per secret and in total, and one line per crew member,
// all read from the gamebook's stat mirror each time it opens. TeamView is a panel of
// portraits, one TeamMemberView per possible member, showing exactly the members in the
// story's team list and following its changes while enabled.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Label;
}

namespace Kelvane {

class GamebookManager;

enum class TeamMember : std::int32_t { psychologist = 0, marketing_agent = 1, detective = 2, doctor = 3, hacker = 4 };
// The item name in the story's team list ("marketing_agent").
std::string_view TeamMemberName(TeamMember member);

class CharacterSheetView : public DialogueView {
public:
    engine::Label* rank = nullptr;
    engine::Label *energyLabel = nullptr, *prestigeLabel = nullptr, *popularityLabel = nullptr;
    engine::Label *kp_planetLabel = nullptr, *kp_aggressionLabel = nullptr, *kp_fieldLabel = nullptr,
                  *kp_galacticUnionLabel = nullptr, *kp_total = nullptr;
    engine::Label* team = nullptr;
    engine::Label *uiTitle = nullptr, *uiCoreStats = nullptr, *uiEnergy = nullptr, *uiPrestige = nullptr,
                  *uiPopularity = nullptr, *uiKnowledgePoints = nullptr, *uiLabelDiscovery = nullptr,
                  *uiLabelAggression = nullptr, *uiLabelCullmanField = nullptr, *uiLabelGalacticUnion = nullptr,
                  *uiLabelTotal = nullptr, *uiLabelTeam = nullptr, *uiName = nullptr;
    GamebookManager* gm = nullptr;

    void Show() override;
    void RefreshText();
    void Init();

protected:
    void Start() override;
};

class TeamMemberView : public engine::Component {
public:
    TeamMember type = TeamMember::psychologist;
};

class TeamView : public engine::Component {
public:
    std::vector<TeamMemberView*> teamMembers;
    GamebookManager* gm = nullptr;
    float cellWidth = 150, cellHeight = 196, gap = 12;
    static constexpr float PICTURE_SIZE = 128, LABEL_GAP = 4;

    // Shows and labels the portraits of the members in the team list, hides the others,
    // and places the shown ones in rows that fit the panel (at least two a row: a narrow
    // panel narrows the cells and their pictures, and the names wrap). A LayoutElement on
    // the panel is given the rows' height.
    void UpdateTeamMemberView();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { UpdateTeamMemberView(); }
    void Update() override { Arrange(); }

private:
    void Arrange();
    engine::Subscription teamSub_;
};

engine::Template CharacterSheetTemplate();

}  // namespace Kelvane
