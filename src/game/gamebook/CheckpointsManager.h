#pragma once
// Kelvane::CheckpointsManager: the checkpoints the player has reached, kept in the save
// file "Checkpoints". Lives on the main scene's controller object; reads the file when
// created.
//
// A checkpoint reached again (same id) takes the new game state AND the new printed
// lines, and the file is written at once, so the state and the text shown when it is
// loaded always belong together and survive a scene load or a crash.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/storage/Checkpoints.h"

namespace engine {
class Log;
}

namespace Kelvane {

class FileManager;
class Gamebook;

class CheckpointsManager : public engine::Component {
public:
    static constexpr const char* SAVE_NAME = "Checkpoints";

    std::shared_ptr<Checkpoints> Storage;

    // Raised by LoadCheckpoint after the game state was restored, with the checkpoint's
    // printed lines; the main scene puts them on the page and reloads itself.
    engine::Event<const Checkpoint&> OnCheckpointLoaded;

    // Reads the file (a missing or unreadable one gives an empty list; unreadable is
    // logged). Called from Awake; tests may call it directly.
    void LoadFrom(FileManager& files, engine::Log& log);

    // Records the checkpoint and writes the file. Save errors reach the caller.
    void AddCheckpoint(const Checkpoint& checkpoint);
    void StoreCheckpoints();
    // Restores the checkpoint's game into `gamebook` and raises OnCheckpointLoaded.
    // Returns false (logged; nothing changed) when the checkpoint's state is refused.
    bool LoadCheckpoint(const Checkpoint& checkpoint, Gamebook& gamebook);

protected:
    void Awake() override;

private:
    FileManager* files_ = nullptr;
    engine::Log* log_ = nullptr;
};

}  // namespace Kelvane
