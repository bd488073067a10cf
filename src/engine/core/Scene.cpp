/*
 * Owns the root objects of two scenes, one replaced by loads and one persistent. LoadScene checks
 * and records a name; PerformPendingLoad later tears down the active scene, runs the layout into a
 * fresh one and raises the event. DontDestroyOnLoad moves a root between the two lists so that a
 * load does not touch it.
 */
#include "engine/core/Scene.h"

#include <stdexcept>

#include "engine/core/World.h"

namespace engine {

Scene::Scene(World& world, std::string name, bool persistent)
    : world_(&world), name_(std::move(name)), persistent_(persistent) {}

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name) {
    roots_.push_back(std::unique_ptr<GameObject>(new GameObject(*world_, *this, std::move(name))));
    return *roots_.back();
}

GameObject& Scene::Root(std::size_t index) const { return *roots_.at(index); }

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> list;
    list.reserve(roots_.size());
    for (const auto& r : roots_) list.push_back(r.get());
    return list;
}

SceneManager::SceneManager(World& world)
    : world_(world),
      active_(new Scene(world, "", false)),
      persistent_(new Scene(world, "DontDestroyOnLoad", true)) {}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterLayout(std::string name, SceneLayout layout) { layouts_[std::move(name)] = std::move(layout); }

bool SceneManager::HasLayout(std::string_view name) const { return layouts_.find(name) != layouts_.end(); }

std::vector<std::string> SceneManager::LayoutNames() const {
    std::vector<std::string> names;
    for (const auto& [name, layout] : layouts_) names.push_back(name);
    return names;
}

void SceneManager::LoadScene(std::string_view name) {
    // Layouts can be replaced but not removed, so a name accepted here is still found by at() when
    // the load runs.
    if (!HasLayout(name))
        throw std::invalid_argument("LoadScene: no layout is registered under the name '" + std::string(name) +
                                    "'; register it with SceneManager::RegisterLayout first");
    pending_ = std::string(name);
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.root();
    if (root.scene_ == persistent_.get()) return;
    auto& roots = root.scene_->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (it->get() != &root) continue;
        // Ownership moves before the erase; erasing first would delete the object.
        persistent_->roots_.push_back(std::move(*it));
        roots.erase(it);
        break;
    }
    root.SetSceneRecursive(*persistent_);
}

void SceneManager::PerformPendingLoad() {
    if (!pending_) return;
    // The request is cleared before any callback runs, so a LoadScene from OnDestroy or from the
    // layout stays pending for the next call.
    const std::string name = std::move(*pending_);
    pending_.reset();
    world_.UnloadScene(*active_);
    active_.reset(new Scene(world_, name, false));
    const SceneLayout layout = layouts_.at(name);  // a copy: the layout may register others
    // Holds back Awake until EndBuild, which the catch blocks make sure is reached.
    world_.BeginBuild();
    try {
        layout(*active_);
    } catch (const std::exception& e) {
        world_.log().Error("Layout of scene '" + name + "' threw: " + e.what());
    } catch (...) {
        world_.log().Error("Layout of scene '" + name + "' threw an exception of unknown type");
    }
    world_.EndBuild();
    sceneLoaded_.Invoke(*active_);
}

}  // namespace engine
