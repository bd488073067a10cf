/*
 * Runs one battle level from scene load to scene unload. Loading takes the carried level, items
 * and fuel into a fresh BoardState, which holds the rules and the live counts, while the
 * PieceMotion objects only animate what the board has already decided. Update drives the turn: a
 * player step ends in playersTurn = false, either at once or on arrival, which starts the
 * MoveEnemies coroutine, and that hands the turn back. Chops and enemy strikes land later through
 * Invoke, so each delayed handler checks outcome_ and levelLeft_ again before it touches the
 * board. OnDestroy writes the results back for the next level's manager to read.
 */
#include "game/battle/GameManager.h"

#include "engine/core/World.h"
#include "game/battle/BattleRandom.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/ModalController.h"
#include "game/shell/SoundManager.h"
#include "game/storage/LocalStorage.h"

namespace Kelvane {

const char* OutcomeName(MissionOutcome outcome) {
    switch (outcome) {
        case MissionOutcome::Victory: return "victory";
        case MissionOutcome::Defeat: return "defeat";
        case MissionOutcome::Abort: return "abort";
        default: return "none";
    }
}

const MissionData* GameManager::mission() const { return gm ? gm->MissionData.get() : nullptr; }

// An index past the last enemy gives a default Vector2, which a caller cannot tell from a real
// board position.
engine::Vector2 GameManager::EnemyPosition(std::size_t index) const {
    return index < enemyMotions_.size() ? enemyMotions_[index].position() : engine::Vector2{};
}

engine::Vector2 GameManager::EnemyDrawPosition(std::size_t index) const {
    return index < enemyMotions_.size() ? enemyMotions_[index].drawPosition() : engine::Vector2{};
}

// --- Lifecycle -------------------------------------------------------------------------------

void GameManager::Awake() {
    // A second manager destroys its own object and leaves Instance alone. Its loaded_ is still
    // false, so its OnDestroy writes nothing over the carried state.
    if (Instance.get() && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    if (!gm) gm = GamebookManager::Instance.get();
}

void GameManager::OnEnable() {
    sceneSub_ = world().scenes().OnSceneLoaded().Subscribe([this](engine::Scene&) { OnLevelLoaded(); });
}

void GameManager::OnDisable() { sceneSub_.Unsubscribe(); }

void GameManager::Start() {
    SoundManager::SwitchTo(Playlist::Battle);
    // Made outside a scene load (a test, or added late): the level starts now.
    if (!loaded_) OnLevelLoaded();
}

void GameManager::OnLevelLoaded() {
    // Both the scene event and Start can lead here; loaded_ lets the first one through, so a level
    // is set up once. An object already marked for destruction never starts one.
    if (loaded_ || IsDestroyRequested()) return;
    loaded_ = true;
    if (!gm) gm = GamebookManager::Instance.get();
    if (!gm) {
        RefuseMission("no gamebook");
        return;
    }
    level_ = gm->currentLevel;
    // currentLevel holds the last level finished, so 0 means a new mission: level 1 with 15 fuel
    // and the damage mark cleared. A value of 2 means level 3 with the stored fuel. The items come
    // from the gamebook in both cases.
    if (level_ != 0) {
        playerFoodPoints = StoredFuel();
    } else {
        playerFoodPoints = FIRST_LEVEL_FUEL;
        gm->isDamageTaken = false;
    }
    playerItems = gm->currentItems;
    // Must be cleared before InitGame, because a refusal in there sets it to true to stop
    // OnDestroy from writing back.
    isRetry = false;
    level_ += 1;
    if (!InitGame()) return;
    if (screen.onLevelLoaded) screen.onLevelLoaded(level_);
    Invoke("EndSetup", levelCardSeconds, [this] {
        doingSetup = false;
        if (screen.onSetupEnded) screen.onSetupEnded();
    });
}

// Returns false once the mission has been refused. doingSetup then stays true, since EndSetup is
// scheduled only after a success.
bool GameManager::InitGame() {
    doingSetup = true;
    const MissionData* record = mission();
    if (!record) {
        RefuseMission("no mission record");
        return false;
    }
    if (record->totalLevels <= 0) {
        RefuseMission("mission \"" + record->knot + "\" has " + std::to_string(record->totalLevels) + " levels");
        return false;
    }
    auto* battleRandom = world().services().Find<BattleRandom>();
    // The level is built from a generator of its own, so the logged seed, level and mission index
    // are what SetupScene works from. Without a BattleRandom service the shift keeps the upper 48
    // bits of a world random number.
    seed_ = battleRandom ? battleRandom->NextLevelSeed() : world().random().NextU64() >> 16;
    engine::Random random(seed_);
    std::optional<BoardLayout> layout = boardScript.SetupScene(level_, record->index, random);
    // The fixed board replaces a generated one only if generation succeeded, so a mission index
    // that names no board is refused even with fixedBoard set.
    if (layout && fixedBoard) layout = fixedBoard;
    if (!layout) {
        RefuseMission("no board for mission index " + std::to_string(record->index));
        return false;
    }
    board_ = std::make_unique<BoardState>(*layout, playerFoodPoints, playerItems);
    playerMotion_.Place(board_->player().cell);
    enemyMotions_.clear();
    // enemyMotions_[i] belongs to board_->enemies()[i]; MoveEnemies uses one index for both, so
    // the two lists must keep the same order and length.
    for (const auto& enemy : board_->enemies()) enemyMotions_.emplace_back(enemy.cell);
    world().log().Info("Battle: mission " + std::to_string(record->index) + " (" + record->knot + "), level " +
                       std::to_string(level_) + " of " + std::to_string(record->totalLevels) + ", seed " +
                       std::to_string(seed_));
    OnLevelStarted.Invoke(record->index, level_, seed_);
    CountsChanged();
    return true;
}

void GameManager::RefuseMission(const std::string& why) {
    world().log().Warning("Battle: mission refused (" + why + "); back to the story");
    outcome_ = MissionOutcome::Abort;
    isRetry = true;  // nothing of this level is written back
    if (gm) gm->isTutorial = false;
    world().scenes().LoadScene(MAIN_SCENE);
}

void GameManager::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
    // A retry, a refused mission or a manager that never loaded a level leaves the gamebook and
    // the stored fuel as they were.
    if (!gm || isRetry || !loaded_) return;
    gm->currentItems = playerItems;
    StoreFuel(playerFoodPoints);
    // Recording the finished level makes the next load play level_ + 1. The last level and an
    // abort leave currentLevel unchanged here.
    if (!CheckIfLastLevel() && !IsAbort) gm->currentLevel = level_;
    IsAbort = false;
    if (gm->isTutorial && CheckIfLastLevel()) gm->isTutorial = false;
}

// Without a LocalStorage service this reads 0, and StoreFuel below drops the value silently.
int GameManager::StoredFuel() const {
    const auto* prefs = world().services().Find<LocalStorage>();
    return prefs ? prefs->energy() : 0;
}

void GameManager::StoreFuel(int fuel) const {
    if (auto* prefs = world().services().Find<LocalStorage>()) prefs->SetEnergy(fuel);
}

// --- Turn loop -------------------------------------------------------------------------------

bool GameManager::CheckIfLastLevel() const {
    const MissionData* record = mission();
    return record && level_ >= record->totalLevels;
}

// The one gate for player moves, used by Update and again by TryPlayerStep for direct callers.
// board_ is tested first because a refused mission has none.
bool GameManager::CanPlayerAct() const {
    if (!board_ || outcome_ != MissionOutcome::None || levelLeft_) return false;
    if (!playersTurn || doingSetup || playerBusy()) return false;
    if (screen.holdsPiece && screen.holdsPiece()) return false;
    return !isDialogueVisibleOnScreen();
}

bool GameManager::isDialogueVisibleOnScreen() const {
    if (isAnnouncementVisible()) return true;
    for (const auto& window : windows_)
        if (window && window->isVisible) return true;
    return false;
}

// Motions step first, so an arrival can end the player's turn and start the enemies in the same
// frame. The back key is handled before the early return and therefore still works during setup
// and after the outcome. enemiesMoving keeps a second MoveEnemies from starting while one is
// running.
void GameManager::Update() {
    StepMotions(world().time().deltaTime());
    if (world().input().GetButtonDown("Cancel")) OnBackKey();
    if (!board_ || outcome_ != MissionOutcome::None || levelLeft_) return;
    if (CanPlayerAct()) {
        if (std::optional<Step> step = input.Read(world().input(), board_->player().cell)) TryPlayerStep(*step);
    } else {
        input.Reset();
    }
    if (!playersTurn && !enemiesMoving && !doingSetup) StartCoroutine(MoveEnemies());
}

// One press closes at most one thing. A visible announcement swallows the key; otherwise the modal
// dialog comes first, then the last added visible window, then the screen's own hook.
void GameManager::OnBackKey() {
    if (isAnnouncementVisible()) return;
    // The newest window first: the modal dialog answers as its last button would.
    if (ModalController* modal = GetComponent<ModalController>(); modal && modal->IsOpen()) {
        modal->AnswerNegative();
        return;
    }
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if (*it && (*it)->isVisible) {
            (*it)->Hide();
            return;
        }
    if (screen.onBackKey) screen.onBackKey();
}

void GameManager::StepMotions(double dt) {
    if (playerMotion_.Step(dt)) OnPlayerArrived();
    for (auto& motion : enemyMotions_) motion.Step(dt);
}

bool GameManager::TryPlayerStep(Step step) {
    if (!CanPlayerAct()) return false;
    const MoveResult result = board_->PlayerAttempt(step.dx, step.dy);
    OnPlayerMove.Invoke(step, board_->player().food);
    switch (result.kind) {
        // playersTurn stays true during the slide and isMoving_ blocks further steps until
        // OnPlayerArrived. The speed is in cells per second: a moveTime of 0.1 gives 10, so
        // moveTime must not be 0. Fuel is checked at once, so a step that empties the tank ends
        // the mission before a pickup in the entered cell can be collected.
        case MoveKind::Moved:
            SoundManager::PlayEffect(GameSound::Step);
            isMoving_ = true;
            playerMotion_.SlideTo(result.to, 1.0f / moveTime);
            CountsChanged();
            CheckIfGameOver();
            break;
        case MoveKind::Chop:
            // The lean lasts twice the delay so that it peaks when the chop lands: 0.3 s in all,
            // with the hit at 0.15 s. The enemies' turn starts without waiting for that.
            playerMotion_.Nudge(result.to, strikeDepth, 2 * chopSeconds);
            isAnimating_ = true;
            playersTurn = false;
            Invoke("ChopWall", chopSeconds, [this, wall = result.wallIndex] { ChopWall(wall); });
            break;
        default:
            playerMotion_.Nudge(result.to, bumpDepth, bumpSeconds);
            playersTurn = false;  // a bump costs the turn, not fuel
            break;
    }
    return true;
}

// Entering a cell takes effect here, at the end of the slide. On the exit playersTurn is left
// true, as levelLeft_ already blocks both sides.
void GameManager::OnPlayerArrived() {
    isMoving_ = false;
    if (outcome_ != MissionOutcome::None || levelLeft_) return;  // the tank ran dry on the way
    const EnteredCell entered = board_->PlayerEntered();
    if (entered.pickupIndex >= 0) {
        SoundManager::PlayEffect(GameSound::Pickup);
        const engine::GridCell c = board_->player().cell;
        const engine::Vector2 at{static_cast<float>(c.x), static_cast<float>(c.y)};
        if (screen.onEffect)
            screen.onEffect(entered.kind == PieceKind::Collectable ? BattleEffect::Collectable : BattleEffect::FuelGained,
                            at, entered.fuel);
    }
    CountsChanged();
    if (entered.kind == PieceKind::Exit) {
        LevelExit();
        return;
    }
    playersTurn = false;
}

void GameManager::ChopWall(int wallIndex) {
    // An enemy may have begun a strike before the chop lands (turnDelay 0.1 s against chopSeconds
    // 0.15 s), so the player stays busy while hits are pending.
    isAnimating_ = pendingHits_ > 0;
    if (outcome_ != MissionOutcome::None || levelLeft_) return;
    const engine::GridCell c = board_->walls()[static_cast<std::size_t>(wallIndex)].cell;
    board_->ChopWall(wallIndex);
    SoundManager::PlayEffect(GameSound::Chop);
    if (screen.onEffect) {
        screen.onEffect(BattleEffect::WallHit, {static_cast<float>(c.x), static_cast<float>(c.y)}, 0);
    }
    CountsChanged();
}

engine::Coroutine GameManager::MoveEnemies() {
    enemiesMoving = true;
    co_await engine::WaitSeconds{turnDelay};
    // With no enemies the pause is doubled, 0.2 s at the default, so the turn does not come back
    // at once.
    if (board_->enemies().empty()) co_await engine::WaitSeconds{turnDelay};
    for (std::size_t i = 0; i < board_->enemies().size(); ++i) {
        if (outcome_ != MissionOutcome::None || levelLeft_) break;
        const MoveResult result = board_->EnemyAttempt(i);
        // A resting enemy skips the wait at the end of the loop and adds no time to the turn.
        if (result.kind == MoveKind::Rest) continue;
        if (result.kind == MoveKind::Moved) {
            enemyMotions_[i].SlideTo(result.to, 1.0f / moveTime);
            while (enemyMotions_[i].moving()) co_await engine::NextFrame{};
        } else if (result.kind == MoveKind::Attack) {
            enemyMotions_[i].Nudge(result.to, strikeDepth, 2 * damageDelay);
            StartAttack(i);
        } else {
            enemyMotions_[i].Nudge(result.to, bumpDepth, bumpSeconds);
        }
        // This wait (0.1 s) is shorter than damageDelay (0.3 s), so the turn can return, and
        // OnTurnEnded be raised, before the last strike lands. isAnimating_ holds the player back
        // until then.
        co_await engine::WaitSeconds{moveTime};
    }
    if (outcome_ == MissionOutcome::None && !levelLeft_) {
        playersTurn = true;
        OnTurnEnded.Invoke(board_->Hash());
    }
    enemiesMoving = false;
}

void GameManager::StartAttack(std::size_t enemy) {
    isAnimating_ = true;
    // Strikes can overlap, so they are counted: with two pending, the first hit lowers the count
    // to 1 and the player stays busy until the second lands.
    ++pendingHits_;
    Invoke("DamagePlayer" + std::to_string(enemy), damageDelay, [this, enemy] { DamagePlayer(enemy); });
}

void GameManager::DamagePlayer(std::size_t enemy) {
    // Counted down before the early return, so the busy flag is right even when the hit itself no
    // longer matters.
    --pendingHits_;
    isAnimating_ = pendingHits_ > 0;
    if (outcome_ != MissionOutcome::None || levelLeft_) return;  // the mission was already decided
    board_->LoseFood(board_->enemies()[enemy].playerDamage);
    SoundManager::PlayEffect(GameSound::Hit);
    if (screen.onEffect) {
        const engine::GridCell c = board_->player().cell;
        const engine::Vector2 at{static_cast<float>(c.x), static_cast<float>(c.y)};
        screen.onEffect(BattleEffect::PlayerHit, at, 0);
        screen.onEffect(BattleEffect::FuelLost, at, board_->enemies()[enemy].playerDamage);
    }
    if (gm) gm->isDamageTaken = true;
    CountsChanged();
    CheckIfGameOver();
}

// Fuel of exactly 0 already loses. The count is copied out of the board first because OnDestroy
// stores playerFoodPoints, not the board's own number.
void GameManager::CheckIfGameOver() {
    if (board_->player().food > 0) return;
    playerFoodPoints = board_->player().food;
    GameOver();
}

void GameManager::LevelExit() {
    // Set first, so that pending hits and the enemy loop stop counting while the reload waits.
    levelLeft_ = true;
    playerFoodPoints = board_->player().food;
    playerItems = board_->player().items;
    if (CheckIfLastLevel()) {
        const MissionData* record = mission();
        // Reaching the last exit wins only with enough items: with maxItems 3, two items lose and
        // three win. record cannot be null here, since CheckIfLastLevel is true only with a
        // record.
        if (playerItems < record->maxItems)
            GameOver();
        else
            Victory();
        return;
    }
    // Reloading the same scene destroys this manager, whose OnDestroy passes on level, fuel and
    // items; the new one continues from them.
    Invoke("Restart", restartLevelDelay, [this] { world().scenes().LoadScene(SCENE); });
}

void GameManager::CountsChanged() {
    if (!board_ || !screen.onCountsChanged) return;
    const MissionData* record = mission();
    screen.onCountsChanged(board_->player().food, board_->player().items, record ? record->maxItems : 0);
}

}  // namespace Kelvane
