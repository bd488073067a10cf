#pragma once
// The battle's own windows, each a DialogueView: the overlay menu (Escape opens it), the
// tips window with its five tabs, and the victory or defeat announcement. Their builders
// make them under a canvas; the battle screen controller (BattleUIController) wires their
// buttons and opens them. Every caption is a UI text of the story, set by the controller.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class GameObject;
class Label;
class Toggle;
}  // namespace engine

namespace Kelvane {

class AnnouncementView : public DialogueView {
public:
    engine::GameObject* victoryHerald = nullptr;
    engine::Label* announcemenTitle = nullptr;
    engine::Label* announcementText = nullptr;
    engine::Button* continueBtn = nullptr;
    engine::Button* retryBtn = nullptr;
    bool isVictory = false;

    // Title and text in upper case; the herald only on a victory; retry only with energy left.
    void Init(const std::string& title, const std::string& text, bool victory, bool canRetry);

protected:
    // Return answers as the continue button does (unless a question stands over it).
    void Update() override;
};

class OverlayMenuView : public DialogueView {
public:
    engine::Label* title = nullptr;
    engine::Button* showTips = nullptr;
    engine::Button* options = nullptr;
    engine::Button* quitMission = nullptr;
    engine::Button* restartMission = nullptr;
    engine::Button* resumeGame = nullptr;
    engine::Button* objectivesMission = nullptr;
};

class TipsView : public DialogueView {
public:
    static constexpr int TAB_COUNT = 5;
    std::array<engine::Button*, TAB_COUNT> tabButtons{};
    std::array<engine::GameObject*, TAB_COUNT> tabContainers{};
    engine::Toggle* showTipsToggle = nullptr;
    engine::Button* nextBtn = nullptr;
    engine::Button* closeBtn = nullptr;
    engine::Label* title = nullptr;
    engine::Label* tipMovement = nullptr;
    engine::Label* tipEnergy = nullptr;
    engine::Label* tipEnemies = nullptr;
    engine::Label* tipMissionObjective = nullptr;
    engine::Label* tipLevelExit = nullptr;

    // Page `index` shown, its tab button the disabled one.
    void SetTabActive(int index);
    // The first tab whose button is disabled; TAB_COUNT when none is.
    int GetCurrentActiveTabIndex() const;
    void OnNextButtonClick();
    // Reads the shown tip aloud (after a change of tab).
    void SpeakTab();
    // The toggle starts from the "tips" preference.
    void Show() override;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<engine::Subscription> subs_;
};

// Builders: the window object (shade, framed panel, animation machine) under `parent`.
AnnouncementView& BuildAnnouncementView(engine::GameObject& parent);
OverlayMenuView& BuildOverlayMenuView(engine::GameObject& parent);
TipsView& BuildTipsView(engine::GameObject& parent);

}  // namespace Kelvane
