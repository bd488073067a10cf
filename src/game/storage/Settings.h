#pragma once
// Kelvane::Settings: the user's audio and reading settings, saved as "settings". A new
// record holds the defaults.

#include <cstdint>

namespace Kelvane {

struct Settings {
    bool musicValue = true;
    float musicVolume = 0.35f;
    bool soundValue = true;
    float soundVolume = 1.0f;
    std::int32_t fontSizeValue = 1;    // 0 small, 1 normal
    std::int32_t lineHeightValue = 1;  // 0 normal, 1 large, 2 extra large
    std::int32_t fontStyleValue = 0;   // 0 fancy, 1 normal
    std::int32_t difficultyValue = 1;  // stored, read by nothing

    bool operator==(const Settings&) const = default;
};

}  // namespace Kelvane
