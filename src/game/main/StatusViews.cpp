/*
 * Fills and lays out the status displays of the main scene. The template builders at the end
 * create the widgets and store pointers to them in the view components, which later write texts,
 * ticks and bar lengths through those pointers. The player card and the clock draw once in Start
 * and then again when the GamebookManager raises a change event, while the objectives tracker
 * reads its values anew in each Update. HubLayout also runs in each Update, so a resized area is
 * picked up without any event.
 */
#include "game/main/StatusViews.h"

#include <algorithm>

#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"
#include "game/gamebook/MissionTags.h"
#include "game/gamebook/StoryContract.h"
#include "game/shell/MainWindowStyle.h"
#include "game/storage/LocalStorage.h"
#include "game/shell/ClickSound.h"

namespace Kelvane {

using engine::GameObject;
namespace ui = engine::ui;

float EnergyFraction(int energy, int maxEnergy) {
    if (maxEnergy <= 0) return 0;
    // The division is done in double because an integer one would give 0 for anything below the
    // maximum. Energy 30 of 120 gives 0.25, 150 of 100 is clamped to 1, and a negative energy to
    // 0.
    return std::clamp(static_cast<float>(static_cast<double>(energy) / maxEnergy), 0.0f, 1.0f);
}

// --- Player card ----------------------------------------------------------------------------

void PlayerInfoView::Awake() { gm = GamebookManager::Instance.get(); }

// The manager is looked up again in case it did not exist yet when Awake ran. The handlers capture
// this, so their subscriptions are kept in members and dropped in OnDisable.
void PlayerInfoView::OnEnable() {
    if (!gm) gm = GamebookManager::Instance.get();
    if (!gm) return;
    energySub_ = gm->OnEnergyChange.Subscribe([this] { UpdateEnergy(); });
    rankSub_ = gm->OnRankChange.Subscribe([this] { UpdateRank(); });
}

void PlayerInfoView::OnDisable() {
    energySub_.Unsubscribe();
    rankSub_.Unsubscribe();
}

// The events only report changes, so the first values have to be drawn here.
void PlayerInfoView::Start() {
    UpdateEnergy();
    UpdateRank();
    if (gm && name) name->text = gm->UiText("ui_protagonist");
}

void PlayerInfoView::UpdateEnergy() {
    if (!gm) return;
    // The number is appended directly to the caption, so any space between them must be part of
    // the translated text.
    if (energyText) energyText->text = gm->UiText("ui_current_energy") + std::to_string(gm->Energy());
    if (energyFill) energyFill->fillAmount = EnergyFraction(gm->Energy(), gm->MaxEnergy());
}

void PlayerInfoView::UpdateRank() {
    if (!gm || !rank) return;
    // The rank's string form is the key for its label, and the upper-casing is applied to the
    // label, not to the key.
    rank->text = ToUpperUtf8(gm->GetRankLabel(gm->Rank().ToString()));
}

// --- Days clock -----------------------------------------------------------------------------

void ClockView::OnEnable() {
    if (GamebookManager* gm = GamebookManager::Instance.get())
        daysSub_ = gm->OnDaysChange.Subscribe([this] { UpdateRemainingDays(); });
}

void ClockView::OnDisable() { daysSub_.Unsubscribe(); }

void ClockView::Start() { UpdateRemainingDays(); }

// Without a story there is nothing to evaluate display_days on, so the labels are left as they
// are. The manager is fetched on each call instead of being kept in a member.
void ClockView::UpdateRemainingDays() {
    GamebookManager* gm = GamebookManager::Instance.get();
    if (!gm || !gm->HasStory()) return;
    std::string word;
    try {
        const ink::Value args[] = {ink::Value(gm->Days())};
        // The word after the number comes from a function in the story. If that fails, the error
        // is logged and the word stays empty, so 5 days would read "5 ..." and the display goes on
        // working.
        word = gm->Database().EvaluateFunction("display_days", args).ToString();
    } catch (const ink::StoryError& e) {
        world().log().Warning(std::string("display_days(") + std::to_string(gm->Days()) + ") failed: " + e.what());
    }
    if (days) days->text = std::to_string(gm->Days()) + " " + ToUpperUtf8(word) + "...";
    if (subTitle) subTitle->text = ToUpperUtf8(gm->UiText("ui_main_mission_countdown"));
}

// --- Objectives tracker ---------------------------------------------------------------------

void ObjectivesTrackerView::Start() {
    gm = GamebookManager::Instance.get();
    const LocalStorage* prefs = world().services().Find<LocalStorage>();
    // With no preferences service the goals start unfolded.
    const bool folded = prefs && prefs->objectivesToggle();
    if (minimizeBtn) {
        // The stored state is set before the handler is subscribed, so restoring it cannot reach
        // OnToggleBtnClick and play the click sound. ToggleContainer is then called directly to
        // apply the state.
        minimizeBtn->SetIsOn(folded, false);
        toggleSub_ = minimizeBtn->onValueChanged.Subscribe([this](bool value) { OnToggleBtnClick(value); });
    }
    ToggleContainer(folded);
    if (gm && title) title->text = gm->UiText("ui_main_mission");
    Init();
}

// Folding makes the goals transparent and lets pointer input through, but leaves their objects
// active, so Init goes on updating them while hidden. The choice is stored on every call,
// including the first one from Start, which writes back the value just read.
void ObjectivesTrackerView::ToggleContainer(bool value) {
    if (container) {
        container->alpha = value ? 0.0f : 1.0f;
        container->blocksRaycasts = !value;
    }
    if (minimizeIcon) minimizeIcon->sprite = value ? "art/ui/arrow_down.png" : "art/ui/arrow_up.png";
    if (LocalStorage* prefs = world().services().Find<LocalStorage>()) prefs->SetObjectivesToggle(value);
}

void ObjectivesTrackerView::OnToggleBtnClick(bool value) {
    PlayClickSound(world());
    ToggleContainer(value);
}

namespace {

// Sets a goal's tick and text together. A missing toggle is skipped, and the label is looked up
// among the toggle's children on each call.
void Tick(engine::Toggle* toggle, bool on, const std::string& text) {
    if (!toggle) return;
    toggle->SetIsOn(on, false);
    if (auto* label = toggle->gameObject().GetComponentInChildren<engine::Label>()) label->text = text;
}

}  // namespace

// Update calls this every frame, so it returns quietly until a story exists and fills the goals on
// the first frame after that.
void ObjectivesTrackerView::Init() {
    if (!gm || !gm->HasStory()) return;
    const int secrets = gm->SecretsSuccessCounter();
    std::string count = "[";
    count += std::to_string(secrets);
    count += '/';
    count += std::to_string(SECRETS_GOAL);
    count += "] ";
    // Two secrets show "[2/3] " unticked, and three show "[3/3] " ticked. The counter is not
    // capped, so a fourth would show "[4/3] ".
    Tick(secretsToggle, secrets > SECRETS_GOAL - 1, count + gm->UiText("ui_secrets_fully_unveiled"));
    // The rank is a story list, so the goal is tested as membership of one item and not as a
    // numeric threshold like the others.
    Tick(rankToggle, gm->Rank().Contains(StoryContract::RANK_GOAL_ITEM), gm->UiText("ui_reach_rank_general"));
    Tick(knowledgeToggle, gm->Knowledge() >= KNOWLEDGE_GOAL, gm->UiText("ui_reach_knowledge"));
    Tick(prestigeToggle, gm->Prestige() > PRESTIGE_GOAL, gm->UiText("ui_reach_prestige"));
}

// --- Arrangement ----------------------------------------------------------------------------

void HubLayout::Arrange() {
    // This component sits on the status row itself, so own is the row and the area to fill is its
    // parent. Without either rect nothing is moved.
    auto* own = GetComponent<engine::RectTransform>();
    GameObject* parent = gameObject().parent();
    auto* area = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!own || !area) return;
    const engine::Vector2 size = area->size();
    // A square area counts as tall, because the comparison is strict.
    wide_ = size.x > size.y;
    // The panel's own height is remembered once because ArrangePanel overwrites sizeDelta.y with
    // the scaled height. Reading it again each frame would shrink it repeatedly: at scale 0.8 a
    // height of 200 would become 160, then 128.
    if (panel && panelHeight_ < 0) panelHeight_ = panel->sizeDelta.y;
    const float panelHeight = panel ? panelHeight_ : 0;
    // The three parts at their own size need this much height; a shorter area (a large
    // interface size) draws all of them smaller together, so none covers another.
    const float needed = wide_ ? STATUS_HEIGHT + 8 + std::max(panelHeight + 20, OBJECTIVES_HEIGHT + 16)
                               : STATUS_HEIGHT + 8 + OBJECTIVES_HEIGHT + 8 + panelHeight + 24;
    // With a panel 200 high, a tall window needs 150 + 8 + 330 + 8 + 200 + 24 = 720, so an area
    // 576 high gives a scale of 0.8. The scale never exceeds 1, and a height of zero gives 1,
    // which keeps the divisions by s below valid.
    scale_ = size.y > 0 ? std::min(1.0f, size.y / needed) : 1.0f;
    const float s = scale_;
    // A scaled part is laid out 1/s as wide, so it still spans its share of the width.
    const float widen = 1 / s - 1;
    own->TopRow(STATUS_HEIGHT);
    // At scale 0.8 in an area 1000 wide, widen is 0.25, so the row is laid out 1250 wide and drawn
    // 1000 wide.
    own->sizeDelta.x = size.x * widen;
    own->localScale = {s, s};
    // This offset is in the area's units, where a part's own scale does not apply, so it has to be
    // multiplied by s here.
    const float below = (STATUS_HEIGHT + 8) * s;
    if (objectives) {
        objectives->localScale = {s, s};
        if (wide_) {
            objectives->anchorMin = {0, 0};
            objectives->anchorMax = {WIDE_SPLIT, 1};
            objectives->pivot = {0, 1};
            objectives->anchoredPosition = {16, -below};
            // sizeDelta is the difference from the anchored size: the wanted drawn size is divided
            // by s, then the anchored size is taken off. For 1000 wide at scale 0.8 the wanted
            // width is 420 - 16 = 404, laid out as 505, which gives a delta of 85.
            objectives->sizeDelta = {(WIDE_SPLIT * size.x - 16) / s - WIDE_SPLIT * size.x,
                                     (size.y - below - 16) / s - size.y};
        } else {
            objectives->anchorMin = {0, 1};
            objectives->anchorMax = {1, 1};
            objectives->pivot = {0.5f, 1};
            objectives->anchoredPosition = {0, -below};
            // The side margins come to 16 each in the part's own units, so they shrink with the
            // scale. The height needs no division because localScale already reduces it.
            objectives->sizeDelta = {(size.x - 32 * s) / s - size.x, OBJECTIVES_HEIGHT};
        }
    }
    if (panel) ArrangePanel(size, s);
}

