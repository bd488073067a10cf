#pragma once
// The main scene's hub: ControlsPanelView is the row of nine panel buttons that open the
// side windows, go back to the menu and leave the planet; LeavePlanetBtnView keeps the
// leave-planet button's picture and interactivity in step with the story. The panel is
// shown while no window is open (the scene controller's window protocol shows and hides
// it) and is drawn over the windows.
//
// Each button is known by the name of its handler ("OnShowMapBtnClick"): the enabling
// rules compare labels such as "Map" or "Story" with those names.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class Label;
class UiImage;
}  // namespace engine

namespace Kelvane {

class GamebookManager;

inline constexpr const char* LEAVE_PLANET_QUESTION =
    "Are you ready to leave Zuvad and find out the results from your mission?";

class ControlsPanelView : public DialogueView {
public:
    static constexpr int BUTTON_COUNT = 9;
    static constexpr int LEAVE_PLANET_BTN = 5;
    // Handler names by button index (the buttons' identities).
    static constexpr std::array<std::string_view, BUTTON_COUNT> HANDLERS = {
        "OnMainMenuBtnClick",        "OnShowCharacterSheetBtnClick", "OnShowSecretsBtnClick",
        "OnShowMapBtnClick",         "OnShowStoryBtnClick",          "OnLeavePlanetBtnClick",
        "OnShowCheckpointsBtnClick", "OnShowOptionsBtnClick",        "OnShowGalleryBtnClick"};
    // Caption keys by index; the leave-planet button has none.
    static constexpr std::array<std::string_view, BUTTON_COUNT> CAPTION_KEYS = {
        "ui_main_menu", "ui_character_sheet", "ui_mysteries_investigation", "ui_world_map", "ui_show_text", "",
        "ui_checkpoints", "ui_options", "ui_gallery"};

    std::array<engine::Button*, BUTTON_COUNT> panelButtons{};
    std::array<engine::Label*, BUTTON_COUNT> captions{};
    GamebookManager* gm = nullptr;

    // Captions from the story's texts, upper-cased.
    void RefreshText();
    // Every button interactive; the leave-planet one only while the player is on the
    // planet (otherwise left as it is).
    void SetPanelButtonsActive();
    // SetPanelButtonsActive, then every button whose handler name contains `label` is
    // made non-interactive.
    void SetPanelButtonActive(std::string_view label);
    // The button handlers; `index` is the clicked button's.
    void OnPanelButtonClick(int index);
    void OnMainMenuBtnClick(int index);
    void OnLeavePlanetBtnClick(int index);

protected:
    void Start() override;

private:
    template <class T>
    void ClickActionFollowUp(int index);
};

// Before the first frame and each frame after: the button is interactive exactly while
// the player is on the planet, and its disabled look is the locked picture until then.
class LeavePlanetBtnView : public engine::Component {
public:
    std::string leavePlanetBtnSprite = "art/ui/leave_planet.png";
    std::string leavePlanetBtnLockedSprite = "art/ui/leave_planet_locked.png";
    engine::Button* button = nullptr;  // on this object, taken before the first frame
    engine::UiImage* image = nullptr;  // the button's picture

    void Apply();

protected:
    void Start() override;
    void Update() override { Apply(); }
};

// The panel: nine picture buttons with captions in a grid at the bottom of its parent,
// under the status displays' space.
engine::Template ControlsPanelTemplate();

}  // namespace Kelvane
