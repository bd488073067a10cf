#pragma once
// Kelvane::GameManager: the battle scene's manager. Each load of "Mobile Boardgame" is one
// level: it reads what the mission carried over (the gamebook's level and collectables,
// the fuel in the preference "energy"), has the board built from the level's seed, runs the
// turn loop (the player moves, then every enemy in turn), and ends the mission: it moves the
// played story to the mission's outcome stitch, shows the outcome, restarts the mission on
// request or returns to "Mobile Main".
//
// The outcome of a mission is decided once: after victory, defeat or abort, and from the
// moment the player enters a level's exit, no step, pickup, hit or enemy turn counts.
// A retry keeps the tutorial a tutorial (no energy cost, its own defeat stitch), and its
// energy point stays spent through the restored pre-battle snapshot, so retries run out.
// A mission record that is missing or names no board is refused with a log line and the
// story scene comes back.
//
// The scene layout sets the hooks in `screen` (labels, the modal dialog); every hook is
// optional, so a test can run the manager bare.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/grid/PieceMotion.h"
#include "game/battle/BoardManager.h"
#include "game/battle/BoardState.h"
#include "game/battle/PlayerInput.h"
#include "game/shell/SceneNames.h"
#include "game/shell/WindowHost.h"
#include "game/ui/DialogueView.h"

namespace Kelvane {

class Gamebook;
struct MissionData;

enum class MissionOutcome { None, Victory, Defeat, Abort };
const char* OutcomeName(MissionOutcome outcome);

// What the battle effects show: where (board cells) and how much.
enum class BattleEffect { FuelGained, FuelLost, Collectable, WallHit, PlayerHit, Victory };

// What the manager asks of the battle screen.
struct BattleScreen {
    std::function<void(int level)> onLevelLoaded;           // the level card, for ~2 s
    std::function<void()> onSetupEnded;                     // the card goes, moves begin
    std::function<void(int food, int items, int maxItems)> onCountsChanged;
    std::function<void()> showVictoryScreen;
    std::function<void(bool canRetry)> showGameOverScreen;
    std::function<void()> onBackKey;                        // Escape with no window open
    std::function<bool()> holdsPiece;                       // true during a look: no moves
    std::function<void(BattleEffect, engine::Vector2 cell, int amount)> onEffect;
};

class GameManager : public engine::Component, public WindowHost {
public:
    static inline engine::Ref<GameManager> Instance;
    static constexpr const char* SCENE = SceneNames::BOARDGAME;
    static constexpr const char* MAIN_SCENE = SceneNames::MAIN;
    static constexpr int FIRST_LEVEL_FUEL = 15;

    // --- Set in the layout ---------------------------------------------------------------
    float turnDelay = 0.1f;
    float moveTime = 0.1f;          // a slide of one cell, player and enemies alike
    float levelCardSeconds = 2.0f;  // setup time before the first move
    float chopSeconds = 0.15f;
    float damageDelay = 0.3f;
    float restartLevelDelay = 1.0f;
    float restartDelay = 1.0f;
    // How far (cells) a piece leans into the cell it bumps against, or chops or strikes;
    // a strike's lean peaks as its hit lands.
    float bumpDepth = 0.12f;
    float bumpSeconds = 0.16f;
    float strikeDepth = 0.3f;
    BoardManager boardScript;
    std::optional<BoardLayout> fixedBoard;  // played instead of a generated board (tests)
    BattleScreen screen;
    PlayerInput input;

    // --- State ---------------------------------------------------------------------------
    int playerFoodPoints = 0;
    int playerItems = 0;
    bool playersTurn = true;
    bool isRetry = false;
    bool IsAbort = false;
    bool enemiesMoving = false;
    bool doingSetup = true;
    Gamebook* gm = nullptr;

    int Level() const { return level_; }
    std::uint64_t seed() const { return seed_; }
    const BoardState* board() const { return board_.get(); }
    const MissionData* mission() const;
    MissionOutcome outcome() const { return outcome_; }
    bool levelLeft() const { return levelLeft_; }
    // The piece positions as they slide (board cells, fractional during a slide).
    engine::Vector2 PlayerPosition() const { return playerMotion_.position(); }
    engine::Vector2 EnemyPosition(std::size_t index) const;
    // Where the pieces are drawn: their positions plus the lean of a bump, chop or strike.
    engine::Vector2 PlayerDrawPosition() const { return playerMotion_.drawPosition(); }
    engine::Vector2 EnemyDrawPosition(std::size_t index) const;
    bool playerBusy() const { return isMoving_ || isAnimating_; }

    // Raised for the autoplay transcript and tests.
    engine::Event<int, int, std::uint64_t> OnLevelStarted;  // mission, level, seed
    engine::Event<Step, int> OnPlayerMove;                  // the step tried, fuel after it
    engine::Event<MissionOutcome, int> OnOutcome;           // outcome, level
    engine::Event<std::uint64_t> OnTurnEnded;               // board hash when the turn returns to the player

    // --- Operations ----------------------------------------------------------------------
    bool CheckIfLastLevel() const;
    // Tries one step of the player (as the input would); false when moves are not taken now.
    bool TryPlayerStep(Step step);
    void Victory();
    void GameOver();
    void AbortMission();
    void ResetGameState();
    void ExitGame();
    bool CanRetry() const;
    // Whether a window of the scene (the modal dialog and the announcement among them) is on
    // screen; it blocks moves.
    bool isDialogueVisibleOnScreen() const;
    // The victory or defeat window: it blocks moves and the back key, and is not closed by it.
    void SetAnnouncement(DialogueView& window) { announcement_ = &window; }
    bool isAnnouncementVisible() const { return announcement_ && announcement_->isVisible; }

    // --- WindowHost ----------------------------------------------------------------------
    void AddWindow(DialogueView& window) override { windows_.push_back(&window); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnLevelLoaded();
    bool InitGame();
    void RefuseMission(const std::string& why);
    bool CanPlayerAct() const;
    void OnBackKey();
    void StepMotions(double dt);
    void OnPlayerArrived();
    void ChopWall(int wallIndex);
    void StartAttack(std::size_t enemy);
    void DamagePlayer(std::size_t enemy);
    void CheckIfGameOver();
    void LevelExit();
    void CountsChanged();
    bool Decide(MissionOutcome outcome);
    void JumpToDefeat();
    void SaveGame(const char* reason);
    int StoredFuel() const;
    void StoreFuel(int fuel) const;
    engine::Coroutine MoveEnemies();

    int level_ = 0;
    std::uint64_t seed_ = 0;
    std::unique_ptr<BoardState> board_;
    engine::PieceMotion playerMotion_;
    std::vector<engine::PieceMotion> enemyMotions_;
    bool isMoving_ = false;
    bool isAnimating_ = false;
    int pendingHits_ = 0;
    bool levelLeft_ = false;
    bool loaded_ = false;
    MissionOutcome outcome_ = MissionOutcome::None;
    engine::Subscription sceneSub_;
    std::vector<engine::Ref<DialogueView>> windows_;
    engine::Ref<DialogueView> announcement_;
};

}  // namespace Kelvane
