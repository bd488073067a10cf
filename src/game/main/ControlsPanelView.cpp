/*
 * Builds a three-by-three grid of buttons and turns a click into a window, the menu or the
 * departure question. A button's index ties it all together: it picks the icon, the handler name,
 * the caption key, the array slots and the case in OnPanelButtonClick, so those lists must stay in
 * the same order. Buttons that open a window go through ClickActionFollowUp, which leaves the
 * clicked one disabled. The leave-planet button differs: a component of its own sets its state
 * again in every frame.
 */
#include "game/main/ControlsPanelView.h"

#include "engine/anim/Animator.h"
#include "engine/widgets/UiFactory.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/CharacterSheetView.h"
#include "game/main/CheckpointsManagerView.h"
#include "game/shell/GalleryView.h"
#include "game/shell/FocusNavigator.h"
#include "game/main/MainController.h"
#include "game/shell/MainWindowStyle.h"
#include "game/main/MapView.h"
#include "game/shell/ModalController.h"
#include "game/main/SecretsView.h"
#include "game/shell/ClickSound.h"
#include "game/shell/OptionsView.h"
#include "game/story/StoryView.h"
#include "game/ui/TooltipView.h"
#include "game/ui/WindowAnimations.h"

namespace Kelvane {
namespace {

using engine::GameObject;
namespace ui = engine::ui;

constexpr std::array<const char*, ControlsPanelView::BUTTON_COUNT> ICONS = {
    "art/icons/panel/menu.png",        "art/icons/panel/character_sheet.png", "art/icons/panel/secrets.png",
    "art/icons/panel/world_map.png",   "art/icons/panel/show_text.png",       "art/ui/leave_planet.png",
    "art/icons/panel/checkpoints.png", "art/icons/panel/options.png",         "art/icons/panel/gallery.png"};

}  // namespace

void ControlsPanelView::Start() {
    gm = GamebookManager::Instance.get();
    RefreshText();
}

void ControlsPanelView::RefreshText() {
    if (!gm) return;
    // Texts are stored as they come; the upperCase flag that BuildPanelButton sets on the labels
    // takes care of the capitals.
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (captions[i] && !CAPTION_KEYS[i].empty()) captions[i]->text = gm->UiText(CAPTION_KEYS[i]);
}

void ControlsPanelView::SetPanelButtonsActive() {
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        engine::Button* button = panelButtons[i];
        if (!button) continue;
        // This loop can switch the leave-planet button on but not off; LeavePlanetBtnView::Apply
        // does that.
        if (i == LEAVE_PLANET_BTN) {
            if (gm && gm->IsPlayerOnZuvad()) button->interactable = true;
            continue;
        }
        button->interactable = true;
    }
}

void ControlsPanelView::SetPanelButtonActive(std::string_view label) {
    SetPanelButtonsActive();
    // An empty string is found at position 0 of any name, so without this exit all the buttons
    // would be disabled.
    if (label.empty()) return;
    // The match is a case-sensitive substring: "Map" is found in "OnShowMapBtnClick" alone, while
    // "Show" would disable seven buttons.
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (panelButtons[i] && HANDLERS[i].find(label) != std::string_view::npos) panelButtons[i]->interactable = false;
}

template <class T>
void ControlsPanelView::ClickActionFollowUp(int index) {
    MainController* controller = MainController::Instance.get();
    // While the controller reports a triggered hide animation the click is dropped whole: no
    // sound, no window and no change to the buttons.
    if (!controller || controller->IsDialogueHideAnimationTriggered()) return;
    PlayClickSound(world());
    controller->ShowUIWindow<T>();
    // The reset comes first, as it would otherwise undo the disabling below. It also frees the
    // button of the window opened before.
    SetPanelButtonsActive();
    if (panelButtons[index]) panelButtons[index]->interactable = false;
}

void ControlsPanelView::OnPanelButtonClick(int index) {
    switch (index) {
        case 0: return OnMainMenuBtnClick(index);
        case 1: return ClickActionFollowUp<CharacterSheetView>(index);
        case 2: return ClickActionFollowUp<SecretsView>(index);
        case 3: return ClickActionFollowUp<MapView>(index);
        case 4: return ClickActionFollowUp<StoryView>(index);
        case LEAVE_PLANET_BTN: return OnLeavePlanetBtnClick(index);
        case 6: return ClickActionFollowUp<CheckpointsManagerView>(index);
        case 7: return ClickActionFollowUp<OptionsView>(index);
        case 8: return ClickActionFollowUp<GalleryView>(index);
        default:
            PlayClickSound(world());
            return;
    }
}

void ControlsPanelView::OnMainMenuBtnClick(int index) {
    PlayClickSound(world());
    if (MainController* controller = MainController::Instance.get()) controller->LoadMenu();
    SetPanelButtonsActive();
    if (panelButtons[index]) panelButtons[index]->interactable = false;
}

void ControlsPanelView::OnLeavePlanetBtnClick(int) {
    PlayClickSound(world());
    ModalController* modal = ModalController::Instance.get();
    if (!modal) return;
    // Nothing changes until the question is answered. On consent the story leaves the planet
    // before the scene reloads, so the reloaded scene meets the changed state. The controller is
    // looked up at that moment, not captured at the click.
    modal->Choice(
        LEAVE_PLANET_QUESTION,
        [this] {
            if (gm) gm->LeavePlanet();
            if (MainController* controller = MainController::Instance.get()) controller->ReloadMainScene();
        },
        {});
}

