#pragma once
// The battle scene "Mobile Boardgame": the board view, the heads-up labels (fuel,
// collectables, objective), the level card, the look buttons, the battle's windows (overlay
// menu, tips, options, announcement) and the GameManager that plays the level.
// BattleUIController keeps the labels in step with the manager, opens the windows and
// places everything for a tall or a wide window: in a wide one the board fills the height
// and the labels and buttons stand in the columns beside it.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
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
    int level = 0;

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

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::string Text(const char* key) const;
    std::vector<DialogueView*> Dialogues() const;
    void Arrange(bool wide);
    void PlaceObjectiveName();
    engine::Coroutine ShowAfterHide(engine::Ref<DialogueView> view);

    std::vector<engine::Subscription> subs_;
    int arrangedFor_ = -1;
    float hudLeft_ = 30, hudWidth_ = 440;
};

// The minimap: a grid of cells with a marker on the player's cell (its truncated position,
// so a slide shows the cell it left until it arrives) and one on the exit.
class MiniMap : public engine::Component {
public:
    static constexpr int CELLS = 8;
    int tileSize = 26;
    engine::RectTransform* playerMarker = nullptr;
    engine::RectTransform* exitMarker = nullptr;

    // The holder position of a board cell; false when the cell is off the grid.
    bool GridToMiniMapPos(engine::Vector2 cell, engine::Vector2& out) const;

protected:
    void Update() override;
};

void BuildBattleScene(engine::Scene& scene);

}  // namespace Kelvane
