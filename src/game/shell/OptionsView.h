#pragma once
// Kelvane::OptionsView: the options window with four tabs. Audio: music and sound
// effects on/off and their volumes. Text: text size, line spacing and font style, each a
// SelectorView. Language: English, Bulgarian or Russian. Access: the reveal speed of the
// story page and the intro (slow, normal, fast, instant) and auto-continue of a lone
// "Continue", the high-contrast theme, the interface size (100 to 175 %) and reading aloud:
// on or off, its rate and its voice (when espeak-ng's data is missing the toggle is locked
// off and a message says so). Nothing changes until apply:
// then the controls are written into the live settings record and applied at once (the
// music and sounds, and the story page's text). A new language asks first; yes stores it,
// resets the game, stops every later save of the old game and ends the program, so the
// next start plays the new language from its beginning.
//
// Each opening shows the settings in force (changes closed without apply are dropped).
// One template serves every scene: the main scene opens it from its panel, the menu from
// its options button. Its questions go through the scene's ModalController.
//
// The first opening after the settings file was found damaged shows the fixed warning
// "Warning! Settings file is corrupted! Reverting to default values." once.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "game/storage/Settings.h"
#include "game/ui/DialogueView.h"

namespace engine {
class Button;
class GameObject;
class Label;
class Slider;
class Toggle;
}  // namespace engine

namespace Kelvane {

class GamebookManager;

// Steps through a list of option texts with two arrow buttons. The current selection is
// read from the shown text.
class SelectorView : public engine::Component {
public:
    engine::Label* label = nullptr;  // the first child label, taken on creation when unset
    engine::Button* incBtn = nullptr;
    engine::Button* decBtn = nullptr;
    std::vector<std::string> selectorOptions;
    int value = 0;

    void OnRightArrowButtonClick();
    void OnLeftArrowButtonClick();
    // Shows selectorOptions[index] when index is valid; otherwise nothing.
    void UpdateValue(int index);
    void RefreshShownValue() { UpdateValue(value); }
    // The first option equal to the shown text, or 0.
    int GetCurrentSelectionIndex() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::vector<engine::Subscription> subs_;
};

class OptionsView : public DialogueView {
public:
    static constexpr const char* CORRUPTED_WARNING = "Warning! Settings file is corrupted! Reverting to default values.";
    static constexpr int AUDIO_TAB = 0;
    static constexpr int TEXT_TAB = 1;
    static constexpr int LANGUAGE_TAB = 2;
    static constexpr int ACCESS_TAB = 3;
    static constexpr int TAB_COUNT = 4;

    // --- Set in the layout -----------------------------------------------------------------
    std::array<engine::Button*, TAB_COUNT> tabButtons{};
    std::array<engine::GameObject*, TAB_COUNT> tabContainers{};
    engine::Toggle* music = nullptr;
    engine::Toggle* sound = nullptr;
    engine::Slider* musicVolume = nullptr;
    engine::Slider* soundVolume = nullptr;
    SelectorView* fontSize = nullptr;
    SelectorView* lineHeight = nullptr;
    SelectorView* fontStyle = nullptr;
    SelectorView* language = nullptr;
    SelectorView* revealSpeed = nullptr;
    engine::Toggle* autoAdvance = nullptr;
    engine::Toggle* speech = nullptr;
    SelectorView* speechRate = nullptr;
    SelectorView* speechVoice = nullptr;
    engine::Label* speechMessage = nullptr;  // why speech is unavailable
    engine::Label *labelSpeech = nullptr, *labelSpeechRate = nullptr, *labelSpeechVoice = nullptr;
    engine::Toggle* highContrast = nullptr;
    SelectorView* uiScale = nullptr;
    engine::Label *labelHighContrast = nullptr, *labelUiScale = nullptr;
    engine::Label *labelRevealSpeed = nullptr, *labelAutoAdvance = nullptr;
    engine::Label *labelFontSize = nullptr, *labelLineHeight = nullptr, *labelFontStyle = nullptr;
    engine::Label *labelMusic = nullptr, *labelMusicVolume = nullptr, *labelMusicToggle = nullptr;
    engine::Label *labelAudio = nullptr, *labelAudioVolume = nullptr, *labelAudioToggle = nullptr;
    engine::Label *labelLang = nullptr, *title = nullptr;
    std::array<engine::Label*, TAB_COUNT> tabLabels{};
    engine::Button* closeBtn = nullptr;
    engine::Button* applyBtn = nullptr;

    // --- Taken before the first frame ------------------------------------------------------
    std::shared_ptr<Settings> _settings;  // the live record itself, not a copy
    GamebookManager* _gm = nullptr;

    void Show() override;
    void StorageToUI();
    void StorageToUILang();
    void RefreshText();
    // Locks the speech rows when speech cannot be heard and shows why.
    void RefreshSpeechAvailability();
    void UIToStorage();
    void SetTabActive(int index);
    void OnTabButtonClick(int id);
    void OnUIElementClick();
    void OnApplyButtonClick();
    static int LangToIndex(const std::string& langShortcode);
    static std::string IndexToShortcode(int index);

protected:
    void Start() override;

private:
    void ChangeLanguage();
    std::string Text(const char* key) const;

    std::vector<engine::Subscription> subs_;
};

// The window's layout: a dimmed backdrop, the panel with the title, the tab row, the four
// pages and the close and apply buttons; sized to fit a 720x1280 and a 1280x720 window.
engine::Template OptionsViewTemplate();

}  // namespace Kelvane
