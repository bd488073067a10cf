#include "game/storage/SettingsManager.h"

#include <string>

#include "engine/core/World.h"
#include "game/storage/FileManager.h"
#include "game/ui/Palette.h"

namespace Kelvane {
namespace {

std::string OutOfRange(const char* field, int value, int last) {
    return std::string(field) + " is " + std::to_string(value) + ", outside 0.." + std::to_string(last);
}

}  // namespace

std::string SettingsManager::RangeProblem(const Kelvane::Settings& s) {
    if (s.fontSizeValue < 0 || s.fontSizeValue > 1) return OutOfRange("fontSizeValue", s.fontSizeValue, 1);
    if (s.lineHeightValue < 0 || s.lineHeightValue > 2) return OutOfRange("lineHeightValue", s.lineHeightValue, 2);
    if (s.fontStyleValue < 0 || s.fontStyleValue > 2) return OutOfRange("fontStyleValue", s.fontStyleValue, 2);
    if (s.revealSpeedValue < 0 || s.revealSpeedValue > 3) return OutOfRange("revealSpeedValue", s.revealSpeedValue, 3);
    if (s.uiScaleValue < 0 || s.uiScaleValue > 3) return OutOfRange("uiScaleValue", s.uiScaleValue, 3);
    if (s.speechRateValue < 0 || s.speechRateValue > 2) return OutOfRange("speechRateValue", s.speechRateValue, 2);
    if (s.speechVoiceValue < 0 || s.speechVoiceValue > 1) return OutOfRange("speechVoiceValue", s.speechVoiceValue, 1);
    return {};
}

void SettingsManager::Awake() {
    SceneSingleton<SettingsManager>::Awake();
    Load();
}

void SettingsManager::Load() {
    FileManager* files = world().services().Find<FileManager>();
    if (!files) return;  // no data folder (some tests): the defaults
    LoadResult<Kelvane::Settings> result = files->TryLoad<Kelvane::Settings>(FILE_NAME);
    std::string problem = result.error;
    if (result.record && problem.empty()) problem = RangeProblem(*result.record);
    if (!problem.empty()) {
        world().log().Warning("Settings: " + problem + "; using the default settings.");
        isFileCorrupted_ = true;
        return;  // settings_ keeps its fresh default record
    }
    // No file: the defaults record itself becomes the live one.
    settings_ = result.record ? result.record : settingsDefault_;
}

void SettingsManager::Start() { OnSettingsUpdate(); }

void SettingsManager::SetSettings(std::shared_ptr<Kelvane::Settings> settings) {
    settings_ = std::move(settings);
    OnSettingsUpdate();
    // Written at once too, not only when the manager goes: a killed or crashed game
    // would otherwise lose what the player just applied.
    Save();
}

void SettingsManager::OnSettingsUpdate() {
    // What is built already takes a changed theme at once; what is built later reads Look().
    const Palette& look = Look(*settings_);
    Restyle(world(), *appliedLook_, look);
    appliedLook_ = &look;
    SettingsApplied.Invoke(*settings_);
}

void SettingsManager::OnDisable() { Save(); }
void SettingsManager::OnDestroy() { Save(); }

void SettingsManager::Save() {
    FileManager* files = world().services().Find<FileManager>();
    if (!files) return;
    try {
        files->Save(*settings_, FILE_NAME);
    } catch (const std::exception& e) {
        world().log().Error(std::string("Settings were not saved: ") + e.what());
    }
}

const Kelvane::Settings& SettingsManager::Current() {
    static const Kelvane::Settings defaults;  // constant: never written
    SettingsManager* manager = Instance.get();
    return manager && manager->Settings() ? *manager->Settings() : defaults;
}

}  // namespace Kelvane