// --- Leave-planet picture -------------------------------------------------------------------

void LeavePlanetBtnView::Start() {
    if (!button) button = GetComponent<engine::Button>();
    if (!image) image = GetComponent<engine::UiImage>();
    Apply();
}

void LeavePlanetBtnView::Apply() {
    if (!button) return;
    const GamebookManager* gm = GamebookManager::Instance.get();
    // The order of the tests keeps IsPlayerOnZuvad from being asked without a story. A missing
    // manager or story counts as being off the planet and locks the button.
    const bool onPlanet = gm && gm->HasStory() && gm->IsPlayerOnZuvad();
    button->interactable = onPlanet;
    // The disabled look is the picture itself: the locked drawing, not a dimmed ship.
    if (image) image->sprite = onPlanet ? leavePlanetBtnSprite : leavePlanetBtnLockedSprite;
    button->colors.disabledColor = engine::UiColor::White();
}

// --- Template -----------------------------------------------------------------------------

namespace {

constexpr float CELL_W = 220, CELL_H = 112, GAP = 12;

void BuildPanelButton(GameObject& grid, ControlsPanelView& panel, int index) {
    const int row = index / 3, column = index % 3;
    // Drops the leading "On" of the handler name, so index 3 gives a cell called
    // "ShowMapBtnClick".
    GameObject& cell = grid.CreateChild(std::string(ControlsPanelView::HANDLERS[index].substr(2)));
    // Thirds of the grid, so the cells follow the panel's width.
    auto& rect = cell.AddComponent<engine::RectTransform>();
    // Anchors count up from the bottom while rows count down from the top, hence 2 - row. Index 5
    // is row 1, column 2: it spans 2/3 to 1 across and 1/3 to 2/3 up.
    rect.anchorMin = {column / 3.0f, (2 - row) / 3.0f};
    rect.anchorMax = {(column + 1) / 3.0f, (3 - row) / 3.0f};
    rect.SetOffsetMin({GAP / 2, GAP / 2});
    rect.SetOffsetMax({-GAP / 2, -GAP / 2});
    engine::UiImage& frame = cell.AddComponent<engine::UiImage>();
    auto& button = cell.AddComponent<engine::Button>();
    button.targetGraphic = &frame;
    const bool leave = index == ControlsPanelView::LEAVE_PLANET_BTN;
    // The frame itself is the picture here, and LeavePlanetBtnView swaps its sprite. No label is
    // made, so this slot of captions stays null and RefreshText passes over it.
    if (leave) {
        frame.sprite = ICONS[index];
        frame.preserveAspect = true;
        cell.AddComponent<LeavePlanetBtnView>().image = &frame;
    } else {
        frame.sprite = Look().buttonSprite;
        frame.type = engine::ImageType::Sliced;
        frame.border = {16, 16, 16, 16};
        StyleLocked(button, Look());
        engine::UiImage& icon = ui::CreateImage(cell, "Icon", engine::UiColor::White(), {52, 52});
        icon.sprite = ICONS[index];
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        icon.rectTransform().Place({0.5f, 1}, {52, 52}, {0, -12}, {0.5f, 1});
        engine::Label& caption = mainstyle::MakeLabel(cell, "Label", "", 17, {CELL_W - 16, 42});
        // The icon starts 12 below the top edge and is 52 high, so it ends at 64, where the
        // caption's inset begins. In a cell 112 high that leaves 112 - 64 - 6 = 42 for the text.
        caption.rectTransform().Stretch({6, 6, 64, 6});
        caption.alignment = engine::TextAlign::Center;
        caption.verticalAlignment = engine::TextVAlign::Middle;
        caption.upperCase = true;
        caption.wrap = true;
        caption.lineSpacing = 0.95f;
        panel.captions[index] = &caption;
        cell.AddComponent<TooltipHelperView>();
    }
    panel.panelButtons[index] = &button;
    ControlsPanelView* owner = &panel;
    button.onClick.Subscribe([owner, index] { owner->OnPanelButtonClick(index); }).Release();
}

}  // namespace

engine::Template ControlsPanelTemplate() {
    return {"ControlsPanelView", [](GameObject& root) {
                auto& rect = root.AddComponent<engine::RectTransform>();
                // This comes to 3 * 124 + 24 = 396. The grid's insets of 12 at top and bottom
                // leave 372, a third of which is 124, and the half gaps take 12 of that, so a cell
                // is CELL_H high again.
                const float height = 3 * (CELL_H + GAP) + 24;
                rect.anchorMin = {0, 0};
                rect.anchorMax = {1, 0};
                rect.pivot = {0.5f, 0};
                rect.sizeDelta = {0, height};
                rect.anchoredPosition = {0, 0};
                root.AddComponent<engine::CanvasGroup>();
                root.AddComponent<engine::Animator>().SetController(WindowController("Panel"));
                GameObject& grid = root.CreateChild("Buttons");
                grid.AddComponent<engine::RectTransform>().Stretch({GAP, GAP, 12, 12});
                // Must exist before the loop below, which stores the button and caption pointers
                // in its arrays.
                auto& panel = root.AddComponent<ControlsPanelView>();
                for (int i = 0; i < ControlsPanelView::BUTTON_COUNT; ++i) BuildPanelButton(grid, panel, i);
                root.AddComponent<FocusNavigator>();
            }};
}

}  // namespace Kelvane
