#pragma once
// Kelvane::SettingsManager: the long-lived owner of the user's settings record. At
// creation it reads "settings" (FileManager); a missing file gives the defaults quietly,
// a damaged file or one with values out of range gives a warning, the defaults and
// IsFileCorrupted (the options window warns the player once). Before its first frame,
// and whenever a record is set, the record is applied: SettingsApplied is raised, and the
// sound manager on the same object and the reading views listen to it. The record is
// saved when a new one is set (the options window's apply), when the manager is disabled
// and when it is destroyed.
//
// FontHelper turns the reading part into the font size and line spacing of the story page
// and the intro.

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "game/storage/Settings.h"
#include "game/ui/Palette.h"
#include "game/ui/SceneSingleton.h"

namespace Kelvane {

class SettingsManager : public SceneSingleton<SettingsManager> {
public:
    static constexpr const char* FILE_NAME = "settings";

    // The live record (shared with the options window, which edits it through Apply).
    const std::shared_ptr<Kelvane::Settings>& Settings() const { return settings_; }
    // Stores the record, applies it (OnSettingsUpdate) and saves it.
    void SetSettings(std::shared_ptr<Kelvane::Settings> settings);
    const std::shared_ptr<Kelvane::Settings>& SettingsDefault() const { return settingsDefault_; }
    bool IsFileCorrupted() const { return isFileCorrupted_; }
    void SetIsFileCorrupted(bool value) { isFileCorrupted_ = value; }

    // Raises SettingsApplied with the live record.
    void OnSettingsUpdate();
    engine::Event<const Kelvane::Settings&> SettingsApplied;

    // The live record of the registered manager, or a default record without one.
    static const Kelvane::Settings& Current();

    // Why a read record is refused although it decoded: empty when every value is one
    // the game offers (fontSizeValue 0-1, lineHeightValue 0-2, fontStyleValue 0-2,
    // revealSpeedValue 0-3, uiScaleValue 0-3, speechRateValue 0-2, speechVoiceValue 0-1).
    static std::string RangeProblem(const Kelvane::Settings& settings);

    // The palette of the theme a record chooses, and of the live record: what every screen
    // is built with.
    static const Palette& Look(const Kelvane::Settings& settings) {
        return PaletteOf(settings.highContrastValue ? Theme::HighContrast : Theme::Standard);
    }
    static const Palette& Look() { return Look(Current()); }
    // How much larger than the layout's own size the interface is drawn: 1, 1.25, 1.5 or
    // 1.75 (1 for a value out of range).
    static float UiScale(const Kelvane::Settings& settings) {
        return settings.uiScaleValue >= 1 && settings.uiScaleValue <= 3 ? 1.0f + 0.25f * settings.uiScaleValue : 1.0f;
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Load();
    void Save();

    std::shared_ptr<Kelvane::Settings> settings_ = std::make_shared<Kelvane::Settings>();
    std::shared_ptr<Kelvane::Settings> settingsDefault_ = std::make_shared<Kelvane::Settings>();
    bool isFileCorrupted_ = false;
    // The theme the built screens wear: what the scene built before this manager woke
    // could only read the defaults, so the first apply restyles it.
    const Palette* appliedLook_ = &STANDARD_PALETTE;
};

// The palette in force (SettingsManager::Look()), for the builders of every screen.
inline const Palette& Look() { return SettingsManager::Look(); }

// Reading sizes from the live settings (the defaults when there is no manager).
struct FontHelper {
    static constexpr float SMALL_FONT = 24;
    static constexpr float NORMAL_FONT = 28;
    static constexpr float NORMAL_LH = 1.25f;
    static constexpr float LARGE_LH = 1.5f;
    static constexpr float EXTRA_LARGE_LH = 2.0f;

    static float GetFontSize(const Kelvane::Settings& s) { return s.fontSizeValue == 1 ? NORMAL_FONT : SMALL_FONT; }
    static float GetLineHeight(const Kelvane::Settings& s) {
        return s.lineHeightValue == 2 ? EXTRA_LARGE_LH : s.lineHeightValue == 1 ? LARGE_LH : NORMAL_LH;
    }
    // True for the "normal" font style, false for "fancy" and "dyslexia-friendly".
    static bool IsNormalStyle(const Kelvane::Settings& s) { return s.fontStyleValue == 1; }
    // The story page's fade per revealed line: slow lines fade in one after another, normal
    // reveals one line a frame, fast and instant show the whole page on its first frame.
    static float GetLineRevealSeconds(const Kelvane::Settings& s) {
        return s.revealSpeedValue == 0 ? 0.6f : s.revealSpeedValue == 1 ? 0.001f : 0.0f;
    }
    // The intro typewriter's delay a character; 0 shows each line whole at once.
    static float GetSecondsPerChar(const Kelvane::Settings& s) {
        constexpr float PACE[] = {0.05f, 0.02f, 0.007f, 0.0f};
        return s.revealSpeedValue >= 0 && s.revealSpeedValue <= 3 ? PACE[s.revealSpeedValue] : PACE[1];
    }
    // How long a lone "Continue" waits before it is taken by itself: time to read the
    // page's new text at about 15 characters a second, at least 2 s, at most 20 s.
    static float GetAutoAdvanceSeconds(std::size_t newCharacters) {
        const float seconds = 2.0f + static_cast<float>(newCharacters) / 15.0f;
        return seconds > 20.0f ? 20.0f : seconds;
    }
    // The characters a reader reads in a story line: code points, without the leading
    // markup tokens (">>META>> " and the like), which are never shown.
    static std::size_t ReadCharacters(std::string_view text) {
        while (text.starts_with(">>")) {
            const std::size_t end = text.find(">>", 2);
            if (end == std::string_view::npos) break;
            text.remove_prefix(end + 2);
            while (text.starts_with(' ')) text.remove_prefix(1);
        }
        std::size_t characters = 0;
        for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
        return characters;
    }
    static float GetFontSize() { return GetFontSize(SettingsManager::Current()); }
    static float GetLineHeight() { return GetLineHeight(SettingsManager::Current()); }
};

}  // namespace Kelvane
