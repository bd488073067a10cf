#pragma once
// The battle scene "Mobile Boardgame": the board view, a canvas with plain labels (level,
// fuel, collectables, objective), the level card, the restart and abandon buttons, and the
// GameManager that plays the level. BattleHud keeps the labels in step with the manager
// and places them for a tall or a wide window.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
class Label;
class RectTransform;
class Scene;
}  // namespace engine

namespace Kelvane {

class GameManager;

class BattleHud : public engine::Component {
public:
    engine::Label* levelText = nullptr;
    engine::Label* foodText = nullptr;
    engine::Label* collectablesText = nullptr;
    engine::Label* objectiveText = nullptr;
    engine::Label* levelCard = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Button* abortButton = nullptr;

    void ShowLevelCard(int level);
    void HideLevelCard();
    void ShowCounts(int food, int items, int maxItems);
    // The questions of the restart and abandon buttons, and the outcome messages, in the
    // scene's modal dialog.
    void AskRestart();
    void AskAbort();
    void ShowVictory();
    void ShowDefeat(bool canRetry);

protected:
    void Start() override;
    void Update() override;

private:
    std::string Text(const char* key, const char* fallback) const;
    void Arrange(bool wide);

    std::vector<engine::Subscription> subs_;
    int arrangedFor_ = -1;
};

void BuildBattleScene(engine::Scene& scene);

}  // namespace Kelvane
