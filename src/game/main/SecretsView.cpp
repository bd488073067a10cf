#include "game/main/SecretsView.h"

#include <algorithm>

#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/MissionTags.h"
#include "game/shell/FocusNavigator.h"
#include "game/main/MainController.h"
#include "game/shell/MainWindowStyle.h"
#include "game/shell/ModalController.h"
#include "game/shell/ClickSound.h"
#include "game/story/StoryView.h"

namespace Kelvane {

namespace {

constexpr std::array<std::string_view, 4> LEVELS = {"low", "medium", "high", "extreme"};
constexpr std::array<int, 4> POINTS = {1, 3, 6, 10};

engine::Label* NodeLabel(engine::Toggle& node) { return node.gameObject().GetComponentInChildren<engine::Label>(); }

}  // namespace

int SecretsView::LevelToValue(std::string_view level) {
    for (std::size_t i = 0; i < LEVELS.size(); ++i)
        if (LEVELS[i] == level) return static_cast<int>(i);
    return -1;
}

std::string SecretsView::ValueToLevel(int value) {
    if (value >= 1 && value <= 3) return std::string(LEVELS[static_cast<std::size_t>(value)]);
    return "low";
}

int SecretsView::LevelToPoints(std::string_view level) {
    const int value = LevelToValue(level);
    return value < 0 ? -1 : POINTS[static_cast<std::size_t>(value)];
}

void SecretsView::Awake() {
    DialogueView::Awake();
    gm = GamebookManager::Instance.get();
    if (loadBtn) loadSub_ = loadBtn->onClick.Subscribe([this] { OnInvestigateBtnClick(); });
}

void SecretsView::Start() {
    if (!gm) gm = GamebookManager::Instance.get();
    RefreshText();
}

void SecretsView::RefreshText() {
    if (!gm) return;
    const auto set = [this](engine::Label* label, const char* key) {
        if (label) label->text = ToUpperUtf8(gm->UiText(key));
    };
    // The tooltips are sentences, read more easily as they stand.
    const auto sentence = [this](engine::Label* label, const char* key) {
        if (label) label->text = gm->UiText(key);
    };
    set(title, "ui_mysteries");
    set(subTitle, "ui_mysteries_subtitle");
    for (std::size_t i = 0; i < SECRET_ROWS.size(); ++i) {
        set(rowLabels[i], SECRET_ROWS[i].captionKey);
        sentence(rowTooltips[i], SECRET_ROWS[i].tooltipKey);
    }
    set(total, "ui_total");
    sentence(tooltipTotal, "ui_total_tooltip");
    set(loadBtnLabel, "ui_investigate_button");
}

void SecretsView::Show() {
    DialogueView::Show();
    const MainController* controller = MainController::Instance.get();
    const bool functional = controller && controller->isSecretsFunctional;
    if (loadBtn) {
        loadBtn->interactable = false;
        loadBtn->gameObject().SetActive(functional);
    }
    if (totalValue && gm) totalValue->text = std::to_string(gm->Knowledge());
    allToggles.clear();
    for (const Row* row : {&planetDiscovery, &cullmanField, &doriaAggression, &galacticUnion})
        allToggles.insert(allToggles.end(), row->begin(), row->end());
    SetupToggleListeners(allToggles);
    const Row* rows[] = {&planetDiscovery, &cullmanField, &doriaAggression, &galacticUnion};
    for (std::size_t i = 0; i < SECRET_ROWS.size(); ++i) UpdateSecretsNodes(SECRET_ROWS[i].variable, *rows[i]);
}

void SecretsView::SetupToggleListeners(const Row& toggles) {
    toggleSubs_.clear();
    for (engine::Toggle* toggle : toggles) {
        if (!toggle) continue;
        toggle->SetIsOn(false, false);
        toggleSubs_.push_back(toggle->onValueChanged.Subscribe([this, toggle](bool on) {
            if (on) DeactivateOtherActiveToggles(*toggle);
            if (loadBtn) loadBtn->interactable = on;
        }));
    }
}

void SecretsView::UpdateSecretsNodes(std::string_view variable, const Row& row) {
    const MainController* controller = MainController::Instance.get();
    const bool functional = controller && controller->isSecretsFunctional;
    const int v = gm ? LevelToValue(gm->GetSecretKnowledgeLevel(std::string(variable))) : -1;
    for (std::size_t i = 0; i < row.size(); ++i) {
        engine::Toggle* node = row[i];
        if (!node) continue;
        const int index = static_cast<int>(i);
        engine::Label* label = NodeLabel(*node);
        if (index <= v) {
            node->interactable = functional;
            if (label) {
                label->color = INVESTIGATED;
                label->text = std::to_string(LevelToPoints(ValueToLevel(index)));
            }
        } else {
            node->interactable = functional && index == v + 1;
            if (label) {
                label->color = NOT_INVESTIGATED;
                label->SetText(std::string(1, '0'));
            }
        }
    }
}

engine::Toggle* SecretsView::GetSelectedToggle() const {
    for (engine::Toggle* toggle : allToggles)
        if (toggle && toggle->isOn()) return toggle;
    return nullptr;
}

void SecretsView::DeactivateOtherActiveToggles(engine::Toggle& clicked) {
    for (engine::Toggle* toggle : allToggles)
        if (toggle && toggle->isOn() && &toggle->gameObject() != &clicked.gameObject()) toggle->SetIsOn(false);
}

void SecretsView::OnInvestigateBtnClick() {
    PlayClickSound(world());
    engine::Toggle* node = GetSelectedToggle();
    if (!node || !gm) return;
    const engine::Label* label = NodeLabel(*node);
    if (label && label->text != "0") {
        if (ModalController* modal = ModalController::Instance.get()) modal->Choice(gm->UiText("ui_already_investigated"));
        return;
    }
    const char* knot = SECRETS_FALLBACK_KNOT;
    const std::pair<const Row*, const char*> search[] = {{&galacticUnion, SECRET_ROWS[3].knot},
                                                         {&doriaAggression, SECRET_ROWS[2].knot},
                                                         {&cullmanField, SECRET_ROWS[1].knot},
                                                         {&planetDiscovery, SECRET_ROWS[0].knot}};
    for (const auto& [row, rowKnot] : search)
        if (std::find(row->begin(), row->end(), node) != row->end()) {
            knot = rowKnot;
            break;
        }
    gm->InvestigateSecret(knot);
    // One investigation per offer: a second press in the same frame must not jump again.
    if (loadBtn) loadBtn->interactable = false;
    MainController* controller = MainController::Instance.get();
    if (!controller) return;
    controller->isSecretsFunctional = false;
    if (StoryView* page = controller->StoryView()) page->RefreshView();
    controller->ShowUIWindow<StoryView>();
}

// --- Template -----------------------------------------------------------------------------

namespace {

using engine::GameObject;
using engine::Label;
namespace ui = engine::ui;

constexpr float NODE_W = 76, NODE_H = 60, NODE_GAP = 10;

engine::Toggle& Node(GameObject& parent, int index) {
    engine::UiImage& frame = ui::CreateImage(parent, "Node" + std::to_string(index), engine::UiColor::White());
    frame.sprite = Look().buttonSprite;
    frame.type = engine::ImageType::Sliced;
    frame.border = {16, 16, 16, 16};
    frame.rectTransform().Place({1, 0.5f}, {NODE_W, NODE_H}, {-(3 - index) * (NODE_W + NODE_GAP), 0}, {1, 0.5f});
    engine::UiImage& on = ui::CreateImage(frame.gameObject(), "Selected", engine::UiColor::White());
    on.sprite = Look().focusSprite;
    on.type = engine::ImageType::Sliced;
    on.border = {16, 16, 16, 16};
    on.fillCenter = false;
    on.rectTransform().Stretch();
    on.raycastTarget = false;
    Label& points = mainstyle::MakeLabel(frame.gameObject(), "Points", "0", 26, {NODE_W, NODE_H});
    points.rectTransform().Stretch();
    points.alignment = engine::TextAlign::Center;
    points.verticalAlignment = engine::TextVAlign::Middle;
    points.font = engine::fonts::FANCY;
    auto& toggle = frame.gameObject().AddComponent<engine::Toggle>();
    toggle.targetGraphic = &frame;
    toggle.graphic = &on;
    on.SetEnabled(false);
    return toggle;
}

// A secret's row: caption and tooltip on the left, the four nodes on the right.
// Rows share the list's height (the total row a little less), so a tall window gives the
// tooltips room and a short one still shows everything.
void Share(engine::RectTransform& rect, float top, float bottom) {
    rect.anchorMin = {0, bottom};
    rect.anchorMax = {1, top};
    rect.SetOffsetMin({0, 3});
    rect.SetOffsetMax({0, -3});
}
constexpr float ROW_SHARE = 1.0f / 4.8f;

void BuildRow(GameObject& list, SecretsView& view, std::size_t i) {
    engine::UiImage& card = mainstyle::MakeCard(list, SECRET_ROWS[i].knot, {600, 100});
    const float top = 1 - ROW_SHARE * static_cast<float>(i);
    Share(card.rectTransform(), top, top - ROW_SHARE);
    GameObject& row = card.gameObject();
    const float nodes = 4 * NODE_W + 3 * NODE_GAP + 24;
    Label& caption = mainstyle::MakeLabel(row, "Caption", "", 21, {300, 30}, Look().amber);
    caption.rectTransform().anchorMin = {0, 1};
    caption.rectTransform().anchorMax = {1, 1};
    caption.rectTransform().pivot = {0, 1};
    caption.rectTransform().SetOffsetMin({22, -42});
    caption.rectTransform().SetOffsetMax({-(nodes + 12), -12});
    caption.wrap = false;
    Label& tooltip = mainstyle::MakeLabel(row, "Tooltip", "", 15, {300, 70}, Look().muted);
    tooltip.rectTransform().Stretch({22, nodes + 12, 42, 6});
    tooltip.lineSpacing = 1.05f;
    view.rowLabels[i] = &caption;
    view.rowTooltips[i] = &tooltip;
    GameObject& nodesArea = row.CreateChild("Nodes");
    nodesArea.AddComponent<engine::RectTransform>().Stretch({0, 22, 0, 0});
    SecretsView::Row* rows[] = {&view.planetDiscovery, &view.cullmanField, &view.doriaAggression, &view.galacticUnion};
    for (int n = 0; n < 4; ++n) rows[i]->push_back(&Node(nodesArea, n));
}

void BuildTotal(GameObject& list, SecretsView& view) {
    engine::UiImage& card = mainstyle::MakeCard(list, "Total", {600, 84});
    Share(card.rectTransform(), 1 - ROW_SHARE * 4, 0);
    GameObject& row = card.gameObject();
    view.total = &mainstyle::MakeLabel(row, "Caption", "", 22, {300, 30}, Look().teal);
    view.total->rectTransform().anchorMin = {0, 1};
    view.total->rectTransform().anchorMax = {1, 1};
    view.total->rectTransform().SetOffsetMin({22, -40});
    view.total->rectTransform().SetOffsetMax({-130, -10});
    view.tooltipTotal = &mainstyle::MakeLabel(row, "Tooltip", "", 15, {300, 44}, Look().muted);
    view.tooltipTotal->rectTransform().Stretch({22, 130, 38, 6});
    view.totalValue = &mainstyle::MakeLabel(row, "Value", "0", 40, {110, 60}, Look().teal);
    view.totalValue->rectTransform().Place({1, 0.5f}, {110, 60}, {-22, 0}, {1, 0.5f});
    view.totalValue->alignment = engine::TextAlign::Right;
    view.totalValue->verticalAlignment = engine::TextVAlign::Middle;
    view.totalValue->font = engine::fonts::FANCY;
}

}  // namespace

engine::Template SecretsViewTemplate() {
    return {"SecretsView", [](GameObject& root) {
                mainstyle::WindowParts parts = mainstyle::MakeWindow(root, "Secrets");
                auto& view = root.AddComponent<SecretsView>();
                mainstyle::BindClose(*parts.close, view);
                view.title = parts.title;
                view.subTitle = parts.subTitle;
                engine::RectTransform& list = ui::CreateRect(parts.body->gameObject(), "Rows");
                list.Stretch({16, 16, 8, 96});
                for (std::size_t i = 0; i < SECRET_ROWS.size(); ++i) BuildRow(list.gameObject(), view, i);
                BuildTotal(list.gameObject(), view);
                engine::Button& load = mainstyle::MakeButton(parts.body->gameObject(), "InvestigateButton", "", {320, 72}, 24);
                load.rectTransform().Place({0.5f, 0}, {320, 72}, {0, 16}, {0.5f, 0});
                view.loadBtn = &load;
                view.loadBtnLabel = load.gameObject().GetComponentInChildren<Label>();
                root.AddComponent<FocusNavigator>();
            }};
}

}  // namespace Kelvane