// Pins the panel to the bottom edge, right of the split in a wide window and across the full width
// in a tall one. Its height is multiplied by s because the panel itself is not scaled.
void HubLayout::ArrangePanel(engine::Vector2 size, float s) {
    panel->anchorMin = {wide_ ? WIDE_SPLIT : 0.0f, 0};
    panel->anchorMax = {1, 0};
    panel->pivot = {0.5f, 0};
    panel->anchoredPosition = {0, (wide_ ? 20.0f : 24.0f) * s};
    panel->sizeDelta.y = panelHeight_ * s;
    // The panel's own scale belongs to its window animation: its grid takes the scale.
    GameObject* grid = panel->gameObject().FindChild("Buttons");
    // The grid is found by its object name, so renaming "Buttons" would leave it unscaled inside a
    // shrunken panel.
    auto* rect = grid ? grid->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    const float width = (wide_ ? 1 - WIDE_SPLIT : 1.0f) * size.x;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    // Both anchors are at the centre, so sizeDelta is the grid's full size. For a tall window 1000
    // wide at scale 0.8 it is laid out 1226 wide and drawn 980.8, leaving 9.6 on each side, which
    // is PANEL_GAP times the scale.
    rect->sizeDelta = {(width - 2 * PANEL_GAP * s) / s, panelHeight_ - 24};
    rect->localScale = {s, s};
}

