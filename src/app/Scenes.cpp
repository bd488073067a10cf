#include "Scenes.h"

#include "TitleScene.h"
#include "engine/core/World.h"
#include "game/battle/BattleScene.h"
#include "game/frontend/FrontendScenes.h"
#include "game/main/MainController.h"
#include "game/main/MainScene.h"
#include "game/shell/SceneNames.h"
#include "game/ui/WidgetGalleryScene.h"

namespace Kelvane {

// One line per scene: its name and the function that builds it.
void RegisterScenes(engine::SceneManager& scenes) {
    scenes.RegisterLayout(TITLE_SCENE, BuildTitleScene);
    scenes.RegisterLayout(WIDGET_GALLERY_SCENE, BuildWidgetGalleryScene);
    scenes.RegisterLayout(SceneNames::MAIN, BuildMainScene);
    scenes.RegisterLayout(SceneNames::BOARDGAME, BuildBattleScene);
    RegisterFrontendScenes(scenes);
}

// The language scene would skip itself when a language is stored; starting at the loader
// saves building it.
std::string_view FirstSceneName(bool storyPlayable) { return storyPlayable ? SceneNames::LOADER : SceneNames::LANGUAGE; }

std::string CheckSceneName(std::string_view name) {
    if (name.empty()) {
        return {};
    }
    // Layouts are registered on a scene manager; a quiet World without a data folder is
    // the cheapest one to ask.
    engine::WorldDef def;
    def.logToStderr = false;
    engine::World probe(def);
    RegisterScenes(probe.scenes());
    if (probe.scenes().HasLayout(name)) {
        return {};
    }
    std::string known;
    for (const std::string& scene : probe.scenes().LayoutNames()) {
        known += (known.empty() ? "" : ", ") + ("\"" + scene + "\"");
    }
    return "unknown scene \"" + std::string(name) + "\" (known scenes: " + known + ")";
}

}  // namespace Kelvane
