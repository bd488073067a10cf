/*
 * Moves settings between the stored records and the controls of the options window, and steps
 * selectors through their option texts. Values travel from the live Settings record to the
 * controls when the window starts or is shown again, and back only on apply. The language takes a
 * separate path through LocalStorage, with a question first and a quit after. Set-up order
 * matters: option texts have to be filled before a selector can show its value, and speech
 * availability is applied after the stored values are loaded.
 */
#include "game/shell/OptionsView.h"

#include <algorithm>

#include "engine/widgets/Label.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Toggle.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/ClickSound.h"
#include "game/shell/ModalController.h"
#include "game/shell/SpeechManager.h"
#include "game/storage/LocalStorage.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {

// --- SelectorView ---------------------------------------------------------------------------

void SelectorView::Awake() {
    // An arrow is subscribed only if its pointer is already set when this runs; one assigned later
    // would not respond to clicks.
    if (!label) label = gameObject().GetComponentInChildren<engine::Label>(true);
    if (incBtn) subs_.push_back(incBtn->onClick.Subscribe([this] { OnRightArrowButtonClick(); }));
    if (decBtn) subs_.push_back(decBtn->onClick.Subscribe([this] { OnLeftArrowButtonClick(); }));
}

void SelectorView::Start() { RefreshShownValue(); }

void SelectorView::Update() {
    // Checked on every update, so the arrows follow the shown text whoever changed it. With no
    // options the index is 0 and the last index is -1, which locks both arrows; the cast to int
    // keeps that -1 from wrapping round.
    const int current = GetCurrentSelectionIndex();
    if (decBtn) decBtn->interactable = current > 0;
    if (incBtn) incBtn->interactable = current < static_cast<int>(selectorOptions.size()) - 1;
}

void SelectorView::OnRightArrowButtonClick() {
    PlayClickSound(world());
    // Steps from the shown text, not from the old `value`. UpdateValue checks the range only for
    // the display, so it is the arrow lock in Update that keeps `value` within the list.
    value = GetCurrentSelectionIndex() + 1;
    UpdateValue(value);
}

void SelectorView::OnLeftArrowButtonClick() {
    PlayClickSound(world());
    value = GetCurrentSelectionIndex() - 1;
    UpdateValue(value);
}

void SelectorView::UpdateValue(int index) {
    if (label && index >= 0 && index < static_cast<int>(selectorOptions.size()))
        label->text = selectorOptions[static_cast<std::size_t>(index)];
}

// Option texts within one list must differ. With "A", "A", "B" the second entry would read as
// index 0, and the right arrow would lead back to 1 and never reach "B". Text that is not in the
// list counts as the first option.
int SelectorView::GetCurrentSelectionIndex() const {
    if (!label) return 0;
    const auto it = std::find(selectorOptions.begin(), selectorOptions.end(), label->text);
    return it == selectorOptions.end() ? 0 : static_cast<int>(it - selectorOptions.begin());
}

// --- OptionsView: set-up ----------------------------------------------------------------------

void OptionsView::Start() {
    // Without a SettingsManager the window works on a default record of its own, so the controls
    // still have something to load from and write to.
    SettingsManager* settings = SettingsManager::Instance.get();
    _settings = settings ? settings->Settings() : std::make_shared<Settings>();
    _gm = GamebookManager::Instance.get();
    for (int i = 0; i < TAB_COUNT; ++i)
        if (tabButtons[i]) subs_.push_back(tabButtons[i]->onClick.Subscribe([this, i] { OnTabButtonClick(i); }));
    if (applyBtn) subs_.push_back(applyBtn->onClick.Subscribe([this] { OnApplyButtonClick(); }));
    if (closeBtn)
        subs_.push_back(closeBtn->onClick.Subscribe([this] {
            PlayClickSound(world());
            OnCloseButtonClick();
        }));
    for (engine::Toggle* toggle : {music, sound, autoAdvance, highContrast, speech})
        if (toggle) subs_.push_back(toggle->onValueChanged.Subscribe([this](bool) { OnUIElementClick(); }));
    // The translated option lists are still empty at this point, so StorageToUI sets the
    // selectors' values but can show no text for them. RefreshText then fills the lists, and the
    // loop at the end shows the values. RefreshText also needs `_gm`, taken above.
    StorageToUI();
    StorageToUILang();
    RefreshText();
    SetTabActive(AUDIO_TAB);
    RefreshSpeechAvailability();
    for (SelectorView* selector :
         {fontSize, lineHeight, fontStyle, language, revealSpeed, uiScale, speechRate, speechVoice})
        if (selector) selector->RefreshShownValue();
}

