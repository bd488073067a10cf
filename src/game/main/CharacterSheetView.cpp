/*
 * Builds the character sheet window and fills it from the gamebook. The template creates the cards
 * and stores pointers to their labels in CharacterSheetView, which later writes captions in
 * RefreshText and figures in Init. TeamView listens for team changes and shows, hides and arranges
 * the portraits. Sizes settle over the layout passes: StatRowLayout, SheetColumns and Arrange
 * measure their content and report a preferred height, which the layout above them uses.
 */
#include "game/main/CharacterSheetView.h"

#include <algorithm>

#include "engine/widgets/Canvas.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/MissionTags.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/MainWindowStyle.h"

namespace Kelvane {

// The name is more than a display string: it is looked up in the story's team list, passed to
// GetTeamLabel and used for the portrait's object and file name. It must keep the spelling of the
// story's list items.
std::string_view TeamMemberName(TeamMember member) {
    switch (member) {
        case TeamMember::psychologist: return "psychologist";
        case TeamMember::marketing_agent: return "marketing_agent";
        case TeamMember::detective: return "detective";
        case TeamMember::doctor: return "doctor";
        case TeamMember::hacker: return "hacker";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// --- Character sheet ------------------------------------------------------------------------

void CharacterSheetView::Start() {
    gm = GamebookManager::Instance.get();
    RefreshText();
}

// Writes captions only; the figures come from Init. Labels that were not built are null and are
// skipped.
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

// Init runs on each showing, so figures changed while the sheet was closed are up to date. The
// captions are not rewritten here.
void CharacterSheetView::Show() {
    DialogueView::Show();
    Init();
}

void CharacterSheetView::Init() {
    // Show may come before Start, so the manager is fetched here as well.
    if (!gm) gm = GamebookManager::Instance.get();
    // Without a story there are no figures to read, and the labels keep what they had.
    if (!gm || !gm->HasStory()) return;
    if (rank) rank->text = ToUpperUtf8(gm->GetRankLabel(gm->Rank().ToString()));
    // Pairs label and figure, so a new figure needs a row here, a caption row in RefreshText and a
    // StatRow in the template.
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
    // The list is rebuilt from nothing, one name a line; without the clear, names would pile up on
    // each showing. Empty names are skipped so that they leave no blank line.
    team->text.clear();
    for (const std::string& name : Gamebook::StoryListToArray(gm->Team()))
        if (!name.empty()) team->text += gm->GetTeamLabel(name) + "\n";
}

using engine::GameObject;
using engine::Label;

// --- Team portraits -------------------------------------------------------------------------

void TeamView::Awake() { gm = GamebookManager::Instance.get(); }

void TeamView::OnEnable() {
    if (!gm) gm = GamebookManager::Instance.get();
    // The callback holds `this`, so the subscription lasts only while the view is enabled and
    // OnDisable drops it.
    if (gm) teamSub_ = gm->OnTeamChange.Subscribe([this] { UpdateTeamMemberView(); });
}

void TeamView::OnDisable() { teamSub_.Unsubscribe(); }

// Switches the portraits first and arranges them last, because Arrange counts the active ones.
void TeamView::UpdateTeamMemberView() {
    if (!gm || !gm->HasStory()) return;
    for (TeamMemberView* member : teamMembers) {
        if (!member) continue;
        const std::string name(TeamMemberName(member->type));
        const bool inTeam = gm->Team().Contains(name);
        member->gameObject().SetActive(inTeam);
        // A hidden portrait keeps its old label; it is rewritten when the member joins.
        if (!inTeam) continue;
        if (auto* label = member->gameObject().GetComponentInChildren<engine::Label>()) label->text = gm->GetTeamLabel(name);
    }
    Arrange();
}

// Lays the active portraits out in centred rows of equal height, then reports the height used. It
// takes three steps: cell width and columns from the area's width, row height from the tallest
// label, then a place for each portrait.
void TeamView::Arrange() {
    auto* area = GetComponent<engine::RectTransform>();
    if (!area) return;
    const float width = area->size().x;
    // Two portraits a row at the least: a narrow card narrows them, picture first.
    const float cell = std::min(cellWidth, std::max(1.0f, (width - gap) / 2));
    // n cells need n * cell + (n - 1) * gap, hence the gap added to the width. With gap 10 and
    // cellWidth 140, a width of 300 gives cells of 140 and 310 / 150 = 2 columns; a width of 200
    // narrows them to 95 and gives 210 / 105 = 2.
    const int columns = std::max(1, static_cast<int>((width + gap) / (cell + gap)));
    std::vector<TeamMemberView*> shown;
    for (TeamMemberView* m : teamMembers)
        if (m && m->gameObject().activeSelf()) shown.push_back(m);
    const float picture = std::min(PICTURE_SIZE, cell);
    // The labels are measured at the final cell width, since a narrower cell wraps more. The
    // tallest one sets the height for all rows.
    float labelHeight = 0;
    for (TeamMemberView* m : shown)
        if (auto* label = m->gameObject().GetComponentInChildren<engine::Label>())
            labelHeight = std::max(labelHeight, label->PreferredHeight(cell));
    const float rowHeight = std::max(cellHeight, picture + LABEL_GAP + labelHeight);
    const int count = static_cast<int>(shown.size());
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        // The last row may be short: with 5 portraits in 2 columns, row 2 holds min(2, 5 - 4) = 1.
        const int inRow = std::min(columns, count - row * columns);
        const float rowWidth = inRow * cell + (inRow - 1) * gap;
        GameObject& member = shown[static_cast<std::size_t>(i)]->gameObject();
        auto* rect = member.GetComponent<engine::RectTransform>();
        if (!rect) continue;
        // x is the cell's left edge counted from the area's middle. With cells of 140 and gap 10 a
        // full row is 290 wide and starts at -145 and 5; a single cell starts at -70. y falls from
        // the top edge, so it is negative.
        rect->Place({0.5f, 1}, {cell, rowHeight}, {-rowWidth / 2 + column * (cell + gap), -row * (rowHeight + gap)}, {0, 1});
        if (GameObject* portrait = member.FindChild("Portrait"))
            portrait->GetComponent<engine::RectTransform>()->Place({0.5f, 1}, {picture, picture}, {0, 0}, {0.5f, 1});
        if (auto* label = member.GetComponentInChildren<engine::Label>())
            label->rectTransform().Place({0.5f, 1}, {cell, labelHeight}, {0, -(picture + LABEL_GAP)}, {0.5f, 1});
    }
    // Division rounded up: 5 portraits in 2 columns make (5 + 1) / 2 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    // With no portrait the height is 0; the formula alone would give minus one gap.
    if (auto* element = GetComponent<engine::LayoutElement>())
        element->preferredHeight = rows > 0 ? rows * rowHeight + (rows - 1) * gap : 0;
}

// --- Template -------------------------------------------------------------------------------

namespace {

namespace ui = engine::ui;

// VALUE_WIDTH is used both when StatRow creates the label and when StatRowLayout places it.
constexpr float CARD_PAD_X = 24, CARD_PAD_Y = 18, VALUE_WIDTH = 90;
// The narrowest column of cards that still holds a caption beside its value.
constexpr float MIN_COLUMN = 320;

// A caption on the left and its value on the right, one row of a card; a caption longer
// than the row wraps and the row grows.
class StatRowLayout : public engine::Component {
public:
    // Both labels are set by StatRow and belong to the row's object; until they are set, Update
    // does nothing.
    Label* caption = nullptr;
    Label* value = nullptr;

protected:
    void Update() override {
        auto* row = GetComponent<engine::RectTransform>();
        auto* element = GetComponent<engine::LayoutElement>();
        if (!row || !element || !caption || !value) return;
        // The 12 is the space between caption and value and must equal the one in the Stretch
        // below: a row 320 wide leaves 320 - 90 - 12 = 218 for the caption. The floor of 1 covers
        // a row that has no width yet.
        const float width = std::max(1.0f, row->size().x - VALUE_WIDTH - 12);
        // 32 is the least height, the same a row starts with in StatRow.
        const float height = std::max({32.0f, caption->PreferredHeight(width), value->PreferredHeight(VALUE_WIDTH)});
        element->preferredHeight = height;
        caption->rectTransform().Stretch({0, VALUE_WIDTH + 12, 0, 0});
        value->rectTransform().Place({1, 0.5f}, {VALUE_WIDTH, height}, {0, 0}, {1, 0.5f});
    }
};

// The sheet's two columns (the figures, the team) side by side where both get at least
// MIN_COLUMN, else one above the other; each as tall as its cards and, side by side, at
// least as tall as the view, so the team card reaches the bottom. The pair asks the
// scrolled content for the height it takes.
class SheetColumns : public engine::Component {
public:
    engine::RectTransform* first = nullptr;
    engine::RectTransform* second = nullptr;
    engine::ScrollRect* scroll = nullptr;
    float gap = 16;

    // Tells the arrangement chosen by the last Update; false before the first.
    bool wide() const { return wide_; }

protected:
    void Update() override {
        auto* own = GetComponent<engine::RectTransform>();
        auto* element = GetComponent<engine::LayoutElement>();
        if (!own || !element || !first || !second) return;
        const float width = own->size().x;
        // Two columns need 2 * 320 + 16 = 656. At 656 each gets 320; at 655 there is one column of
        // 655.
        wide_ = width >= 2 * MIN_COLUMN + gap;
        const float columnWidth = wide_ ? (width - gap) / 2 : width;
        // Without a scroll area the view counts as 0 and the cards alone decide the height.
        const float view = scroll ? scroll->viewportHeight() : 0;
        float a = engine::PreferredHeightOf(first->gameObject(), columnWidth);
        float b = engine::PreferredHeightOf(second->gameObject(), columnWidth);
        // Side by side, both columns take the tallest of the three heights. Stacked, the second
        // fills what is left of the view: with a view of 600, a = 300 and b = 200, it grows to 600
        // - 300 - 16 = 284.
        if (wide_) a = b = std::max({a, b, view});
        else b = std::max(b, view - a - gap);
        // With both anchors at the top left corner, sizeDelta is the column's full size and the
        // position counts from that corner, downwards being negative.
        first->anchorMin = first->anchorMax = second->anchorMin = second->anchorMax = {0, 1};
        first->pivot = second->pivot = {0, 1};
        first->sizeDelta = {columnWidth, a};
        first->anchoredPosition = {0, 0};
        second->sizeDelta = {columnWidth, b};
        second->anchoredPosition = wide_ ? engine::Vector2{columnWidth + gap, 0} : engine::Vector2{0, -(a + gap)};
        element->preferredHeight = wide_ ? a : a + gap + b;
    }

private:
    bool wide_ = false;
};

// A card whose rows stack at their preferred heights.
GameObject& StackedCard(GameObject& column, const char* name) {
    // The size is a starting value; rows added to the returned object later are stacked in the
    // order they are created.
    engine::UiImage& card = mainstyle::MakeCard(column, name, {400, 230});
    auto& rows = card.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    rows.padding = {CARD_PAD_X, CARD_PAD_X, CARD_PAD_Y, CARD_PAD_Y};
    rows.spacing = 4;
    return card.gameObject();
}

// Hands the two new labels back through the pointer references, which are fields of the view. The
// caption stays empty until RefreshText, and the value shows 0 until Init.
void StatRow(GameObject& card, const char* name, Label*& caption, Label*& value) {
    engine::RectTransform& row = ui::CreateRect(card, std::string(name) + "Row");
    row.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = 32;
    caption = &mainstyle::MakeLabel(row.gameObject(), std::string(name) + "Caption", "", 20, {300, 30}, Look().text);
    caption->verticalAlignment = engine::TextVAlign::Middle;
    caption->lineSpacing = 1.0f;
    value = &mainstyle::MakeLabel(row.gameObject(), name, "0", 22, {VALUE_WIDTH, 32}, Look().teal);
    value->alignment = engine::TextAlign::Right;
    value->verticalAlignment = engine::TextVAlign::Middle;
    value->fontStyle = engine::FontStyle::Bold;
    // The value stays on one line in its narrow column; a long caption is what makes the row grow.
    value->wrap = false;
    auto& layout = row.gameObject().AddComponent<StatRowLayout>();
    layout.caption = caption;
    layout.value = value;
}

// Starts empty; the text comes from RefreshText through the pointer that the caller stores.
Label& Heading(GameObject& card, const char* name) {
    Label& l = mainstyle::MakeLabel(card, name, "", 22, {300, 32}, Look().amber);
    l.font = engine::fonts::FANCY;
    l.upperCase = true;
    l.lineSpacing = 1.0f;
    return l;
}

// The order of the calls is the order on the card, from name and rank down to the figures.
void BuildStats(GameObject& column, CharacterSheetView& view) {
    GameObject& c = StackedCard(column, "Profile");
    view.uiName = &mainstyle::MakeLabel(c, "Name", "", 26, {300, 34});
    view.uiName->fontStyle = engine::FontStyle::Bold;
    view.rank = &mainstyle::MakeLabel(c, "Rank", "", 18, {300, 26}, Look().amber);
    view.uiCoreStats = &Heading(c, "CoreStats");
    StatRow(c, "Energy", view.uiEnergy, view.energyLabel);
    StatRow(c, "Prestige", view.uiPrestige, view.prestigeLabel);
    StatRow(c, "Popularity", view.uiPopularity, view.popularityLabel);
}

// A caption and its figure are paired by the two fields named in one call. RefreshText and Init
// list them in other orders, so a swapped field here would put a figure beside the wrong caption.
void BuildKnowledge(GameObject& column, CharacterSheetView& view) {
    GameObject& c = StackedCard(column, "Knowledge");
    view.uiKnowledgePoints = &Heading(c, "KnowledgePoints");
    StatRow(c, "Planet", view.uiLabelDiscovery, view.kp_planetLabel);
    StatRow(c, "Field", view.uiLabelCullmanField, view.kp_fieldLabel);
    StatRow(c, "Aggression", view.uiLabelAggression, view.kp_aggressionLabel);
    StatRow(c, "GalacticUnion", view.uiLabelGalacticUnion, view.kp_galacticUnionLabel);
    StatRow(c, "Total", view.uiLabelTotal, view.kp_total);
}

void BuildTeam(GameObject& column, CharacterSheetView& view) {
    GameObject& c = StackedCard(column, "Team");
    // Lets this card take spare height in its column, which is there when SheetColumns makes the
    // column taller than its cards.
    c.AddComponent<engine::LayoutElement>().flexibleHeight = 1;
    view.uiLabelTeam = &Heading(c, "TeamCaption");
    view.team = &mainstyle::MakeLabel(c, "TeamList", "", 16, {300, 100}, Look().muted);
    view.team->lineSpacing = 1.1f;
    GameObject& portraits = c.CreateChild("Portraits");
    portraits.AddComponent<engine::RectTransform>().sizeDelta = {300, 0};
    // Starts at no height; Arrange finds this element and sets the height once members are shown.
    portraits.AddComponent<engine::LayoutElement>().preferredHeight = 0;
    auto& teamView = portraits.AddComponent<TeamView>();
    // Counts from 0 to hacker, so the values must be consecutive and hacker the last: a member
    // added after it would get no portrait.
    for (int i = 0; i <= static_cast<int>(TeamMember::hacker); ++i) {
        const auto type = static_cast<TeamMember>(i);
        const std::string name(TeamMemberName(type));
        GameObject& cell = portraits.CreateChild(name);
        cell.AddComponent<engine::RectTransform>().Place({0.5f, 1}, {teamView.cellWidth, teamView.cellHeight}, {}, {0, 1});
        // Arrange finds the picture by the name "Portrait", so the two must agree.
        engine::UiImage& picture = ui::CreateImage(cell, "Portrait", engine::UiColor::White(), {128, 128});
        picture.sprite = "art/portraits/" + name + ".png";
        picture.preserveAspect = true;
        picture.raycastTarget = false;
        picture.rectTransform().Place({0.5f, 1}, {128, 128}, {0, 0}, {0.5f, 1});
        Label& label = mainstyle::MakeLabel(cell, "Label", "", 15, {teamView.cellWidth, 60}, Look().text);
        // A first place, just below the 128 high picture; Arrange replaces it along with the
        // cell's and the picture's.
        label.rectTransform().Place({0.5f, 1}, {teamView.cellWidth, 62}, {0, -132}, {0.5f, 1});
        label.alignment = engine::TextAlign::Center;
        label.lineSpacing = 1.0f;
        auto& member = cell.AddComponent<TeamMemberView>();
        member.type = type;
        // The pointer does not own the member, which belongs to its cell.
        teamView.teamMembers.push_back(&member);
    }
}

// A column of cards, stacked at their preferred heights.
engine::RectTransform& Column(GameObject& parent, const char* name) {
    engine::RectTransform& column = ui::CreateRect(parent, name);
    auto& cards = column.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    cards.spacing = 12;
    return column;
}

}  // namespace

// Pairs the template's name with the function that builds the window under a given root. The view
// is added before the cards, because the Build functions store their labels in it.
engine::Template CharacterSheetTemplate() {
    return {"CharacterSheetView", [](GameObject& root) {
                mainstyle::WindowParts parts = mainstyle::MakeWindow(root, "CharacterSheet");
                auto& view = root.AddComponent<CharacterSheetView>();
                mainstyle::BindClose(*parts.close, view);
                view.uiTitle = parts.title;
                engine::ScrollRect& scroll = mainstyle::MakeScrollBody(parts.body->gameObject(), "Sheet", {16, 16, 4, 16});
                engine::RectTransform& pair = ui::CreateRect(scroll.content->gameObject(), "Columns");
                // A placeholder height until the first SheetColumns update. The element must
                // exist, as SheetColumns does nothing without it.
                pair.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = 400;
                engine::RectTransform& left = Column(pair.gameObject(), "Stats");
                engine::RectTransform& right = Column(pair.gameObject(), "TeamArea");
                // Only the two columns are placed by SheetColumns; inside them the cards are
                // stacked by their layout groups.
                auto& columns = pair.gameObject().AddComponent<SheetColumns>();
                columns.first = &left;
                columns.second = &right;
                columns.scroll = &scroll;
                // Both cards go into the left column, the profile above the knowledge points,
                // while the team has the right one to itself.
                BuildStats(left.gameObject(), view);
                BuildKnowledge(left.gameObject(), view);
                BuildTeam(right.gameObject(), view);
                // Nothing to focus inside the sheet: the arrows scroll it.
                auto& focus = root.AddComponent<FocusNavigator>();
                // The arrow keys must serve one purpose: focus gives them up here so that
                // WindowScroll below can use them.
                focus.arrowsMove = false;
                focus.helpTopic = "sheet";
                auto& scrolling = root.AddComponent<mainstyle::WindowScroll>();
                scrolling.scroll = &scroll;
                scrolling.arrowsScroll = true;
            }};
}

}  // namespace Kelvane
