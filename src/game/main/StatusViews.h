#pragma once
// The main scene's status displays, each following the gamebook's stat mirror:
//   PlayerInfoView         the player card: name, rank, energy bar and figure
//   ClockView              the days left until the deadline, in the language's plural
//   ObjectivesTrackerView  the four goals of the main mission, ticked as they are reached,
//                          foldable (the choice is kept in the preferences)
// and HubLayout, which arranges them and the controls panel for the window's shape.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace engine {
class CanvasGroup;
class Label;
class RectTransform;
class Toggle;
class UiImage;
}  // namespace engine

namespace Kelvane {

class GamebookManager;

// The fraction of the energy bar: Energy / MaxEnergy clamped to [0, 1], and 0 when the
// maximum is not positive (no division by zero, no overfull bar).
float EnergyFraction(int energy, int maxEnergy);

class PlayerInfoView : public engine::Component {
public:
    engine::UiImage* energyFill = nullptr;
    engine::Label* energyText = nullptr;
    engine::Label* rank = nullptr;
    engine::Label* name = nullptr;
    GamebookManager* gm = nullptr;

    void UpdateEnergy();
    void UpdateRank();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Subscription energySub_, rankSub_;
};

class ClockView : public engine::Component {
public:
    engine::Label* days = nullptr;
    engine::Label* subTitle = nullptr;

    void UpdateRemainingDays();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Subscription daysSub_;
};

class ObjectivesTrackerView : public engine::Component {
public:
    engine::CanvasGroup* container = nullptr;
    engine::Toggle* minimizeBtn = nullptr;
    engine::UiImage* minimizeIcon = nullptr;
    engine::Toggle* secretsToggle = nullptr;
    engine::Toggle* rankToggle = nullptr;
    engine::Toggle* knowledgeToggle = nullptr;
    engine::Toggle* prestigeToggle = nullptr;
    engine::Label* title = nullptr;
    GamebookManager* gm = nullptr;

    static constexpr int SECRETS_GOAL = 3;      // completed secrets, ticked above 2
    static constexpr int KNOWLEDGE_GOAL = 40;   // ticked at 40 or more
    static constexpr int PRESTIGE_GOAL = 24;    // ticked above 24

    // Ticks and labels the four goals from the story and the stat mirror.
    void Init();
    // Folds (true) or unfolds the goals and stores the choice.
    void ToggleContainer(bool value);
    void OnToggleBtnClick(bool value);

protected:
    void Start() override;
    void Update() override { Init(); }

private:
    engine::Subscription toggleSub_;
};

// Places the status row at the top of its parent, and below it the objectives and the
// panel: stacked in a tall window, side by side in a wide one. When the three do not fit
// the area's height at their own size (a large interface size), all three are drawn
// smaller together, each still as wide as its share.
class HubLayout : public engine::Component {
public:
    engine::RectTransform* status = nullptr;
    engine::RectTransform* objectives = nullptr;
    engine::RectTransform* panel = nullptr;
    static constexpr float STATUS_HEIGHT = 150;
    static constexpr float WIDE_SPLIT = 0.42f;  // the objectives' share of a wide window
    static constexpr float OBJECTIVES_HEIGHT = 330;
    static constexpr float PANEL_GAP = 12;      // around the panel's grid of buttons

    bool wide() const { return wide_; }
    // How much smaller than their own size the parts are drawn to fit the area's height.
    float scale() const { return scale_; }
    void Arrange();

protected:
    void Update() override { Arrange(); }

private:
    void ArrangePanel(engine::Vector2 size, float s);

    bool wide_ = false;
    float scale_ = 1;
    float panelHeight_ = -1;  // the panel's own height, taken on the first look
};

// The status row (player card and clock), filling its parent's top.
engine::Template StatusTemplate();
engine::Template ObjectivesTrackerTemplate();

}  // namespace Kelvane
