/*
 * Shows a table of keys and controller buttons over the current scene. AddHelpOverlay builds the
 * canvas, the card and the empty headers once and leaves the panel hidden. Open picks a topic,
 * turns its row names into texts, has Fill rebuild the row objects and Arrange size them, and then
 * shows the panel; Fill reads rows_ and Arrange measures the labels Fill made, so that order
 * matters. While the overlay is open, LateUpdate repeats Arrange each frame. Text takes each
 * string from the first source that is ready, so the overlay also works before a story is loaded.
 */
#include "game/shell/HelpOverlay.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/gfx/AssetPaths.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutGroups.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/UiTexts.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/MainWindowStyle.h"
#include "game/shell/SceneNames.h"
#include "game/shell/StorySources.h"

namespace Kelvane {
namespace {

// Rows whose controller cell is a dash: the controller has no such button.
constexpr const char* NO_PAD[] = {"choose", "fullscreen", "map_pan", "viewer_page"};

// Topics such as "map", "gallery" or "sheet" are absent here because they come from a navigator's
// helpTopic instead. A scene not listed falls back to "window", for which RowNames gives its
// general rows.
std::string SceneTopic(std::string_view scene) {
    if (scene == SceneNames::LANGUAGE) return "language";
    if (scene == SceneNames::LOADER) return "loader";
    if (scene == SceneNames::MENU) return "menu";
    if (scene == SceneNames::INTRO) return "intro";
    if (scene == SceneNames::MAIN) return "story";
    if (scene == SceneNames::BOARDGAME) return "battle";
    return "window";
}

// A StorySources registered with the world's services wins over the one in the assets folder. A
// UiTexts that throws while loading is logged and becomes null, so a bad script costs the help its
// wording but does not keep it from opening.
std::unique_ptr<UiTexts> LoadEnglish(engine::World& world) {
    const StorySources* given = world.services().Find<StorySources>();
    const StorySources sources = given ? *given : StorySources::InAssets(engine::FindAssetsDir());
    try {
        return std::make_unique<UiTexts>(sources.en);
    } catch (const std::exception& e) {
        world.log().Warning(std::string("HelpOverlay: ") + e.what() + "; the help shows its texts' names");
        return nullptr;
    }
}

}  // namespace

// Defined here, where UiTexts is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
HelpOverlay::~HelpOverlay() = default;

std::string HelpOverlay::Topic(engine::World& world) {
    const FocusNavigator* top = nullptr;
    // Navigators on the scene's own layer are passed over, so they never hide the scene's topic.
    // With two active ones on the same layer, the first found stays, because the comparison is
    // strict.
    for (const FocusNavigator* navigator : world.FindComponents<FocusNavigator>())
        if (navigator->layer > FocusNavigator::SCENE_LAYER && navigator->active() && (!top || navigator->layer > top->layer))
            top = navigator;
    if (top) return top->helpTopic.empty() ? "window" : top->helpTopic;
    return SceneTopic(world.scenes().activeScene().name());
}

// "fullscreen" and "help" are added to every topic, so "loader" lists just those two and "story"
// lists 7 + 2 = 9. A new name needs its "ui_help_" and "ui_help_keys_" texts, and a "ui_help_pad_"
// text unless it is put in NO_PAD.
std::vector<std::string> HelpOverlay::RowNames(std::string_view topic) {
    std::vector<std::string> rows;
    if (topic == "story") rows = {"choose", "choices", "focus_tab", "press", "skip", "scroll", "panel"};
    else if (topic == "intro") rows = {"choose", "focus", "press", "skip"};
    else if (topic == "map") rows = {"focus_tab", "press", "map_pan", "map_zoom", "map_briefing", "back"};
    else if (topic == "gallery") rows = {"focus", "press", "gallery_pages", "back"};
    else if (topic == "viewer") rows = {"focus_tab", "press", "viewer_page", "back"};
    else if (topic == "battle") rows = {"battle_move", "battle_menu"};
    else if (topic == "scrolled") rows = {"focus", "press", "scroll", "back"};
    else if (topic == "sheet") rows = {"focus_tab", "press", "scroll", "back"};
    else if (topic == "language") rows = {"focus", "press"};
    else if (topic == "loader") rows = {};
    else rows = {"focus", "press", "back"};  // the menu and every window
    rows.push_back("fullscreen");
    rows.push_back("help");
    return rows;
}

// Tries the uiText hook, then a gamebook that has a story, then the English script, and at last
// returns the key itself. The script is loaded on first need and kept.
std::string HelpOverlay::Text(std::string_view key) {
    if (uiText) return uiText(key);
    if (GamebookManager* gamebook = GamebookManager::Instance.get(); gamebook && gamebook->HasStory())
        return gamebook->UiText(key);
    if (!english_ && !englishFailed_) {
        english_ = LoadEnglish(world());
        // Remembers the failure; otherwise each further text of the table would try the load again
        // and log the warning again.
        englishFailed_ = !english_;
    }
    return english_ ? english_->Text(key) : std::string(key);
}

void HelpOverlay::Open() {
    topic_ = Topic(world());
    rows_.clear();
    for (const std::string& name : RowNames(topic_)) {
        // A row in NO_PAD gets the dash without a lookup, so "ui_help_pad_choose" is never asked
        // for, while "focus" looks up "ui_help_focus", "ui_help_keys_focus" and
        // "ui_help_pad_focus".
        const bool noPad = std::find(std::begin(NO_PAD), std::end(NO_PAD), name) != std::end(NO_PAD);
        rows_.push_back({Text("ui_help_" + name), Text("ui_help_keys_" + name), noPad ? "—" : Text("ui_help_pad_" + name)});
    }
    Fill();
    open_ = true;
    Arrange();
    gameObject().SetAsLastSibling();  // over any canvas made since the scene loaded
    if (panel) panel->SetActive(true);
}

void HelpOverlay::Close() {
    // Stops LateUpdate from arranging. The row objects stay under the hidden panel until the next
    // Fill destroys them.
    open_ = false;
    rows_.clear();
    if (panel) panel->SetActive(false);
}

void HelpOverlay::Toggle() { open_ ? Close() : Open(); }

void HelpOverlay::OnDestroy() { english_.reset(); }

// Follows a canvas that changes size while the help is open, and makes up for an Arrange that
// returned early because the canvas had no width yet.
void HelpOverlay::LateUpdate() {
    if (open_) Arrange();
}

// Needs the Canvas on this same object, which is where AddHelpOverlay puts the component.
void HelpOverlay::Arrange() {
    const auto* canvas = GetComponent<engine::Canvas>();
    if (!card || !canvas || canvas->size().x <= 0) return;
    // As wide as a comfortable reading line and as tall as its rows, within the screen; a
    // row grows to the lines of its longest cell.
    constexpr float MAX_WIDTH = 860, MARGIN = 24, CHROME = 126 + 32, ROW = 60, INSETS = 56, CELL_PAD = 16;
    const engine::Vector2 screen = canvas->size();
    // A canvas 720 wide gives 720 - 48 = 672; one 1280 wide is held to 860.
    const float width = std::min(MAX_WIDTH, screen.x - 2 * MARGIN);
    const float rows = static_cast<float>(std::max<std::size_t>(rows_.size(), 1));
    // Shares the free height among the rows, between 44 and 60 each. Nine rows on a height of 640
    // get (640 - 48 - 158) / 9, about 48; on 1280 the share is about 119 and is cut to 60.
    // Counting at least one row avoids a division by zero.
    const float least = std::clamp((screen.y - 2 * MARGIN - CHROME) / rows, 44.0f, ROW);
    float total = 0;
    if (rowsContainer) {
        // Just after a reopening the container can hold both sets: with 9 old rows and 4 new ones,
        // the first 9 of the 13 are dropped from the measuring.
        std::vector<engine::GameObject*> lines = rowsContainer->Children();
        // The rows of this opening are the last ones (those of the one before go at the end of the frame).
        if (lines.size() > rows_.size()) lines.erase(lines.begin(), lines.end() - static_cast<long>(rows_.size()));
        for (engine::GameObject* line : lines) {
            float height = least;
            for (engine::Label* label : line->GetComponentsInChildren<engine::Label>()) {
                const engine::RectTransform& r = label->rectTransform();
                // The label's real text width: its share of the card less the container's side
                // insets (28 + 28), less the cell's own 8 + 8. At a card width of 672 the first
                // column gets 0.42 * 616 - 16, about 243. Keep these constants in step with Fill
                // and AddHelpOverlay.
                const float cell = (r.anchorMax.x - r.anchorMin.x) * (width - INSETS) - CELL_PAD;
                height = std::max(height, label->PreferredHeight(cell) + 8);
            }
            // The 2 left out is the layout group's spacing, so total, which adds the full height,
            // already counts the gaps.
            if (auto* element = line->GetComponent<engine::LayoutElement>()) element->preferredHeight = height - 2;
            total += height;
        }
    }
    card->Place({0.5f, 0.5f}, {width, std::min(screen.y - 2 * MARGIN, CHROME + total)});
}

void HelpOverlay::Fill() {
    if (title) title->SetText(Text("ui_help_title"));
    if (keyboardHeader) keyboardHeader->SetText(Text("ui_help_keyboard"));
    if (controllerHeader) controllerHeader->SetText(Text("ui_help_controller"));
    if (!rowsContainer) return;
    // Destruction takes effect at the end of the frame, so the old rows are still children while
    // the new ones are added below.
    for (engine::GameObject* child : rowsContainer->Children()) world().Destroy(*child);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        engine::RectTransform& line = engine::ui::CreateRect(*rowsContainer, "Row" + std::to_string(i));
        // A starting value only; Arrange replaces it with the measured height.
        line.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = 58;
        if (i % 2 == 0) {
            engine::UiImage& band = engine::ui::CreateImage(line.gameObject(), "Band", engine::UiColor::Rgb(255, 255, 255, 14));
            band.rectTransform().Stretch();
            band.raycastTarget = false;
        }
        // Points into rows_, which must not change during the loop. The key and controller columns
        // use the colours of their headers.
        const std::pair<const std::string*, engine::UiColor> cells[] = {
            {&row.action, Look().text}, {&row.keys, Look().teal}, {&row.pad, Look().amber}};
        // Column borders as fractions of the row: action to 0.42, keys to 0.74, controller to 1.
        // The header labels repeat the last three values, so change both together.
        const float edges[] = {0, 0.42f, 0.74f, 1};
        for (int c = 0; c < 3; ++c) {
            engine::Label& label = engine::ui::CreateLabel(line.gameObject(), "Cell" + std::to_string(c), *cells[c].first, 21);
            label.color = cells[c].second;
            label.verticalAlignment = engine::TextVAlign::Middle;
            engine::RectTransform& r = label.rectTransform();
            r.Stretch({8, 8, 2, 2});
            r.anchorMin = {edges[c], 0};
            r.anchorMax = {edges[c + 1], 1};
        }
    }
}