void OptionsView::StorageToUI() {
    if (!_settings) return;
    if (music) music->SetIsOn(_settings->musicValue, false);
    if (sound) sound->SetIsOn(_settings->soundValue, false);
    if (musicVolume) musicVolume->SetValue(_settings->musicVolume, false);
    if (soundVolume) soundVolume->SetValue(_settings->soundVolume, false);
    if (autoAdvance) autoAdvance->SetIsOn(_settings->autoAdvanceValue, false);
    if (highContrast) highContrast->SetIsOn(_settings->highContrastValue, false);
    if (speech) speech->SetIsOn(_settings->speechValue, false);
    const std::pair<SelectorView*, int> selectors[] = {{fontSize, _settings->fontSizeValue},
                                                       {lineHeight, _settings->lineHeightValue},
                                                       {fontStyle, _settings->fontStyleValue},
                                                       {revealSpeed, _settings->revealSpeedValue},
                                                       {uiScale, _settings->uiScaleValue},
                                                       {speechRate, _settings->speechRateValue},
                                                       {speechVoice, _settings->speechVoiceValue}};
    // Stores the value even when the list is empty or the index is out of range; in that case the
    // label keeps its old text until a later refresh finds a valid entry.
    for (auto [selector, stored] : selectors)
        if (selector) {
            selector->value = stored;
            selector->RefreshShownValue();
        }
}

// Sets only the value and leaves the display to the caller: Start and Show both refresh the
// language selector afterwards. With no LocalStorage the code is empty, which LangToIndex maps to
// English.
void OptionsView::StorageToUILang() {
    LocalStorage* prefs = world().services().Find<LocalStorage>();
    if (language) language->value = LangToIndex(prefs ? prefs->Language() : "");
}

// Without a GamebookManager the key itself is shown, so captions and options remain distinct.
std::string OptionsView::Text(const char* key) const { return _gm ? _gm->UiText(key) : key; }

// Replaces captions and option lists but not the selectors' shown texts, so a RefreshShownValue
// has to follow.
void OptionsView::RefreshText() {
    const std::pair<engine::Label*, const char*> captions[] = {
        {tabLabels[0], "ui_audio"},          {tabLabels[1], "ui_text"},
        {tabLabels[2], "ui_language"},       {tabLabels[3], "ui_accessibility"},
        {labelRevealSpeed, "ui_reveal_speed"}, {labelAutoAdvance, "ui_auto_advance"},
        {labelHighContrast, "ui_high_contrast"}, {labelUiScale, "ui_ui_scale"},
        {labelSpeech, "ui_speech"}, {labelSpeechRate, "ui_speech_rate"}, {labelSpeechVoice, "ui_speech_voice"},
        {speechMessage, "ui_speech_unavailable"},
        {labelFontSize, "ui_font_size"},
        {labelLineHeight, "ui_line_height"}, {labelFontStyle, "ui_font_style"},
        {labelMusic, "ui_music"},            {labelMusicToggle, "ui_music_enable"},
        {labelMusicVolume, "ui_music_volume"}, {labelAudio, "ui_sound"},
        {labelAudioToggle, "ui_sound_enable"}, {labelAudioVolume, "ui_sound_volume"},
        {labelLang, "ui_language"},          {title, "ui_options"}};
    for (auto [label, key] : captions)
        if (label) label->text = Text(key);
    for (auto [button, key] : {std::pair{closeBtn, "ui_close"}, std::pair{applyBtn, "ui_apply"}})
        if (button)
            if (auto* caption = button->gameObject().GetComponentInChildren<engine::Label>(true)) caption->text = Text(key);
    // The position in each list is the number kept in the settings, so reordering one changes the
    // meaning of stored values. "ui_normal", for example, is 1 for the font size but 0 for the
    // line height.
    if (fontSize) fontSize->selectorOptions = {Text("ui_small"), Text("ui_normal")};
    if (lineHeight) lineHeight->selectorOptions = {Text("ui_normal"), Text("ui_large")};
    if (fontStyle) fontStyle->selectorOptions = {Text("ui_fancy"), Text("ui_normal"), Text("ui_dyslexic")};
    if (revealSpeed)
        revealSpeed->selectorOptions = {Text("ui_slow"), Text("ui_speed_normal"), Text("ui_fast"), Text("ui_instant")};
    if (uiScale) uiScale->selectorOptions = {"100%", "125%", "150%", "175%"};
    if (speechRate) speechRate->selectorOptions = {Text("ui_slow"), Text("ui_speed_normal"), Text("ui_fast")};
    if (speechVoice) speechVoice->selectorOptions = {Text("ui_voice_male"), Text("ui_voice_female")};
}

// Has to run after StorageToUI, which would otherwise tick the locked toggle again from the stored
// value. The rate and voice rows and the message row are switched in opposite ways, so the page
// never has to hold all of them at once.
void OptionsView::RefreshSpeechAvailability() {
    const SpeechManager* manager = SpeechManager::Instance.get();
    const bool available = manager && manager->Available();
    if (speech) {
        speech->interactable = available;
        if (!available) speech->SetIsOn(false, false);
    }
    for (SelectorView* selector : {speechRate, speechVoice})
        if (selector) selector->gameObject().parent()->SetActive(available);
    if (speechMessage) speechMessage->gameObject().parent()->SetActive(!available);
}

