/*
 * Picks the data folder of a story run and fills it from the player's folder. StoryDataDir only
 * computes the path; SeedStoryFolder then copies two preferences through the story's
 * PreferenceStore and the settings as a whole file. Values the story folder already has win, so
 * seeding again on a later run changes nothing there.
 */
#include "StoryFolder.h"

#include <exception>

#include "WindowKeys.h"
#include "engine/core/AppData.h"
#include "engine/core/Log.h"
#include "engine/core/PreferenceStore.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {

std::optional<std::filesystem::path> StoryDataDir(const Options& options, const std::filesystem::path& playerDir) {
    if (options.story.empty() || !options.dataDir.empty()) return std::nullopt;
    // With --watch, a story "tales/wood.ink" gives "watch/wood" under the player's folder; without
    // it, "stories/wood".
    return playerDir / (options.watch ? "watch" : "stories") / std::filesystem::path(options.story).stem();
}

namespace {

void SeedPreferences(const std::filesystem::path& playerDir, engine::PreferenceStore& story, engine::Log& log) {
    const std::filesystem::path file = playerDir / engine::PreferenceStore::FILE_NAME;
    engine::PreferenceMap player;
    try {
        const std::optional<std::string> text = engine::ReadFileIfExists(file);
        // No preference file is a normal case, a player who has stored nothing yet, so it ends
        // without a warning; only a read or parse failure logs one.
        if (!text) return;
        player = engine::ParsePreferences(*text, file);
    } catch (const std::exception& e) {
        log.Warning(std::string("kelvane: the story folder starts without the player's preferences: ") + e.what());
        return;
    }
    for (const char* key : {LocalStorage::LANGUAGE, WINDOW_GEOMETRY_KEY}) {
        const auto it = player.find(key);
        if (it == player.end() || story.HasKey(key)) continue;
        // A value stored under the key with another type than string is skipped rather than
        // converted.
        if (const auto* text = std::get_if<std::string>(&it->second)) story.SetString(key, *text);
    }
}

void SeedSettings(const std::filesystem::path& playerDir, const std::filesystem::path& storyDir, engine::Log& log) {
    const std::string name = std::string(SettingsManager::FILE_NAME) + FileManager::EXTENSION;
    try {
        // This check comes before the copy because the write would replace settings changed during
        // an earlier run of the story.
        if (std::filesystem::exists(storyDir / name)) return;
        const std::optional<std::string> bytes = engine::ReadFileIfExists(playerDir / name);
        // The bytes are copied without being parsed, so the settings arrive exactly as the
        // player's file holds them.
        if (bytes) engine::WriteFileAtomically(storyDir / name, *bytes);
    } catch (const std::exception& e) {
        log.Warning(std::string("kelvane: the story folder starts without the player's settings: ") + e.what());
    }
}

}  // namespace

void SeedStoryFolder(const std::filesystem::path& playerDir, const std::filesystem::path& storyDir,
                     engine::PreferenceStore& storyPreferences, engine::Log& log) {
    SeedPreferences(playerDir, storyPreferences, log);
    SeedSettings(playerDir, storyDir, log);
}

}  // namespace Kelvane
