/*
 * Settles where the three language stories are read from and hands those paths to a newly created
 * gamebook component, which it returns.
 */
#include "game/shell/StorySources.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/gfx/AssetPaths.h"
#include "game/gamebook/GamebookManager.h"

namespace Kelvane {

StorySources StorySources::InAssets(const std::filesystem::path& assetsDir) {
    StorySources sources;
    sources.en = assetsDir / "story" / "en.json";
    sources.bg = assetsDir / "story" / "bg.json";
    sources.ru = assetsDir / "story" / "ru.json";
    return sources;
}

GamebookManager& AddGamebookManager(engine::Scene& scene) {
    const StorySources* given = scene.world().services().Find<StorySources>();
    // A provided StorySources replaces the defaults as a whole: a path it leaves empty stays
    // empty, and the assets folder is then not looked up.
    const StorySources sources = given ? *given : StorySources::InAssets(engine::FindAssetsDir());
    auto& gamebook = scene.CreateObject("GamebookManager").AddComponent<GamebookManager>();
    gamebook.storyENJSON = sources.en;
    gamebook.storyBGJSON = sources.bg;
    gamebook.storyRUJSON = sources.ru;
    gamebook.storyOverride = sources.storyOverride;
    return gamebook;
}

}  // namespace Kelvane
