#include "game/battle/BattleScene.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"
#include "game/battle/BoardView.h"
#include "game/battle/GameManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/ClickSound.h"
#include "game/shell/ModalController.h"
#include "game/shell/SceneTransition.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StorySources.h"

namespace Kelvane {

namespace {

const engine::UiColor TEXT_COLOR = engine::UiColor::Rgb(230, 236, 245);
const engine::UiColor ACCENT = engine::UiColor::Rgb(250, 200, 90);

engine::Label& HudLabel(engine::GameObject& parent, const char* name, float size = 30) {
    engine::Label& label = engine::ui::CreateLabel(parent, name, "", size, {340, 44});
    label.color = TEXT_COLOR;
    label.shadow = true;
    return label;
}

}  // namespace

std::string BattleHud::Text(const char* key, const char* fallback) const {
    const GameManager* manager = GameManager::Instance.get();
    if (manager && manager->gm && manager->gm->HasStory()) return manager->gm->UiText(key);
    return fallback;
}

void BattleHud::Start() {
    auto caption = [this](engine::Button* button, const char* key, const char* fallback) {
        if (!button) return;
        if (auto* label = button->gameObject().GetComponentInChildren<engine::Label>()) label->SetText(Text(key, fallback));
    };
    caption(restartButton, "ui_restart_mission", "Restart mission");
    caption(abortButton, "ui_quit_mission", "Abandon mission");
    if (restartButton) subs_.push_back(restartButton->onClick.Subscribe([this] { AskRestart(); }));
    if (abortButton) subs_.push_back(abortButton->onClick.Subscribe([this] { AskAbort(); }));
    GameManager* manager = GameManager::Instance.get();
    if (manager && manager->mission() && objectiveText) objectiveText->SetText(manager->mission()->objective);
}

void BattleHud::AskRestart() {
    PlayClickSound(world());
    GameManager* manager = GameManager::Instance.get();
    ModalController* modal = ModalController::Instance.get();
    if (!manager || !modal || !manager->CanRetry() || manager->isRetry) return;
    modal->Choice(Text("ui_confirm_restart", "Restart the mission?"), [manager] { manager->ResetGameState(); }, {});
}

void BattleHud::AskAbort() {
    PlayClickSound(world());
    GameManager* manager = GameManager::Instance.get();
    ModalController* modal = ModalController::Instance.get();
    if (!manager || !modal || manager->isRetry) return;
    modal->Choice(Text("ui_confirm_abort", "Abandon the mission?"), [manager] { manager->AbortMission(); }, {});
}

void BattleHud::ShowVictory() {
    ModalController* modal = ModalController::Instance.get();
    GameManager* manager = GameManager::Instance.get();
    if (!modal || !manager) return;
    modal->Choice(Text("ui_victory", "Victory") + "\n\n" + Text("ui_mission_success", "Mission accomplished."),
                  [manager] { manager->ExitGame(); });
}

void BattleHud::ShowDefeat(bool canRetry) {
    ModalController* modal = ModalController::Instance.get();
    GameManager* manager = GameManager::Instance.get();
    if (!modal || !manager) return;
    const std::string text = Text("ui_defeat", "Defeat") + "\n\n" + Text("ui_mission_failed", "The mission failed.");
    if (!canRetry) {
        modal->Choice(text, [manager] { manager->ExitGame(); });
        return;
    }
    modal->Choice(text + "\n\n" + Text("ui_confirm_restart", "Restart the mission?"),
                  [manager] { manager->ResetGameState(); }, [manager] { manager->ExitGame(); });
}

void BattleHud::ShowLevelCard(int level) {
    if (!levelCard) return;
    levelCard->SetText(Text("ui_level", "Level") + " " + std::to_string(level));
    levelCard->gameObject().SetActive(true);
    if (levelText) {
        const GameManager* manager = GameManager::Instance.get();
        const int total = manager && manager->mission() ? manager->mission()->totalLevels : level;
        levelText->SetText(Text("ui_level", "Level") + " " + std::to_string(level) + Text("ui_of", " of ") +
                           std::to_string(total));
    }
}

void BattleHud::HideLevelCard() {
    if (levelCard) levelCard->gameObject().SetActive(false);
}

void BattleHud::ShowCounts(int food, int items, int maxItems) {
    if (foodText) foodText->SetText(Text("ui_fuel", "fuel") + ": " + std::to_string(food));
    if (collectablesText)
        collectablesText->SetText(Text("ui_collectable", "item") + ": " + std::to_string(items) + "/" +
                                  std::to_string(maxItems));
}

void BattleHud::Update() {
    if (restartButton) {
        const GameManager* manager = GameManager::Instance.get();
        restartButton->interactable = manager && manager->CanRetry();
    }
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Vector2 size = rect->rect().Size();
    const bool wide = size.x > size.y;
    if (arrangedFor_ == static_cast<int>(wide)) return;
    arrangedFor_ = static_cast<int>(wide);
    Arrange(wide);
}

void BattleHud::Arrange(bool wide) {
    engine::Label* column[] = {levelText, foodText, collectablesText, objectiveText};
    // Counts sit at the right edge of a tall window and in the column beside a wide one.
    for (engine::Label* label : {foodText, collectablesText})
        if (label) label->alignment = wide ? engine::TextAlign::Left : engine::TextAlign::Right;
    if (wide) {
        // Beside the board, on its left.
        for (int i = 0; i < 4; ++i)
            if (column[i]) column[i]->rectTransform().Place({0, 1}, {290, 44}, {24, -24.0f - 52.0f * i}, {0, 1});
        engine::Button* buttons[] = {restartButton, abortButton};
        for (int i = 0; i < 2; ++i)
            if (buttons[i]) buttons[i]->rectTransform().Place({0, 0}, {280, 64}, {24, 24.0f + 80.0f * (1 - i)}, {0, 0});
        return;
    }
    if (levelText) levelText->rectTransform().Place({0, 1}, {340, 44}, {24, -20}, {0, 1});
    if (objectiveText) objectiveText->rectTransform().Place({0, 1}, {340, 44}, {24, -70}, {0, 1});
    if (foodText) foodText->rectTransform().Place({1, 1}, {320, 44}, {-24, -20}, {1, 1});
    if (collectablesText) collectablesText->rectTransform().Place({1, 1}, {320, 44}, {-24, -70}, {1, 1});
    if (restartButton) restartButton->rectTransform().Place({0.5f, 0}, {320, 72}, {-170, 28}, {0.5f, 0});
    if (abortButton) abortButton->rectTransform().Place({0.5f, 0}, {320, 72}, {170, 28}, {0.5f, 0});
}

void BuildBattleScene(engine::Scene& scene) {
    AddGamebookManager(scene);
    AddSettingsAndSound(scene);
    BoardView* view = &scene.CreateObject("Board").AddComponent<BoardView>();

    engine::Canvas& canvas = engine::ui::CreateCanvas(scene, "Canvas", {720, 1280}, 0.5f);
    engine::RectTransform& hudRect = engine::ui::CreateRect(canvas.gameObject(), "Hud");
    hudRect.Stretch();
    auto& hud = hudRect.gameObject().AddComponent<BattleHud>();
    hud.levelText = &HudLabel(hudRect.gameObject(), "Level");
    hud.foodText = &HudLabel(hudRect.gameObject(), "Fuel");
    hud.foodText->color = ACCENT;
    hud.collectablesText = &HudLabel(hudRect.gameObject(), "Collectables");
    hud.objectiveText = &HudLabel(hudRect.gameObject(), "Objective", 24);
    hud.restartButton = &engine::ui::CreateButton(hudRect.gameObject(), "Restart", "Restart mission");
    hud.abortButton = &engine::ui::CreateButton(hudRect.gameObject(), "Abort", "Abandon mission");
    engine::Label& card = engine::ui::CreateLabel(hudRect.gameObject(), "LevelCard", "", 64, {640, 120});
    card.alignment = engine::TextAlign::Center;
    card.verticalAlignment = engine::TextVAlign::Middle;
    card.color = ACCENT;
    card.shadow = true;
    card.upperCase = true;
    card.gameObject().SetActive(false);
    hud.levelCard = &card;

    engine::GameObject& controller = scene.CreateObject("GameManager");
    auto& manager = controller.AddComponent<GameManager>();
    controller.AddComponent<ModalController>().modalViewPrafab = ModalViewTemplate();
    SceneTransition::On(controller);
    manager.screen.onLevelLoaded = [&hud](int level) { hud.ShowLevelCard(level); };
    manager.screen.onSetupEnded = [&hud] { hud.HideLevelCard(); };
    manager.screen.onCountsChanged = [&hud](int food, int items, int maxItems) { hud.ShowCounts(food, items, maxItems); };
    manager.screen.showVictoryScreen = [&hud] { hud.ShowVictory(); };
    manager.screen.showGameOverScreen = [&hud](bool canRetry) { hud.ShowDefeat(canRetry); };
    manager.screen.onBackKey = [&hud] { hud.AskAbort(); };
    manager.input.cellAt = [view](engine::Vector2 p) { return view->CellAt(p); };
}

}  // namespace Kelvane
