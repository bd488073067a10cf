#pragma once
// Kelvane::GamebookState: a snapshot of the game in progress, saved as
// "GamebookManager" and "GamebookManagerPreBattle" and inside every checkpoint.

#include <memory>
#include <string>

#include "game/storage/MissionData.h"
#include "game/storage/SaveIdentity.h"

namespace Kelvane {

struct GamebookState {
    GamebookState() = default;
    GamebookState(std::string storyState, std::shared_ptr<Kelvane::MissionData> missionData)
        : StoryState(std::move(storyState)), MissionData(std::move(missionData)) {}

    // The played story's state as the narrative runtime serializes it (JSON text).
    std::string StoryState;
    // The mission record current when the snapshot was taken: the manager's own object,
    // not a copy, and it stays shared through a save and load. May be null.
    std::shared_ptr<Kelvane::MissionData> MissionData;
    // The story it was played on and the steps that led here; null in saves written
    // before identities were kept, or when the stored identity was damaged.
    std::shared_ptr<SaveIdentity> identity;
    // Why a stored identity was dropped while reading (empty when sound or absent); the
    // snapshot itself loads as before.
    std::string identityFault;
};

}  // namespace Kelvane
