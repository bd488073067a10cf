#pragma once
// Kelvane::Settings: the user's audio and reading settings, saved as "settings". A new
// record holds the defaults. The members after difficultyValue came later: a file
// written without them still loads and they keep their defaults.

#include <cstdint>

namespace Kelvane {

struct Settings {
    bool musicValue = true;
    float musicVolume = 0.35f;
    bool soundValue = true;
    float soundVolume = 1.0f;
    std::int32_t fontSizeValue = 1;    // 0 small, 1 normal
    std::int32_t lineHeightValue = 1;  // 0 normal, 1 large, 2 extra large
    std::int32_t fontStyleValue = 0;   // 0 fancy, 1 normal, 2 dyslexia-friendly
    std::int32_t difficultyValue = 1;  // stored, read by nothing
    std::int32_t revealSpeedValue = 1;  // 0 slow, 1 normal, 2 fast, 3 instant
    bool autoAdvanceValue = false;      // single "Continue" choices go on by themselves
    bool highContrastValue = false;     // the high-contrast theme
    std::int32_t uiScaleValue = 0;      // 0 100 %, 1 125 %, 2 150 %, 3 175 %
    bool speechValue = false;           // lines and choices are read aloud
    std::int32_t speechRateValue = 1;   // 0 slow, 1 normal, 2 fast
    std::int32_t speechVoiceValue = 0;  // 0 male, 1 female

    bool operator==(const Settings&) const = default;
};

}  // namespace Kelvane
