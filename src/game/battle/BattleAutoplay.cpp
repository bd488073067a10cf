#include "game/battle/BattleAutoplay.h"

#include "engine/core/World.h"
#include "game/battle/BoardState.h"
#include "game/battle/GameManager.h"
#include "game/shell/ModalController.h"
#include "game/storage/MissionData.h"

namespace Kelvane {

namespace {

constexpr int ANSWER_DELAY_FRAMES = 60;  // a reader looks at a window for a second before answering

}  // namespace

std::optional<Step> BattleAutoplay::ChooseStep(const BoardState& board, int itemsNeeded, bool lastLevel) {
    BattlePlanner planner;
    return planner.Next(board, itemsNeeded, lastLevel);
}

BattleAutoplay::BattleAutoplay(engine::World& world, Writer write) : world_(world), write_(std::move(write)) {
    // Subscribed before any scene exists, so this runs before the new manager's own
    // handler starts the level and raises its first event.
    sceneSub_ = world_.scenes().OnSceneLoaded().Subscribe([this](engine::Scene&) {
        if (GameManager* manager = GameManager::Instance.get(); manager && attached_.get() != manager) Attach(*manager);
    });
}

void BattleAutoplay::Write(const std::string& line) {
    if (write_) write_(line);
}

void BattleAutoplay::Attach(GameManager& manager) {
    attached_ = &manager;
    levelSub_ = manager.OnLevelStarted.Subscribe([this, &manager](int mission, int level, std::uint64_t seed) {
        ++levels_;
        Write("{\"battle\": {\"mission\": " + std::to_string(mission) + ", \"level\": " + std::to_string(level) +
              ", \"seed\": " + std::to_string(seed) + "}}");
        if (onShot) {
            const std::string stem = "battle-" + std::to_string(mission) + "-level-" + std::to_string(level);
            const double card = manager.levelCardSeconds;
            onShot(stem + "-card", card / 2);
            onShot(stem, card + 0.35);  // past the card, a move or two in
        }
    });
    moveSub_ = manager.OnPlayerMove.Subscribe([this](Step step, int fuel) {
        Write(std::string("{\"move\": \"") + StepName(step) + "\", \"fuel\": " + std::to_string(fuel) + "}");
    });
    outcomeSub_ = manager.OnOutcome.Subscribe([this](MissionOutcome outcome, int level) {
        Write(std::string("{\"outcome\": \"") + OutcomeName(outcome) + "\", \"level\": " + std::to_string(level) + "}");
    });
}

void BattleAutoplay::Tap(engine::Key key) {
    held_ = key;
    world_.input().PressKey(key);
}

bool BattleAutoplay::BeforeStep() {
    if (held_ != engine::Key::Unknown) {
        world_.input().ReleaseKey(held_);
        held_ = engine::Key::Unknown;
        return world_.scenes().activeScene().name() == GameManager::SCENE;
    }
    if (world_.scenes().activeScene().name() != GameManager::SCENE) return false;
    GameManager* manager = GameManager::Instance.get();
    if (!manager) return true;
    // The manager's events are raised from its first frame on; attach as soon as it exists.
    if (attached_.get() != manager) Attach(*manager);
    if (manager->isDialogueVisibleOnScreen()) {
        if (++waitFrames_ < ANSWER_DELAY_FRAMES) return true;
        waitFrames_ = 0;
        // The announcement and the level's objective are answered with Return (continue, OK:
        // the objective's OK offers the tips); any other window is closed with Escape.
        const ModalController* modal = ModalController::Instance.get();
        const bool answer = manager->isAnnouncementVisible() || (modal && modal->IsOpen());
        Tap(answer ? engine::Key::Return : engine::Key::Escape);
        return true;
    }
    waitFrames_ = 0;
    const BoardState* board = manager->board();
    if (!board || manager->outcome() != MissionOutcome::None || manager->levelLeft()) return true;
    if (!manager->playersTurn || manager->doingSetup || manager->enemiesMoving || manager->playerBusy()) return true;
    if (!menuOpened_) {
        // Once, in the first battle: the overlay menu, for a reader to see (and the shots).
        menuOpened_ = true;
        Tap(engine::Key::Escape);
        return true;
    }
    const MissionData* mission = manager->mission();
    const int needed = mission ? mission->maxItems - board->player().items : 0;
    const std::optional<Step> step = planner_.Next(*board, needed, manager->CheckIfLastLevel());
    if (!step) return true;
    Tap(step->dx > 0 ? engine::Key::Right : step->dx < 0 ? engine::Key::Left : step->dy > 0 ? engine::Key::Up
                                                                                               : engine::Key::Down);
    return true;
}

}  // namespace Kelvane
