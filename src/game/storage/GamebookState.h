#pragma once
// Kelvane::GamebookState: a snapshot of the game in progress, saved as
// "GamebookManager" and "GamebookManagerPreBattle" and inside every checkpoint.

#include <memory>
#include <string>

#include "game/storage/MissionData.h"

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
};

}  // namespace Kelvane
