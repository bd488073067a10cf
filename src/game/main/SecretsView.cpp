/*
 * Shows how far each of four secrets has been investigated and lets the player pursue one while
 * the story offers it. The template builds the cards and fills the view's pointers; Show then
 * clears the selection, reads each secret's level and unlocks the nodes that may be picked.
 * Picking a node enables the investigate button, and pressing it sends the story to the knot of
 * that node's row. Captions, node rows and knots are matched by their index in SECRET_ROWS, so
 * reordering that table means changing each list here that follows it.
 */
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

// A level's index is its value throughout: "high" is 2, which POINTS turns into 6. The two arrays
// have to keep the same length and order.
constexpr std::array<std::string_view, 4> LEVELS = {"low", "medium", "high", "extreme"};
constexpr std::array<int, 4> POINTS = {1, 3, 6, 10};

engine::Label* NodeLabel(engine::Toggle& node) { return node.gameObject().GetComponentInChildren<engine::Label>(); }

}  // namespace

int SecretsView::LevelToValue(std::string_view level) {
    for (std::size_t i = 0; i < LEVELS.size(); ++i)
        if (LEVELS[i] == level) return static_cast<int>(i);
    // An unknown or empty level lands one below "low", so in UpdateSecretsNodes v + 1 is 0 and the
    // first node is the one to open.
    return -1;
}

// Everything outside 1 to 3 becomes "low", -1 included, so an unknown level does not survive the
// trip through LevelToValue and back.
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
        // Off at each opening because the selection is cleared below; picking a node turns it on.
        // Outside an offer the button is hidden altogether and the window is only for reading.
        loadBtn->interactable = false;
        loadBtn->gameObject().SetActive(functional);
    }
    if (totalValue && gm) totalValue->text = std::to_string(gm->Knowledge());
    allToggles.clear();
    for (const Row* row : {&planetDiscovery, &cullmanField, &doriaAggression, &galacticUnion})
        allToggles.insert(allToggles.end(), row->begin(), row->end());
    SetupToggleListeners(allToggles);
    // Must follow the order of SECRET_ROWS: the index pairs a variable with its nodes, and a swap
    // would show one secret's level on another's card.
    const Row* rows[] = {&planetDiscovery, &cullmanField, &doriaAggression, &galacticUnion};
    for (std::size_t i = 0; i < SECRET_ROWS.size(); ++i) UpdateSecretsNodes(SECRET_ROWS[i].variable, *rows[i]);
}

void SecretsView::SetupToggleListeners(const Row& toggles) {
    toggleSubs_.clear();
    for (engine::Toggle* toggle : toggles) {
        if (!toggle) continue;
        toggle->SetIsOn(false, false);
        toggleSubs_.push_back(toggle->onValueChanged.Subscribe([this, toggle](bool on) {
            // The order matters: switching the others off can run their handlers with false, which
            // disables the button, and the assignment after it enables it again for the node just
            // chosen. A handler called with false switches nothing off, so the calls do not
            // circle.
            if (on) DeactivateOtherActiveToggles(*toggle);
            if (loadBtn) loadBtn->interactable = on;
        }));
    }
}

void SecretsView::UpdateSecretsNodes(std::string_view variable, const Row& row) {
    const MainController* controller = MainController::Instance.get();
    const bool functional = controller && controller->isSecretsFunctional;
    // A level of "medium" gives v = 1: nodes 0 and 1 show 1 and 3 points, node 2 shows 0 and can
    // be picked during an offer, and node 3 shows 0 and is locked. An unknown level gives -1 and
    // opens only node 0; "extreme" leaves nothing new to open.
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
                // This text is also a flag: OnInvestigateBtnClick takes anything but "0" to mean
                // investigated, so the two have to change together.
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
    // Investigated nodes stay selectable during an offer, so they are caught here. Returning at
    // this point leaves the offer unspent and the player can pick another node.
    if (label && label->text != "0") {
        if (ModalController* modal = ModalController::Instance.get()) modal->Choice(gm->UiText("ui_already_investigated"));
        return;
    }
    // The node only decides the row; its level plays no part in the knot. The rows share no nodes,
    // so the order of the search has no effect, and the fallback stands if no row holds the node.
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
    // Cleared before the story page takes over, so the next Show hides the button and locks the
    // nodes.
    controller->isSecretsFunctional = false;
    if (StoryView* page = controller->StoryView()) page->RefreshView();
    controller->ShowUIWindow<StoryView>();
}

// --- Template -----------------------------------------------------------------------------

