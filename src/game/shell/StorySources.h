#pragma once
// Where the compiled stories are, and the one way a scene gets the gamebook service.
//
// The app provides a StorySources through world.services(); without one the scenes use
// <assets>/story/<lang>.json. AddGamebookManager puts the long-lived GamebookManager on a
// new object of the scene: in the first scene that has it, it loads the story; a later
// scene's copy destroys itself (SceneSingleton), so every scene can carry one.

#include <filesystem>

namespace engine {
class Scene;
}

namespace Kelvane {

class GamebookManager;

struct StorySources {
    std::filesystem::path en, bg, ru;
    std::filesystem::path storyOverride;  // played whatever the language, when set
    static StorySources InAssets(const std::filesystem::path& assetsDir);
};

// Creates the object "GamebookManager" with the manager, its story paths taken from the
// provided StorySources (or the assets folder). Returns the new component.
GamebookManager& AddGamebookManager(engine::Scene& scene);

}  // namespace Kelvane
