#pragma once
// The menu's extras window (achievements and credits tabs), the achievements grid that
// follows the stored achievement flags, and the menu's news panel.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/gamebook/Achievement.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class GameObject;
class Label;
}  // namespace engine

namespace Kelvane {

class GamebookManager;

class AchievementsView : public engine::Component {
public:
    // One object per achievement, each holding an image (whose picture names the flag)
    // and a button (interactive exactly when the flag is set).
    std::vector<engine::GameObject*> achievementContainers;
    Achievement achievements;
    // The flag a picture stands for: the file name without folder and extension,
    // upper-cased, with every "_LOCKED" removed ("art/x/ach_time_machine_locked.png" ->
    // "ACH_TIME_MACHINE"). Empty when that is no achievement flag.
    static std::string FlagOfPicture(std::string_view sprite);
    // Reads the stored flags and updates every container. A damaged stored text counts as
    // no flags (with a warning), and a container whose picture names no flag is skipped
    // (with a warning): neither stops the window.
    void UpdateIcon();

protected:
    void Start() override { UpdateIcon(); }
};

class ExtrasView : public DialogueView {
public:
    static constexpr int ACHIEVEMENTS_TAB = 0;
    static constexpr int CREDITS_TAB = 1;
    std::array<engine::Button*, 2> tabButtons{};
    std::array<engine::GameObject*, 2> tabContainers{};
    AchievementsView* achievementsContainer = nullptr;
    engine::Button* btnClose = nullptr;
    // The achievement labels by flag name ("ACH_BATTLEFIELD" ...).
    std::map<std::string, engine::Label*, std::less<>> achievementLabels;
    engine::Label* creditsTitle = nullptr;
    engine::Label* creditsText = nullptr;
    engine::Label* creditsRights = nullptr;
    engine::Label* title = nullptr;
    GamebookManager* gm = nullptr;

    void Show() override;
    void SetTabActive(int index);
    void OnTabButtonClick(int id);
    void OnUIElementClick();
    // Title, a line break, then the description in size 22 and colour A5D4F3.
    static std::string ConvertAchText(const std::string& title, const std::string& text);
    static std::string CreditsTextBG();
    static std::string CreditsTextRU();
    static std::string CreditsTextEN();
    static std::string CreditsRightsBG();
    static std::string CreditsRightsRU();
    static std::string CreditsRightsEN();
    // By language code ("bg", "ru", anything else English).
    static std::string CreditsText(std::string_view lang);
    static std::string CreditsRights(std::string_view lang);

protected:
    void Start() override;

private:
    std::vector<engine::Subscription> subs_;
};

class LatestNewsView : public engine::Component {
public:
    engine::Label* title = nullptr;
    engine::Label* text = nullptr;
    engine::Label* posted = nullptr;
    engine::Label* date = nullptr;

protected:
    void Start() override;
};

}  // namespace Kelvane
