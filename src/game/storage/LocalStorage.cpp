/*
 * Passes game preferences straight through to the engine's store and holds no copy, so two objects
 * over one store agree. Flags are kept as integers, where anything above zero means on.
 */
#include "game/storage/LocalStorage.h"

namespace Kelvane {

std::int32_t LocalStorage::energy() const { return store_.GetInt(ENERGY, 0); }
void LocalStorage::SetEnergy(std::int32_t value) { store_.SetInt(ENERGY, value); }

std::int32_t LocalStorage::galleryItemID() const { return store_.GetInt(GALLERY_ITEM_ID, 1); }
void LocalStorage::SetGalleryItemID(std::int32_t value) { store_.SetInt(GALLERY_ITEM_ID, value); }

bool LocalStorage::showTips() const { return store_.GetInt(TIPS, 2) > 0; }
void LocalStorage::SetShowTips(bool value) { store_.SetInt(TIPS, value ? 1 : 0); }

bool LocalStorage::objectivesToggle() const { return store_.GetInt(OBJECTIVES_TOGGLE, 0) > 0; }
void LocalStorage::SetObjectivesToggle(bool value) { store_.SetInt(OBJECTIVES_TOGGLE, value ? 1 : 0); }

std::string LocalStorage::achievementsJSON() const {
    std::string json = store_.GetString(ACHIEVEMENTS_JSON, "");
    return json == "{}" ? std::string() : json;
}
void LocalStorage::SetAchievementsJSON(std::string_view json) { store_.SetString(ACHIEVEMENTS_JSON, json); }

std::string LocalStorage::Language() const { return store_.GetString(LANGUAGE, ""); }
void LocalStorage::SetLanguage(std::string_view code) { store_.SetString(LANGUAGE, code); }

// The kept values must be read before the store is cleared. Going through the properties
// normalises them: an absent tips key, read as 2, comes back as a stored 1, and achievements of
// "{}" come back as empty text.
void LocalStorage::DeleteAll() {
    std::string achievements = achievementsJSON();
    bool tips = showTips();
    std::string language = Language();
    store_.DeleteAll();
    SetAchievementsJSON(achievements);
    SetShowTips(tips);
    SetLanguage(language);
}

}  // namespace Kelvane
