#pragma once
// Positions in three fixed tables: the tags at the start of a mission knot, the buttons of
// the controls panel and the tabs of the battle tips.

namespace Kelvane {

struct Constants {
    // Mission knot tags, in order.
    static constexpr int DESCRIPTION = 0;
    static constexpr int REWARDS = 1;
    static constexpr int ENERGY = 2;
    static constexpr int TIME = 3;
    static constexpr int DIFFICULTY = 4;
    static constexpr int MISSION = 5;
    static constexpr int LEVEL = 6;
    static constexpr int OBJECTIVE = 7;
    static constexpr int ITEMS = 8;
    static constexpr int MISSION_TAG_COUNT = 9;

    // Controls panel buttons (position 5 has no button of its own).
    static constexpr int MENU_BTN = 0;
    static constexpr int CHAR_SHEET_BTN = 1;
    static constexpr int SECRETS_BTN = 2;
    static constexpr int MAP_BTN = 3;
    static constexpr int SHOW_TEXT_BTN = 4;
    static constexpr int CHECKPOINTS_BTN = 6;
    static constexpr int OPTIONS_BTN = 7;
    static constexpr int GALLERY_BTN = 8;

    // Battle tips tabs.
    static constexpr int MOVEMENT_TAB = 0;
    static constexpr int ENERGY_TAB = 1;
    static constexpr int ENEMIES_TAB = 2;
    static constexpr int MISSION_OBJECTIVE_TAB = 3;
    static constexpr int LEVEL_EXIT_TAB = 4;
};

}  // namespace Kelvane
