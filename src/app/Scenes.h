#pragma once
// Every scene layout the game has, registered under its scene name, and the scene a run
// starts in.

#include <string>
#include <string_view>

namespace engine {
class SceneManager;
}

namespace Kelvane {

// Registers every scene layout with `scenes`.
void RegisterScenes(engine::SceneManager& scenes);

// The scene a run starts in when no --scene is given: the loader when a story can be
// played (a language is stored or given, or a story file is), else the language choice.
std::string_view FirstSceneName(bool storyPlayable = false);

// Empty when `name` is empty (the first scene) or a registered scene; otherwise a message
// naming the unknown scene and listing the known ones.
std::string CheckSceneName(std::string_view name);

}  // namespace Kelvane