// --- OptionsView: operation -------------------------------------------------------------------

void OptionsView::Show() {
    DialogueView::Show();
    // The controls show the settings in force: what was changed and closed without
    // apply is not presented as if it were the setting.
    if (started()) {
        StorageToUI();
        StorageToUILang();
        RefreshSpeechAvailability();
        // StorageToUI has already refreshed the other selectors; the language got only its value.
        if (language) language->RefreshShownValue();
    }
    SettingsManager* settings = SettingsManager::Instance.get();
    if (!settings || !settings->IsFileCorrupted()) return;
    if (ModalController* modal = ModalController::Instance.get()) modal->Choice(CORRUPTED_WARNING);
    // Cleared so that later openings do not repeat the warning.
    settings->SetIsFileCorrupted(false);
}

// The open tab's button is locked, so it cannot be clicked again. An index outside 0 to 3 would
// hide every page and unlock every tab.
void OptionsView::SetTabActive(int index) {
    for (int i = 0; i < TAB_COUNT; ++i) {
        if (tabContainers[i]) tabContainers[i]->SetActive(i == index);
        if (tabButtons[i]) tabButtons[i]->interactable = i != index;
    }
}

void OptionsView::OnTabButtonClick(int id) {
    PlayClickSound(world());
    SetTabActive(id);
}

void OptionsView::OnUIElementClick() { PlayClickSound(world()); }

// Writes into the shared record in place, then hands it to the SettingsManager. The language is
// left out because OnApplyButtonClick deals with it.
void OptionsView::UIToStorage() {
    if (!_settings) return;
    if (music) _settings->musicValue = music->isOn();
    if (sound) _settings->soundValue = sound->isOn();
    if (musicVolume) _settings->musicVolume = musicVolume->value();
    if (soundVolume) _settings->soundVolume = soundVolume->value();
    if (fontSize) _settings->fontSizeValue = fontSize->value;
    if (lineHeight) _settings->lineHeightValue = lineHeight->value;
    if (fontStyle) _settings->fontStyleValue = fontStyle->value;
    if (revealSpeed) _settings->revealSpeedValue = revealSpeed->value;
    if (autoAdvance) _settings->autoAdvanceValue = autoAdvance->isOn();
    if (highContrast) _settings->highContrastValue = highContrast->isOn();
    if (uiScale) _settings->uiScaleValue = uiScale->value;
    // A locked toggle shows off, but the reader's choice is kept for when speech returns.
    if (speech && speech->interactable) _settings->speechValue = speech->isOn();
    // Written even while their rows are hidden: the selectors then still hold what StorageToUI
    // loaded, so the stored choice does not change.
    if (speechRate) _settings->speechRateValue = speechRate->value;
    if (speechVoice) _settings->speechVoiceValue = speechVoice->value;
    if (SettingsManager* settings = SettingsManager::Instance.get()) settings->SetSettings(_settings);
}

void OptionsView::OnApplyButtonClick() {
    PlayClickSound(world());
    // The other settings are stored before the language question, so answering no does not lose
    // them.
    UIToStorage();
    LocalStorage* prefs = world().services().Find<LocalStorage>();
    // Compares indices, not codes: an empty or unknown stored code counts as 0, so choosing
    // English then asks nothing. With "bg" stored, an index of 1 returns here and 2 goes on to the
    // question.
    if (!language || !prefs || language->value == LangToIndex(prefs->Language())) return;
    ModalController* modal = ModalController::Instance.get();
    if (!modal) return;
    modal->Choice(Text("ui_warning_language_reset"), [this] { ChangeLanguage(); }, {});
}

// Relies on OnApplyButtonClick having checked `language`, which is used here without a test.
void OptionsView::ChangeLanguage() {
    if (LocalStorage* prefs = world().services().Find<LocalStorage>()) prefs->SetLanguage(IndexToShortcode(language->value));
    if (_gm) {
        _gm->ResetGamebook();
        // The fresh state belongs to the old language's script: saving it on the way out
        // would load it into the new one at the next start.
        _gm->SuspendSaves();
    }
    world().RequestQuit();
}

// The two mappings are inverses for en, bg and ru (0, 1, 2). Anything else falls back to English:
// "de" gives 0, which gives "en".
int OptionsView::LangToIndex(const std::string& code) { return code == "bg" ? 1 : code == "ru" ? 2 : 0; }

std::string OptionsView::IndexToShortcode(int index) { return index == 1 ? "bg" : index == 2 ? "ru" : "en"; }

}  // namespace Kelvane