namespace {

using engine::GameObject;
using engine::Label;
namespace ui = engine::ui;

// NODES_W comes to 4 * 76 + 3 * 10 = 334. BuildRow's loop and the width split in Arrange count on
// four nodes too.
constexpr float NODE_W = 76, NODE_H = 60, NODE_GAP = 10, NODES_W = 4 * NODE_W + 3 * NODE_GAP;
constexpr float CARD_PAD_X = 22, CARD_PAD_Y = 14, TEXT_GAP = 4, SIDE_GAP = 16;
// Below this width the caption and tooltip would wrap word by word beside the nodes, so
// the nodes go under them instead.
constexpr float MIN_TEXT_BESIDE = 250;

// A card of the list: the caption and the tooltip wrap in a column on the left and the
// side part (the four level nodes, or the total) stands on the right, or below the text
// where the card is too narrow for both. The nodes narrow before the text would. The card
// asks its list for the height it needs.
class SecretCardLayout : public engine::Component {
public:
    Label* caption = nullptr;
    Label* tooltip = nullptr;
    engine::RectTransform* side = nullptr;
    std::vector<engine::RectTransform*> nodes;
    engine::Vector2 sideSize{NODES_W, NODE_H};

    // Takes the card's width as given and works out the height to ask for. The card's present
    // height plays no part in that request, so a card stretched by its list keeps asking for the
    // same. Nothing happens until the caption, tooltip and side are linked.
    void Arrange() {
        auto* card = GetComponent<engine::RectTransform>();
        auto* element = GetComponent<engine::LayoutElement>();
        if (!card || !element || !caption || !tooltip || !side) return;
        const float inner = std::max(1.0f, card->size().x - 2 * CARD_PAD_X);
        // With the default side of 334 the card needs 334 + 16 + 250 = 600 inside its padding, 644
        // in all. At 700 the text gets 306 beside the nodes; at 600 the nodes go below and the
        // text takes all 556.
        const bool beside = inner - sideSize.x - SIDE_GAP >= MIN_TEXT_BESIDE;
        const float textWidth = beside ? inner - sideSize.x - SIDE_GAP : inner;
        const float captionHeight = caption->PreferredHeight(textWidth);
        const float tooltipHeight = tooltip->text.empty() ? 0 : tooltip->PreferredHeight(textWidth);
        const float textHeight = captionHeight + TEXT_GAP + tooltipHeight;
        const float sideWidth = std::min(sideSize.x, inner);
        // For text 90 high and a side 60 high this asks for 28 + 90 = 118 beside, or 28 + 90 + 8 +
        // 60 = 186 below.
        const float height = beside ? 2 * CARD_PAD_Y + std::max(textHeight, sideSize.y)
                                    : 2 * CARD_PAD_Y + textHeight + SIDE_GAP / 2 + sideSize.y;
        element->preferredHeight = height;
        // A card given more than it asked for (a tall window) centres what it holds.
        const float spare = std::max(0.0f, card->size().y - height) / 2;
        // Text shorter than the side is centred against it: 40 high next to nodes 60 high moves
        // down by 10. A side standing beside the text is anchored to the card's middle and needs
        // no share of the spare height.
        const float textTop = spare + CARD_PAD_Y + (beside ? std::max(0.0f, (sideSize.y - textHeight) / 2) : 0);
        PlaceText(*caption, textTop, captionHeight, textWidth);
        PlaceText(*tooltip, textTop + captionHeight + TEXT_GAP, tooltipHeight, textWidth);
        if (beside) side->Place({1, 0.5f}, {sideWidth, sideSize.y}, {-CARD_PAD_X, 0}, {1, 0.5f});
        else side->Place({0, 1}, {sideWidth, sideSize.y}, {CARD_PAD_X, -(textTop + textHeight + SIDE_GAP / 2)}, {0, 1});
        // When the side is down to 256, each node gets (256 - 30) / 4 = 56.5 while the gaps stay
        // at 10.
        const float nodeWidth = std::min(NODE_W, (sideWidth - 3 * NODE_GAP) / 4);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Place({0, 0.5f}, {nodeWidth, NODE_H}, {static_cast<float>(i) * (nodeWidth + NODE_GAP), 0}, {0, 0.5f});
    }

protected:
    // Runs every frame, so new caption texts or a resized window are picked up without a call from
    // elsewhere.
    void Update() override { Arrange(); }

private:
    static void PlaceText(Label& label, float top, float height, float width) {
        engine::RectTransform& rect = label.rectTransform();
        rect.anchorMin = rect.anchorMax = {0, 1};
        rect.pivot = {0, 1};
        rect.sizeDelta = {width, height};
        rect.anchoredPosition = {CARD_PAD_X, -top};
    }
};

engine::Toggle& Node(GameObject& parent, int index) {
    engine::UiImage& frame = ui::CreateImage(parent, "Node" + std::to_string(index), engine::UiColor::White());
    frame.sprite = Look().buttonSprite;
    frame.type = engine::ImageType::Sliced;
    frame.border = {16, 16, 16, 16};
    frame.rectTransform().Place({0, 0.5f}, {NODE_W, NODE_H}, {index * (NODE_W + NODE_GAP), 0}, {0, 0.5f});
    engine::UiImage& on = ui::CreateImage(frame.gameObject(), "Selected", engine::UiColor::White());
    on.sprite = Look().focusSprite;
    on.type = engine::ImageType::Sliced;
    on.border = {16, 16, 16, 16};
    // Only the border is drawn, so the points stay visible inside it. It also takes no raycasts,
    // which lets a press reach the frame that carries the toggle.
    on.fillCenter = false;
    on.rectTransform().Stretch();
    on.raycastTarget = false;
    Label& points = mainstyle::MakeLabel(frame.gameObject(), "Points", "0", 26, {NODE_W, NODE_H});
    points.rectTransform().Stretch();
    points.alignment = engine::TextAlign::Center;
    points.verticalAlignment = engine::TextVAlign::Middle;
    points.font = engine::fonts::FANCY;
    points.wrap = false;
    auto& toggle = frame.gameObject().AddComponent<engine::Toggle>();
    toggle.targetGraphic = &frame;
    StyleLocked(toggle, Look());
    toggle.graphic = &on;
    on.SetEnabled(false);
    return toggle;
}

// A card of the list with its caption, tooltip and an empty side part for the caller.
SecretCardLayout& Card(GameObject& list, const std::string& name, engine::UiColor captionColor, float captionSize) {
    engine::UiImage& card = mainstyle::MakeCard(list, name, {600, 100});
    GameObject& row = card.gameObject();
    auto& element = row.AddComponent<engine::LayoutElement>();
    // A starting value that Arrange replaces with the measured height. The flexible height lets
    // the card take a share of the list's spare room, and Arrange centres the contents in it.
    element.preferredHeight = 100;
    element.flexibleHeight = 1;
    auto& layout = row.AddComponent<SecretCardLayout>();
    layout.caption = &mainstyle::MakeLabel(row, "Caption", "", captionSize, {300, 30}, captionColor);
    layout.caption->lineSpacing = 1.0f;
    layout.tooltip = &mainstyle::MakeLabel(row, "Tooltip", "", 15, {300, 70}, Look().muted);
    layout.tooltip->lineSpacing = 1.05f;
    layout.side = &ui::CreateRect(row, "Side");
    return layout;
}

void BuildRow(GameObject& list, SecretsView& view, std::size_t i) {
    SecretCardLayout& card = Card(list, SECRET_ROWS[i].knot, Look().amber, 21);
    view.rowLabels[i] = card.caption;
    view.rowTooltips[i] = card.tooltip;
    card.side->gameObject().SetName("Nodes");
    // The same order as SECRET_ROWS and the array in Show; a mismatch would put a secret's nodes
    // under another's caption.
    SecretsView::Row* rows[] = {&view.planetDiscovery, &view.cullmanField, &view.doriaAggression, &view.galacticUnion};
    for (int n = 0; n < 4; ++n) {
        engine::Toggle& node = Node(card.side->gameObject(), n);
        rows[i]->push_back(&node);
        card.nodes.push_back(&node.rectTransform());
    }
}

void BuildTotal(GameObject& list, SecretsView& view) {
    SecretCardLayout& card = Card(list, "Total", Look().teal, 22);
    view.total = card.caption;
    view.tooltipTotal = card.tooltip;
    // Narrower than the default, so the total stays beside its text down to a card width of 44 +
    // 110 + 16 + 250 = 420. No nodes are added, so Arrange places just the side.
    card.sideSize = {110, 60};
    view.totalValue = &mainstyle::MakeLabel(card.side->gameObject(), "Value", "0", 40, {110, 60}, Look().teal);
    view.totalValue->rectTransform().Stretch();
    view.totalValue->alignment = engine::TextAlign::Right;
    view.totalValue->verticalAlignment = engine::TextVAlign::Middle;
    view.totalValue->font = engine::fonts::FANCY;
    view.totalValue->wrap = false;
}

}  // namespace

