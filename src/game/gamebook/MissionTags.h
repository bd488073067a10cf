#pragma once
// Builds a mission record from the nine tags at the start of a mission knot:
//   "description: ...", "rewards: ...", "energy: ...", "time: ...", "difficulty: ...",
//   "mission: N", "levels: N", "objective: ...", "maxItems: N"
// Each prefix is removed wherever it occurs; the first five values are upper-cased
// (Cyrillic too), the three numbers must be decimal 32-bit integers and the objective
// is kept as written.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/storage/MissionData.h"

namespace Kelvane {

// A mission knot whose tags break the rules above. The message names the knot and the tag.
class MissionTagError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MissionLimits {
    // Mission indices the battle has boards for: [0, missionCount).
    int missionCount = 8;
};

// Throws MissionTagError for fewer than nine tags, a number that does not parse, a
// mission index out of range or a level or item count below zero.
std::shared_ptr<MissionData> BuildMissionData(const std::vector<std::string>& tags, std::string_view knot,
                                              MissionLimits limits = {});

// Upper-cases UTF-8 text with full Unicode case mapping (so "миссия" becomes "МИССИЯ").
std::string ToUpperUtf8(std::string_view text);

}  // namespace Kelvane
