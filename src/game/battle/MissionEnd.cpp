// GameManager: the end of a mission (victory, defeat, abort), its retry and the way back
// to the story.
#include "engine/core/World.h"
#include "game/battle/GameManager.h"
#include "game/gamebook/Gamebook.h"
#include "game/shell/SoundManager.h"

namespace Kelvane {

bool GameManager::Decide(MissionOutcome outcome) {
    if (outcome_ != MissionOutcome::None) return false;
    outcome_ = outcome;
    OnOutcome.Invoke(outcome, level_);
    return true;
}

void GameManager::SaveGame(const char* reason) {
    if (gm) gm->SaveNow(reason);
}

void GameManager::Victory() {
    if (!Decide(MissionOutcome::Victory)) return;
    SoundManager::PlayEffect(GameSound::Victory);
    if (screen.onEffect) screen.onEffect(BattleEffect::Victory, PlayerPosition(), 0);
    if (SoundManager* sound = SoundManager::Instance.get()) sound->StopMusic();
    if (screen.showVictoryScreen) screen.showVictoryScreen();
    if (!gm) return;
    if (!gm->isDamageTaken) {
        gm->SetStoryVariable("damage_taken", ink::Value(false));  // logged when the story lacks it
    }
    gm->JumpTo(gm->MissionData->knot + ".victory");
    SaveGame("battle won");
}

void GameManager::JumpToDefeat() {
    if (!gm) return;
    // The tutorial stays the tutorial until the mission really ends (ExitGame), so a retry
    // of it is free and its defeat never ends the story.
    if (gm->isTutorial) {
        gm->JumpTo("tutorial_mission.defeat");
        return;
    }
    gm->JumpTo(gm->MissionData->knot + ".defeat");
    if (gm->Energy() <= 0) gm->JumpTo("the_end");
}

void GameManager::GameOver() {
    if (!Decide(MissionOutcome::Defeat)) return;
    SoundManager::PlayEffect(GameSound::Defeat);
    if (SoundManager* sound = SoundManager::Instance.get()) sound->StopMusic();
    JumpToDefeat();
    SaveGame("battle lost");
    if (screen.showGameOverScreen) screen.showGameOverScreen(CanRetry());
}

bool GameManager::CanRetry() const { return gm && (gm->isTutorial || gm->Energy() > 0); }

void GameManager::AbortMission() {
    IsAbort = true;
    if (!Decide(MissionOutcome::Abort)) {
        // Decided already (the outcome window is up): quitting only leaves.
        ExitGame();
        return;
    }
    JumpToDefeat();
    ExitGame();
}

void GameManager::ExitGame() {
    level_ = 0;
    playerItems = 0;
    if (gm) {
        gm->currentLevel = 0;
        gm->isTutorial = false;
        SaveGame("battle left");
    }
    world().scenes().LoadScene(MAIN_SCENE);
}

void GameManager::ResetGameState() {
    if (!gm || isRetry || !CanRetry()) return;
    // The energy before the restore already carries every earlier retry's cost; the
    // snapshot would give it back, so the cost is taken from it rather than from the
    // restored value.
    const int energyBefore = gm->Energy();
    gm->LoadGamebookStatePreBattle();
    gm->currentLevel = 0;
    playerItems = 0;
    gm->currentItems = 0;
    if (!gm->isTutorial) gm->SetEnergy(energyBefore - 1);
    isRetry = true;
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlayMusic();
    // Stop the level where it stands: nothing more counts until the reload.
    if (outcome_ == MissionOutcome::None) outcome_ = MissionOutcome::Abort;
    SaveGame("battle retried");
    Invoke("Restart", restartDelay, [this] { world().scenes().LoadScene(SCENE); });
}

}  // namespace Kelvane
