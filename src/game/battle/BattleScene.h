#pragma once
// The battle scene "Mobile Boardgame": the board view, the heads-up labels (fuel,
// collectables, objective), the level card, the look buttons, the battle's windows (overlay
// menu, tips, options, announcement) and the GameManager that plays the level.
// BattleUIController keeps the labels in step with the manager, opens the windows and
// places everything for a tall or a wide window: in a wide one the board fills the height
// and the labels and buttons stand in the columns beside it. Labels, values and buttons
// grow with the reader's interface size like the rest of the interface; the minimap and the
// margins grow less, and the board's bands and cells grow with them (BoardView).
//
// The board camera follows the player's piece. A look (key Q up, E down, or a press of a
// look button) pushes the view for at least LOOK_SECONDS and for as long as the key or
// button is held, then lets go; the piece stands still from the press until SETTLE_SECONDS
// after the release. A look button is hidden while the view stands within `offset` of the
// end it looks toward, so both are hidden when the whole board height is in view.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/gfx/Geometry.h"

namespace engine {
class Button;
class Camera2D;
class LookAhead;
class GameObject;
class Label;
class RectTransform;
class Scene;
}  // namespace engine

namespace Kelvane {

class AnnouncementView;
class BattleEffects;
class DialogueView;
class GameManager;
class OptionsView;
class OverlayMenuView;
class TipsView;

class BattleUIController : public engine::Component {
public:
    static inline engine::Ref<BattleUIController> Instance;

    engine::GameObject* levelImage = nullptr;  // the level card's backdrop
    engine::Label* levelText = nullptr;         // the level card's text
    engine::Label* foodLabel = nullptr;
    engine::Label* objectiveLabel = nullptr;  // the caption "ui_mission_objective"
    engine::Label* foodText = nullptr;
    engine::Label* collectablesText = nullptr;
    engine::Label* missionObjectiveText = nullptr;
    OverlayMenuView* menuView = nullptr;
    TipsView* tipsView = nullptr;
    OptionsView* optionsView = nullptr;
    AnnouncementView* announcementView = nullptr;
    BattleEffects* effects = nullptr;
    engine::RectTransform* minimap = nullptr;
    engine::Camera2D* playerCamera = nullptr;
    engine::LookAhead* lookAhead = nullptr;  // the look-ahead influence on playerCamera
    engine::Button* lookTop = nullptr;
    engine::Button* lookBot = nullptr;
    bool isLookingAhead = false;  // during a look and its settling time
    float offset = 0.5f;          // world units from a view end at which its look button hides
    int level = 0;

    static constexpr float LOOK_SECONDS = 1.5f;
    static constexpr float SETTLE_SECONDS = 0.5f;

    void OnLevelLoadedUI(int level);
    void HideLevelImage();
    void ShowObjective();
    void ShowTips();
    void ShowCounts(int food, int items, int maxItems);
    void ShowVictoryScreen();
    void ShowGameOverScreen();
    // Escape with no window open: the menu, its restart only with energy left.
    void OnMenuButtonClick();
    // Hides every visible battle window, then shows `view` on a following frame.
    void ShowDialogue(DialogueView& view);
    void HideVisibleDialogues();
    void OnRetryClick();
    // Starts a look up (1) or down (-1); ignored while one is running.
    void LookAhead(int dir);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::string Text(const char* key) const;
    std::vector<DialogueView*> Dialogues() const;
    // Places the labels, the minimap and the look buttons beside the board for a HUD of
    // `size` layout units over a window of `screen` pixels at interface size `zoom`.
    void Arrange(engine::Vector2 size, engine::Vector2 screen, float zoom);
    void PlaceLabels();
    void PlaceCard();
    engine::Coroutine ShowAfterHide(engine::Ref<DialogueView> view);
    engine::Coroutine AfterLook(int dir);
    bool LookHeld(int dir) const;
    void UpdateLook();
    // Reading aloud: the objective as the HUD shows it ("relay parts 1 of 3").
    std::string SpokenObjective(int items, int maxItems) const;
    void SpeakCounts(int food, int items, int maxItems);

    std::vector<engine::Subscription> subs_;
    engine::Vector2 arrangedSize_{0, 0}, arrangedScreen_{0, 0};
    float arrangedZoom_ = 0;
    // The labels' column: its left edge, width and top (layout units, from the HUD's top
    // left) and how many lines the objective's name may take under its count.
    struct LabelColumn {
        float left = 30, width = 440, top = -24;
        int lines = 2;
    };
    LabelColumn hud_;
    float cardRoom_ = 620;       // the level card's widest, in layout units
    std::string objectiveName_;  // the mission's objective as written, before any hyphen
    bool lookTopWasPressed_ = false, lookBotWasPressed_ = false;
    int spokenFood_ = -1, spokenItems_ = -1;  // the counts last shown; -1 before the first
};

// The minimap: a grid of cells with a marker on the player's cell (its truncated position,
// so a slide shows the cell it left until it arrives), one on the exit, and a light frame
// over the part of the board the camera shows.
class MiniMap : public engine::Component {
public:
    static constexpr int CELLS = 8;
    int tileSize = 26;
    engine::RectTransform* playerMarker = nullptr;
    engine::RectTransform* exitMarker = nullptr;
    engine::RectTransform* viewFrame = nullptr;
    const engine::Camera2D* camera = nullptr;

    // The holder position of a board cell; false when the cell is off the grid.
    bool GridToMiniMapPos(engine::Vector2 cell, engine::Vector2& out) const;
    // The holder rectangle (x, y, w, h; y up) of the camera's view, cut to the grid; empty
    // when the view lies off it or there is no camera.
    engine::RectF ViewOnMap() const;

protected:
    void Update() override;
};

void BuildBattleScene(engine::Scene& scene);

}  // namespace Kelvane
