#pragma once
// Kelvane::LocalStorage: typed access to the six values the game keeps in the engine's
// preference store. Each read goes to the store and each write stores at once; an absent
// key reads as its default.
//
//   Kelvane::LocalStorage prefs(world.preferences());
//   if (prefs.showTips()) ...;
//   prefs.SetEnergy(12);

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/PreferenceStore.h"

namespace Kelvane {

class LocalStorage {
public:
    static constexpr const char* TIPS = "tips";                           // int, default 2
    static constexpr const char* ENERGY = "energy";                       // int, default 0
    static constexpr const char* OBJECTIVES_TOGGLE = "objectivesToggle";  // int, default 0
    static constexpr const char* GALLERY_ITEM_ID = "galleryItemID";       // int, default 1
    static constexpr const char* ACHIEVEMENTS_JSON = "achievements";      // text, default ""
    static constexpr const char* LANGUAGE = "language";                   // text, default ""

    // `store` must outlive this object.
    explicit LocalStorage(engine::PreferenceStore& store) : store_(store) {}

    // Battle fuel carried between levels.
    std::int32_t energy() const;
    void SetEnergy(std::int32_t value);
    // Id of the story picture last shown.
    std::int32_t galleryItemID() const;
    void SetGalleryItemID(std::int32_t value);
    // Stored integer > 0; stored as 1 or 0. Tips show until turned off (default 2).
    bool showTips() const;
    void SetShowTips(bool value);
    // Stored integer > 0; stored as 1 or 0. The tracker starts unfolded (default 0).
    bool objectivesToggle() const;
    void SetObjectivesToggle(bool value);
    // The achievements JSON text; a stored "{}" reads as the empty text.
    std::string achievementsJSON() const;
    void SetAchievementsJSON(std::string_view json);
    // "bg", "ru" or "en"; empty until chosen.
    std::string Language() const;
    void SetLanguage(std::string_view code);

    // Clears the store for a new game but keeps the player's achievements, tips choice
    // and language (read through the properties, written back in that order).
    void DeleteAll();

private:
    engine::PreferenceStore& store_;
};

}  // namespace Kelvane
