#include "game/main/CharacterSheetView.h"

#include <algorithm>

#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/MissionTags.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/MainWindowStyle.h"

namespace Kelvane {

std::string_view TeamMemberName(TeamMember member) {
    switch (member) {
        case TeamMember::psychologist: return "psychologist";
        case TeamMember::marketing_agent: return "marketing_agent";
        case TeamMember::detective: return "detective";
        case TeamMember::doctor: return "doctor";
        case TeamMember::hacker: return "hacker";
    }
    return "";
}

// --- Character sheet ------------------------------------------------------------------------

void CharacterSheetView::Start() {
    gm = GamebookManager::Instance.get();
    RefreshText();
}

void CharacterSheetView::RefreshText() {
    if (!gm) return;
    if (uiTitle) uiTitle->text = ToUpperUtf8(gm->UiText("ui_character_sheet"));
    const std::pair<engine::Label*, const char*> captions[] = {
        {uiCoreStats, "ui_core_stats"},          {uiEnergy, "ui_energy"},
        {uiPrestige, "ui_prestige"},             {uiPopularity, "ui_popularity"},
        {uiKnowledgePoints, "ui_knowledge_points"}, {uiLabelDiscovery, "ui_planet_discovery"},
        {uiLabelAggression, "ui_zuvad_aggression"}, {uiLabelCullmanField, "ui_cullman_field"},
        {uiLabelGalacticUnion, "ui_galactic_union"}, {uiLabelTotal, "ui_total"},
        {uiLabelTeam, "ui_team"},                {uiName, "ui_protagonist"}};
    for (const auto& [label, key] : captions)
        if (label) label->text = gm->UiText(key);
}

void CharacterSheetView::Show() {
    DialogueView::Show();
    Init();
}

void CharacterSheetView::Init() {
    if (!gm) gm = GamebookManager::Instance.get();
    if (!gm || !gm->HasStory()) return;
    if (rank) rank->text = ToUpperUtf8(gm->GetRankLabel(gm->Rank().ToString()));
    const std::pair<engine::Label*, int> values[] = {
        {energyLabel, gm->Energy()},
        {prestigeLabel, gm->Prestige()},
        {popularityLabel, gm->Popularity()},
        {kp_planetLabel, gm->KnowledgePlanet()},
        {kp_aggressionLabel, gm->KnowledgeAggression()},
        {kp_fieldLabel, gm->KnowledgeField()},
        {kp_galacticUnionLabel, gm->KnowledgeGalacticUnion()},
        {kp_total, gm->Knowledge()}};
    for (const auto& [label, value] : values)
        if (label) label->text = std::to_string(value);
    if (!team) return;
    team->text.clear();
    for (const std::string& name : Gamebook::StoryListToArray(gm->Team()))
        if (!name.empty()) team->text += gm->GetTeamLabel(name) + "\n";
}

// --- Team portraits -------------------------------------------------------------------------

void TeamView::Awake() { gm = GamebookManager::Instance.get(); }

void TeamView::OnEnable() {
    if (!gm) gm = GamebookManager::Instance.get();
    if (gm) teamSub_ = gm->OnTeamChange.Subscribe([this] { UpdateTeamMemberView(); });
}

void TeamView::OnDisable() { teamSub_.Unsubscribe(); }

void TeamView::UpdateTeamMemberView() {
    if (!gm || !gm->HasStory()) return;
    for (TeamMemberView* member : teamMembers) {
        if (!member) continue;
        const std::string name(TeamMemberName(member->type));
        const bool inTeam = gm->Team().Contains(name);
        member->gameObject().SetActive(inTeam);
        if (!inTeam) continue;
        if (auto* label = member->gameObject().GetComponentInChildren<engine::Label>()) label->text = gm->GetTeamLabel(name);
    }
    Arrange();
}

void TeamView::Arrange() {
    auto* area = GetComponent<engine::RectTransform>();
    if (!area) return;
    const float width = area->size().x;
    const int columns = std::max(1, static_cast<int>((width + gap) / (cellWidth + gap)));
    std::vector<TeamMemberView*> shown;
    for (TeamMemberView* m : teamMembers)
        if (m && m->gameObject().activeSelf()) shown.push_back(m);
    const int count = static_cast<int>(shown.size());
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        const int inRow = std::min(columns, count - row * columns);
        const float rowWidth = inRow * cellWidth + (inRow - 1) * gap;
        auto* rect = shown[static_cast<std::size_t>(i)]->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        rect->Place({0.5f, 1}, {cellWidth, cellHeight},
                    {-rowWidth / 2 + column * (cellWidth + gap), -row * (cellHeight + gap)}, {0, 1});
    }
}

