#pragma once
// The layouts of the front-end scenes: the language choice, "Mobile Loader", "Mobile Menu"
// and "Mobile Intro", each on a 720x1280 reference canvas whose content stays a centred
// column on a wide desktop window.
#include <string_view>

namespace engine {
class Scene;
class SceneManager;
class World;
}  // namespace engine

namespace Kelvane {

void BuildLanguageScene(engine::Scene& scene);
void BuildLoaderScene(engine::Scene& scene);
void BuildMenuScene(engine::Scene& scene);
void BuildIntroScene(engine::Scene& scene);

// Registers the four layouts under their scene names.
void RegisterFrontendScenes(engine::SceneManager& scenes);

// The scene a run starts in: the language choice while no language is stored, else the
// loader.
std::string_view FirstFrontendScene(engine::World& world);

}  // namespace Kelvane
