#pragma once
// Scenes and scene loading.
//
// A Scene is a named set of root game objects. One scene is active at a time; objects
// marked DontDestroyOnLoad live in a separate persistent scene that is never unloaded.
// Scenes are built by layouts: C++ functions registered under the scene's name.
//
//   world.scenes().RegisterLayout("Mobile Menu", [](engine::Scene& s) {
//       auto& controller = s.CreateObject("MenuController");
//       controller.AddComponent<MenuController>();
//   });
//   world.scenes().LoadScene("Mobile Menu");
//
// LoadScene only records the request. The load happens at the end of the current frame
// (after destruction), or at the beginning of the next World::Step when requested between
// frames. A load: destroys every object of the active scene (OnDisable, OnDestroy), makes
// a new empty scene of that name active, runs its layout (Awake/OnEnable of the new
// objects after the layout returns), then raises OnSceneLoaded. The new objects get Start
// at the beginning of the next frame. A second request before the load replaces the first.
// An exception escaping a layout is logged as an error; the objects it built stay.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;
class World;

class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    World& world() const { return *world_; }
    bool isPersistent() const { return persistent_; }

    // Creates a new root object of this scene.
    GameObject& CreateObject(std::string name);
    std::size_t rootCount() const { return roots_.size(); }
    // Precondition: index < rootCount().
    GameObject& Root(std::size_t index) const;
    // A copy of the root list, safe to use while objects are added or moved.
    std::vector<GameObject*> Roots() const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class World;
    Scene(World& world, std::string name, bool persistent);

    World* world_;
    std::string name_;
    bool persistent_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

using SceneLayout = std::function<void(Scene&)>;

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Registers (or replaces) the layout of a scene name.
    void RegisterLayout(std::string name, SceneLayout layout);
    bool HasLayout(std::string_view name) const;
    std::vector<std::string> LayoutNames() const;

    // Requests a load (see above). Throws std::invalid_argument when no layout is
    // registered under `name`.
    void LoadScene(std::string_view name);
    bool isLoadPending() const { return pending_.has_value(); }
    // The requested scene's name, empty when none.
    std::string pendingScene() const { return pending_.value_or(""); }

    // The active scene. Before the first load it is an empty scene named "".
    // A reference stays valid until the next load.
    Scene& activeScene() const { return *active_; }
    Scene& persistentScene() const { return *persistent_; }

    // Moves the root of `object`'s hierarchy to the persistent scene, so it survives every
    // later load. Idempotent.
    void DontDestroyOnLoad(GameObject& object);

    // Raised after a load, once the layout's objects are awake.
    Event<Scene&>& OnSceneLoaded() { return sceneLoaded_; }

    // Performs a pending load now. Called by World::Step.
    void PerformPendingLoad();

private:
    World& world_;
    std::map<std::string, SceneLayout, std::less<>> layouts_;
    std::optional<std::string> pending_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Event<Scene&> sceneLoaded_;
};

}  // namespace engine
