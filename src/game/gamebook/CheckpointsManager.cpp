/*
 * Keeps the list of reached checkpoints in memory and writes the whole list to its save file after
 * each addition. Awake finds the file service and loads the list. Loading a checkpoint passes its
 * state to the Gamebook, refreshes the Gamebook's copied values and then tells the listeners, in
 * that order, so they see the restored game.
 */
#include "game/gamebook/CheckpointsManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/gamebook/Gamebook.h"
#include "game/storage/FileManager.h"

namespace Kelvane {

void CheckpointsManager::Awake() {
    engine::World& w = world();
    if (auto* files = w.services().Find<FileManager>()) LoadFrom(*files, w.log());
    else w.log().Warning("CheckpointsManager: no FileManager service; checkpoints are not kept");
}

void CheckpointsManager::LoadFrom(FileManager& files, engine::Log& log) {
    files_ = &files;
    log_ = &log;
    try {
        Storage = files.Load<Checkpoints>(SAVE_NAME);
    } catch (const std::exception& e) {
        log.Info(e.what());
        Storage.reset();
    }
    if (!Storage) Storage = std::make_shared<Checkpoints>();
}

void CheckpointsManager::AddCheckpoint(const Checkpoint& checkpoint) {
    if (!Storage) Storage = std::make_shared<Checkpoints>();
    for (Checkpoint& existing : Storage->checkpoints) {
        if (existing.id != checkpoint.id) continue;
        existing.state = checkpoint.state;
        // A checkpoint that brings no printed lines leaves the stored ones in place.
        if (checkpoint.renderedContent) existing.renderedContent = checkpoint.renderedContent;
        StoreCheckpoints();
        return;
    }
    Storage->checkpoints.push_back(checkpoint);
    StoreCheckpoints();
}

void CheckpointsManager::StoreCheckpoints() {
    // Without a file service files_ stays null, and checkpoints last only as long as Storage does.
    if (Storage && files_) files_->Save(*Storage, SAVE_NAME);
}

bool CheckpointsManager::LoadCheckpoint(const Checkpoint& checkpoint, Gamebook& gamebook) {
    // The state is dereferenced below, so an entry without one is turned away first.
    if (!checkpoint.state) {
        if (log_) log_->Warning("Checkpoint " + std::to_string(checkpoint.id) + " has no saved state; not loaded");
        return false;
    }
    if (!gamebook.SetGamebookState(*checkpoint.state)) return false;
    gamebook.GetValuesFromStory();
    gamebook.isCheckpointLoaded = true;
    OnCheckpointLoaded.Invoke(checkpoint);
    return true;
}

}  // namespace Kelvane