HelpOverlay& AddHelpOverlay(engine::Scene& scene) {
    namespace ui = engine::ui;
    engine::Canvas& canvas = ui::CreateCanvas(scene, "HelpCanvas", {720, 1280}, 0.5f);
    // The component sits on the canvas object, not on the panel it hides, so switching the panel
    // off leaves the overlay itself active.
    auto& overlay = canvas.gameObject().AddComponent<HelpOverlay>();
    engine::RectTransform& panel = ui::CreateRect(canvas.gameObject(), "Help");
    panel.Stretch();
    ui::CreateImage(panel.gameObject(), "Dim", engine::UiColor::Rgb(0, 0, 5, 200)).rectTransform().Stretch();
    engine::UiImage& card = ui::CreateImage(panel.gameObject(), "Card", engine::UiColor::White());
    card.sprite = Look().panelSprite;
    card.type = engine::ImageType::Sliced;
    card.border = {32, 32, 32, 32};
    card.rectTransform().Stretch({24, 24, 24, 24});
    engine::Label& title = ui::CreateLabel(card.gameObject(), "Title", "", 34);
    title.font = engine::fonts::FANCY;
    title.color = Look().teal;
    title.alignment = engine::TextAlign::Center;
    title.rectTransform().TopRow(56, -22);
    engine::RectTransform& header = ui::CreateRect(card.gameObject(), "Header");
    header.TopRow(36, -82);
    // Pairs each header's field in the overlay with its colour; the loop stores the new label
    // through the pointer, and Fill sets its text at each opening.
    const std::pair<engine::Label**, engine::UiColor> heads[] = {{&overlay.keyboardHeader, Look().teal},
                                                                 {&overlay.controllerHeader, Look().amber}};
    const float edges[] = {0.42f, 0.74f, 1};
    for (int c = 0; c < 2; ++c) {
        engine::Label& label = ui::CreateLabel(header.gameObject(), c == 0 ? "Keyboard" : "Controller", "", 20);
        label.color = heads[c].second;
        label.upperCase = true;
        label.rectTransform().Stretch({8, 8, 0, 0});
        label.rectTransform().anchorMin = {edges[c], 0};
        label.rectTransform().anchorMax = {edges[c + 1], 1};
        *heads[c].first = &label;
    }
    engine::RectTransform& rows = ui::CreateRect(card.gameObject(), "Rows");
    rows.Stretch({28, 28, 126, 28});
    auto& group = rows.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    group.spacing = 2;
    overlay.panel = &panel.gameObject();
    overlay.card = &card.rectTransform();
    overlay.title = &title;
    overlay.rowsContainer = &rows.gameObject();
    // Matches open_, which starts false.
    panel.gameObject().SetActive(false);
    return overlay;
}

}  // namespace Kelvane
