#pragma once
// The eleven achievement flags and their stored JSON form: one object with exactly the
// eleven members in declaration order, "true"/"false" literals, no white space, e.g.
// {"ACH_BATTLEFIELD":false,"ACH_CULT_PERSONALITY":true,...}

#include <array>
#include <string>
#include <string_view>

namespace Kelvane {

struct Achievement {
    bool ACH_BATTLEFIELD = false;
    bool ACH_CULT_PERSONALITY = false;
    bool ACH_FOREVER_WAR = false;
    bool ACH_FOUNDATION_LAYER = false;
    bool ACH_SPACESHIP_TROOPER = false;
    bool ACH_THE_CAPTAIN_ON_THE_BRIDGE = false;
    bool ACH_THE_FINAL_FRONTIER = false;
    bool ACH_THE_RED_PILL = false;
    bool ACH_THE_SPACE_CADET = false;
    bool ACH_TIME_MACHINE = false;
    bool ACH_VICTORS_GAME = false;

    static constexpr std::size_t COUNT = 11;

    // Field by declaration position (0..10).
    bool& Flag(std::size_t i);
    bool Flag(std::size_t i) const;

    bool operator==(const Achievement&) const = default;
};

// Member names in declaration order ("ACH_BATTLEFIELD", ...).
const std::array<std::string_view, Achievement::COUNT>& AchievementNames();
// Story variable names in the same order ("ach_battlefield", ...).
const std::array<std::string_view, Achievement::COUNT>& AchievementVariables();

// The JSON form above.
std::string SerializeAchievements(const Achievement& achievements);

// Reads the JSON form into `into`: members that are present set their field, other fields
// keep their value, unknown members are ignored. Returns false and leaves `into`
// untouched when the text is not a JSON object of booleans, or nests arrays and objects
// deeper than MAX_ACHIEVEMENTS_DEPTH; *error then says why.
inline constexpr int MAX_ACHIEVEMENTS_DEPTH = 32;
bool ReadAchievements(std::string_view json, Achievement& into, std::string* error = nullptr);

}  // namespace Kelvane