// --- Templates ------------------------------------------------------------------------------

namespace {

void BuildPlayerCard(GameObject& row) {
    engine::UiImage& card = mainstyle::MakeCard(row, "PlayerInfo", {420, 134});
    engine::RectTransform& rect = card.rectTransform();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {0.62f, 1};
    rect.pivot = {0, 0.5f};
    rect.anchoredPosition = {16, -4};
    // The card is 24 narrower than its share and starts 16 in, leaving 8 before the split at 0.62.
    // The clock mirrors this, so the two cards stand 16 apart, and both must change together.
    rect.sizeDelta = {-24, -24};
    GameObject& o = card.gameObject();
    auto& view = o.AddComponent<PlayerInfoView>();
    view.name = &mainstyle::MakeLabel(o, "Name", "", 26, {380, 34});
    view.name->rectTransform().Stretch({24, 16, 14, 70});
    view.name->fontStyle = engine::FontStyle::Bold;
    view.name->wrap = false;
    view.rank = &mainstyle::MakeLabel(o, "Rank", "", 18, {380, 26}, Look().amber);
    view.rank->rectTransform().Stretch({24, 16, 48, 48});
    view.rank->wrap = false;
    engine::UiImage& track = ui::CreateImage(o, "EnergyTrack", engine::UiColor::White());
    track.sprite = "art/ui/progress_track.png";
    track.type = engine::ImageType::Sliced;
    track.border = {12, 12, 12, 12};
    track.rectTransform().Stretch({24, 150, 84, 22});
    track.raycastTarget = false;
    engine::UiImage& fill = ui::CreateImage(track.gameObject(), "EnergyFill", engine::UiColor::White());
    fill.sprite = "art/ui/progress_fill.png";
    // The fill covers the whole track, and the Filled type is what lets fillAmount cut it
    // horizontally to the energy fraction.
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.rectTransform().Stretch();
    fill.raycastTarget = false;
    view.energyFill = &fill;
    view.energyText = &mainstyle::MakeLabel(o, "EnergyText", "", 18, {130, 28}, Look().text);
    view.energyText->rectTransform().Place({1, 0}, {128, 30}, {-16, 18}, {1, 0});
    view.energyText->alignment = engine::TextAlign::Right;
    view.energyText->wrap = false;
}

void BuildClock(GameObject& row) {
    engine::UiImage& card = mainstyle::MakeCard(row, "Clock", {260, 134});
    engine::RectTransform& rect = card.rectTransform();
    rect.anchorMin = {0.62f, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {1, 0.5f};
    rect.anchoredPosition = {-16, -4};
    rect.sizeDelta = {-24, -24};
    GameObject& o = card.gameObject();
    auto& view = o.AddComponent<ClockView>();
    view.days = &mainstyle::MakeLabel(o, "Days", "", 28, {240, 40}, Look().teal);
    view.days->rectTransform().Stretch({16, 16, 18, 58});
    view.days->alignment = engine::TextAlign::Center;
    view.days->font = engine::fonts::FANCY;
    view.days->wrap = false;
    view.subTitle = &mainstyle::MakeLabel(o, "SubTitle", "", 15, {240, 40}, Look().muted);
    view.subTitle->rectTransform().Stretch({12, 12, 62, 12});
    view.subTitle->alignment = engine::TextAlign::Center;
    view.subTitle->lineSpacing = 0.95f;
}

// Builds one goal row, with y as its offset from the top of the parent, negative going down. The
// casts below rely on both graphics of a created toggle being UiImage objects.
engine::Toggle& Goal(GameObject& parent, const char* name, float y) {
    engine::Toggle& toggle = ui::CreateToggle(parent, name, "", {400, 64});
    engine::RectTransform& rect = toggle.rectTransform();
    rect.TopRow(64, y);
    rect.sizeDelta = {-40, 64};
    auto* box = static_cast<engine::UiImage*>(toggle.targetGraphic.get());
    box->sprite = "art/ui/toggle_off.png";
    box->color = engine::UiColor::White();
    auto* check = static_cast<engine::UiImage*>(toggle.graphic.get());
    check->sprite = "art/ui/toggle_on.png";
    check->color = engine::UiColor::White();
    check->rectTransform().Stretch();
    // A goal is ticked by the story, not by the player.
    toggle.interactable = false;
    // A toggle that is not interactable is drawn in its disabled colour; white keeps the sprites
    // from being tinted.
    toggle.colors.disabledColor = engine::UiColor::White();
    if (auto* label = toggle.gameObject().GetComponentInChildren<engine::Label>()) {
        label->fontSize = 19;
        label->color = Look().text;
        label->wrap = true;
    }
    return toggle;
}

}  // namespace

engine::Template StatusTemplate() {
    return {"Status", [](GameObject& root) {
                root.AddComponent<engine::RectTransform>().TopRow(HubLayout::STATUS_HEIGHT);
                BuildPlayerCard(root);
                BuildClock(root);
                // Only the layout component is added here. Its objectives and panel pointers start
                // as null, and until they are set Arrange places just the row.
                root.AddComponent<HubLayout>();
            }};
}

engine::Template ObjectivesTrackerTemplate() {
    return {"ObjectivesTrackerView", [](GameObject& root) {
                auto& rect = root.AddComponent<engine::RectTransform>();
                rect.TopRow(HubLayout::OBJECTIVES_HEIGHT, -HubLayout::STATUS_HEIGHT);
                engine::UiImage& card = mainstyle::MakeCard(root, "Card", {600, 330});
                card.rectTransform().Stretch();
                auto& view = root.AddComponent<ObjectivesTrackerView>();
                view.title = &mainstyle::MakeLabel(root, "Title", "", 23, {400, 40}, Look().amber);
                view.title->wrap = false;
                view.title->rectTransform().Stretch({24, 84, 18, 0});
                view.title->rectTransform().anchorMin = {0, 1};
                // These lines turn the stretched title into a strip 40 high at the top. The width
                // lost is 24 on the left plus 84 on the right, which clears the arrow button and
                // its margin of 52 + 16.
                view.title->rectTransform().sizeDelta = {-108, 40};
                view.title->rectTransform().pivot = {0, 1};
                view.title->rectTransform().anchoredPosition = {24, -18};
                view.title->font = engine::fonts::FANCY;
                view.title->upperCase = true;
                engine::UiImage& icon = ui::CreateImage(root, "MinimizeButton", engine::UiColor::White(), {52, 52});
                icon.sprite = "art/ui/arrow_up.png";
                icon.preserveAspect = true;
                icon.rectTransform().Place({1, 1}, {52, 52}, {-16, -12}, {1, 1});
                // The toggle is put on the arrow image itself, and ToggleContainer shows its state
                // by swapping that image's sprite.
                auto& minimize = icon.gameObject().AddComponent<engine::Toggle>();
                minimize.targetGraphic = &icon;
                view.minimizeBtn = &minimize;
                view.minimizeIcon = &icon;
                GameObject& goals = root.CreateChild("Goals");
                goals.AddComponent<engine::RectTransform>().Stretch({20, 20, 70, 10});
                // The group covers only the goals, so folding leaves the card, the title and the
                // arrow visible and the arrow can still be clicked.
                view.container = &goals.AddComponent<engine::CanvasGroup>();
                view.secretsToggle = &Goal(goals, "Secrets", 0);
                view.rankToggle = &Goal(goals, "Rank", -64);
                view.knowledgeToggle = &Goal(goals, "Knowledge", -128);
                view.prestigeToggle = &Goal(goals, "Prestige", -192);
            }};
}

}  // namespace Kelvane