// --- Template -------------------------------------------------------------------------------

namespace {

using engine::GameObject;
using engine::Label;
namespace ui = engine::ui;

// A caption on the left and its value on the right, one row of a card.
void StatRow(GameObject& card, const char* name, Label*& caption, Label*& value, float y) {
    caption = &mainstyle::MakeLabel(card, std::string(name) + "Caption", "", 20, {300, 30}, Look().text);
    caption->rectTransform().TopRow(32, y);
    caption->rectTransform().sizeDelta = {-140, 32};
    caption->rectTransform().anchoredPosition = {-50, y};
    caption->wrap = false;
    value = &mainstyle::MakeLabel(card, name, "0", 22, {90, 32}, Look().teal);
    value->rectTransform().Place({1, 1}, {90, 32}, {-24, y}, {1, 1});
    value->alignment = engine::TextAlign::Right;
    value->fontStyle = engine::FontStyle::Bold;
}

Label& Heading(GameObject& card, const char* name, float y) {
    Label& l = mainstyle::MakeLabel(card, name, "", 22, {300, 32}, Look().amber);
    l.rectTransform().TopRow(32, y);
    l.rectTransform().sizeDelta = {-48, 32};
    l.font = engine::fonts::FANCY;
    l.upperCase = true;
    return l;
}

void BuildStats(GameObject& column, CharacterSheetView& view) {
    engine::UiImage& card = mainstyle::MakeCard(column, "Profile", {400, 230});
    card.rectTransform().anchorMin = {0, 0.52f};
    card.rectTransform().anchorMax = {1, 1};
    card.rectTransform().SetOffsetMin({0, 6});
    card.rectTransform().SetOffsetMax({0, 0});
    GameObject& c = card.gameObject();
    view.uiName = &mainstyle::MakeLabel(c, "Name", "", 26, {300, 34});
    view.uiName->rectTransform().TopRow(34, -18);
    view.uiName->rectTransform().sizeDelta = {-48, 34};
    view.uiName->fontStyle = engine::FontStyle::Bold;
    view.rank = &mainstyle::MakeLabel(c, "Rank", "", 18, {300, 26}, Look().amber);
    view.rank->rectTransform().TopRow(26, -54);
    view.rank->rectTransform().sizeDelta = {-48, 26};
    view.uiCoreStats = &Heading(c, "CoreStats", -92);
    StatRow(c, "Energy", view.uiEnergy, view.energyLabel, -130);
    StatRow(c, "Prestige", view.uiPrestige, view.prestigeLabel, -164);
    StatRow(c, "Popularity", view.uiPopularity, view.popularityLabel, -198);
}

void BuildKnowledge(GameObject& column, CharacterSheetView& view) {
    engine::UiImage& card = mainstyle::MakeCard(column, "Knowledge", {400, 230});
    card.rectTransform().anchorMin = {0, 0};
    card.rectTransform().anchorMax = {1, 0.52f};
    card.rectTransform().SetOffsetMin({0, 0});
    card.rectTransform().SetOffsetMax({0, -6});
    GameObject& c = card.gameObject();
    view.uiKnowledgePoints = &Heading(c, "KnowledgePoints", -18);
    StatRow(c, "Planet", view.uiLabelDiscovery, view.kp_planetLabel, -56);
    StatRow(c, "Field", view.uiLabelCullmanField, view.kp_fieldLabel, -90);
    StatRow(c, "Aggression", view.uiLabelAggression, view.kp_aggressionLabel, -124);
    StatRow(c, "GalacticUnion", view.uiLabelGalacticUnion, view.kp_galacticUnionLabel, -158);
    StatRow(c, "Total", view.uiLabelTotal, view.kp_total, -198);
}

void BuildTeam(GameObject& area, CharacterSheetView& view) {
    engine::UiImage& card = mainstyle::MakeCard(area, "Team", {400, 400});
    card.rectTransform().Stretch();
    GameObject& c = card.gameObject();
    view.uiLabelTeam = &Heading(c, "TeamCaption", -18);
    view.team = &mainstyle::MakeLabel(c, "TeamList", "", 16, {300, 100}, Look().muted);
    view.team->rectTransform().Stretch({24, 24, 54, 24});
    view.team->rectTransform().anchorMin = {0, 1};
    view.team->rectTransform().pivot = {0.5f, 1};
    view.team->rectTransform().sizeDelta = {-48, 96};
    view.team->rectTransform().anchoredPosition = {0, -54};
    view.team->lineSpacing = 1.1f;
    GameObject& portraits = c.CreateChild("Portraits");
    portraits.AddComponent<engine::RectTransform>().Stretch({16, 16, 160, 16});
    auto& teamView = portraits.AddComponent<TeamView>();
    for (int i = 0; i <= static_cast<int>(TeamMember::hacker); ++i) {
        const auto type = static_cast<TeamMember>(i);
        const std::string name(TeamMemberName(type));
        GameObject& cell = portraits.CreateChild(name);
        cell.AddComponent<engine::RectTransform>().Place({0.5f, 1}, {teamView.cellWidth, teamView.cellHeight}, {}, {0, 1});
        engine::UiImage& picture = ui::CreateImage(cell, "Portrait", engine::UiColor::White(), {128, 128});
        picture.sprite = "art/portraits/" + name + ".png";
        picture.preserveAspect = true;
        picture.raycastTarget = false;
        picture.rectTransform().Place({0.5f, 1}, {128, 128}, {0, 0}, {0.5f, 1});
        Label& label = mainstyle::MakeLabel(cell, "Label", "", 15, {teamView.cellWidth, 60}, Look().text);
        label.rectTransform().Place({0.5f, 1}, {teamView.cellWidth, 62}, {0, -132}, {0.5f, 1});
        label.alignment = engine::TextAlign::Center;
        label.lineSpacing = 1.0f;
        auto& member = cell.AddComponent<TeamMemberView>();
        member.type = type;
        teamView.teamMembers.push_back(&member);
    }
}

}  // namespace

engine::Template CharacterSheetTemplate() {
    return {"CharacterSheetView", [](GameObject& root) {
                mainstyle::WindowParts parts = mainstyle::MakeWindow(root, "CharacterSheet");
                auto& view = root.AddComponent<CharacterSheetView>();
                mainstyle::BindClose(*parts.close, view);
                view.uiTitle = parts.title;
                GameObject& body = parts.body->gameObject();
                engine::RectTransform& left = ui::CreateRect(body, "Stats");
                engine::RectTransform& right = ui::CreateRect(body, "TeamArea");
                auto& split = body.AddComponent<mainstyle::SplitLayout>();
                split.first = &left;
                split.second = &right;
                split.wideShare = 0.5f;
                split.tallShare = 0.56f;
                BuildStats(left.gameObject(), view);
                BuildKnowledge(left.gameObject(), view);
                BuildTeam(right.gameObject(), view);
                root.AddComponent<FocusNavigator>();
            }};
}

}  // namespace Kelvane