// The builder adds the view first and fills its pointers afterwards. SecretsView::Awake subscribes
// to loadBtn only if it is set, so the builder has to finish before Awake runs or the button would
// do nothing.
engine::Template SecretsViewTemplate() {
    return {"SecretsView", [](GameObject& root) {
                mainstyle::WindowParts parts = mainstyle::MakeWindow(root, "Secrets");
                auto& view = root.AddComponent<SecretsView>();
                mainstyle::BindClose(*parts.close, view);
                view.title = parts.title;
                view.subTitle = parts.subTitle;
                GameObject& body = parts.body->gameObject();
                engine::ScrollRect& scroll = mainstyle::MakeScrollBody(body, "Rows", {16, 16, 8, 0}, 6, true);
                GameObject& list = scroll.content->gameObject();
                for (std::size_t i = 0; i < SECRET_ROWS.size(); ++i) BuildRow(list, view, i);
                BuildTotal(list, view);
                engine::RectTransform& buttons = ui::CreateRect(body, "Buttons");
                buttons.Stretch();
                engine::Button& load = mainstyle::MakeButton(buttons.gameObject(), "InvestigateButton", "", {320, 72}, 24);
                view.loadBtn = &load;
                view.loadBtnLabel = load.gameObject().GetComponentInChildren<Label>();
                auto& footer = buttons.gameObject().AddComponent<mainstyle::ButtonFooter>();
                footer.buttons = {&load};
                footer.buttonSize = {320, 72};
                footer.above = scroll.GetComponent<engine::RectTransform>();
                root.AddComponent<FocusNavigator>().helpTopic = "scrolled";
                root.AddComponent<mainstyle::WindowScroll>().scroll = &scroll;
            }};
}

}  // namespace Kelvane
