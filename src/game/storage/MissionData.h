#pragma once
// Kelvane::MissionData: the mission record that travels from the story to the battle
// (built from a mission knot's tags by the world map and the tutorial button). Stored
// inside game snapshots as the class Kelvane.MissionData.

#include <cstdint>
#include <string>

namespace Kelvane {

struct MissionData {
    std::string description;  // upper-cased
    std::string rewards;      // upper-cased
    std::string energy;       // upper-cased
    std::string time;         // upper-cased
    std::string difficulty;   // "EASY", "MEDIUM" or "HARD" choose the map colour
    std::int32_t index = 0;
    std::int32_t totalLevels = 0;
    std::string objective;    // as written in the tag
    std::int32_t maxItems = 0;
    std::string knot;         // the mission's knot path

    MissionData() = default;
    MissionData(std::string description, std::string rewards, std::string energy, std::string time,
                std::string difficulty, std::int32_t index, std::int32_t totalLevels, std::string objective,
                std::int32_t maxItems, std::string knot)
        : description(std::move(description)), rewards(std::move(rewards)), energy(std::move(energy)),
          time(std::move(time)), difficulty(std::move(difficulty)), index(index), totalLevels(totalLevels),
          objective(std::move(objective)), maxItems(maxItems), knot(std::move(knot)) {}

    bool operator==(const MissionData&) const = default;
};

}  // namespace Kelvane
