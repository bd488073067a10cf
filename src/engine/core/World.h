#pragma once
// engine::World owns everything the engine runs: the scene manager and its objects, time,
// input, random, coroutines, delayed calls, the log, application events, the preference
// store and a registry of outside services. Components reach it through their game object
// (gameObject().world()); there are no globals. Tests make a World, feed input, Step it
// with a fixed delta and look at the result.
//
// One frame, World::Step(dt):
//   1. Time advances by dt (scaled by the time scale for deltaTime).
//   2. A scene load requested between frames is performed.
//   3. Start pass: Start for every awake, enabled, active component not yet started.
//   4. Update for every started, enabled, active component, in tree order (the persistent
//      scene first, then the active scene; parents before children; components in the
//      order added). Objects created during the pass are not updated in this frame.
//   5. Coroutines whose wait is over are resumed.
//   6. Delayed calls that are due run.
//   7. LateUpdate, as Update.
//   8. Destruction: every object and component destroyed during the frame gets OnDisable
//      (if it was enabled and active) and OnDestroy, then is deleted. Objects destroyed by
//      those callbacks go in the same pass.
//   9. A scene load requested during the frame is performed, then objects destroyed while
//      it was built are removed as in 8 (so a duplicate service that destroys itself in
//      Awake is gone before the next frame).
//  10. Input's per-frame flags are cleared.
// Once Destroy() is called on an object or component, it gets no more Start, Update or
// LateUpdate, and Find no longer returns it; its coroutines and delayed calls run until
// the destruction pass stops them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PreferenceStore.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

// A function that builds an object tree under `root`, which World::Instantiate creates and
// names `name`. As with a scene layout, Awake/OnEnable of the built components run after
// `build` returns.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

// Raised by the app (or InputSdl's DispatchSdlEvent); the gamebook saves on them.
// renderTargetsLost: the renderer dropped what was drawn into target textures (a lost or
// reset device, a resize on some drivers); whoever keeps a picture in one draws it again.
struct ApplicationEvents {
    Event<> focusLost;
    Event<> focusGained;
    Event<> quitRequested;
    Event<> renderTargetsLost;
};

struct WorldDef {
    std::uint64_t randomSeed = 0x5EED5EED5EEDull;
    bool logToStderr = true;
    InputDef input;
    // When set, preferences() is the store in this folder (PreferenceStore::FILE_NAME).
    std::optional<std::filesystem::path> dataDir;
};

class World {
public:
    explicit World(WorldDef def = {});
    // Shutdown(), then frees everything.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Runs one frame (see above). `dt` is real seconds since the previous frame. A call from
    // inside a frame (a callback) is refused with an error line.
    void Step(double dt);
    // Destroys every object, the persistent ones included, with OnDisable and OnDestroy;
    // stops all coroutines and delayed calls. Idempotent; the World stays usable. Called
    // during a frame, it happens when the frame ends.
    void Shutdown();

    // --- Services ------------------------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    SceneManager& scenes() { return *scenes_; }
    CoroutineRunner& coroutines() { return coroutines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    ApplicationEvents& application() { return application_; }
    Services& services() { return services_; }
    // Throws std::logic_error when the World was made without WorldDef::dataDir.
    PreferenceStore& preferences();
    // Empty when the World was made without a data folder.
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // --- Objects -------------------------------------------------------------------------
    // A new root object of the active scene.
    GameObject& CreateObject(std::string name);
    // Builds the template under `parent` (last child), or as a root of the active scene
    // when parent is nullptr. If `build` throws, the partial tree is destroyed and the
    // exception propagates.
    GameObject& Instantiate(const Template& tmpl, GameObject* parent = nullptr);
    // Requests destruction at the end of the frame (see above). Repeated calls are ignored.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Destroy(object) once `delaySeconds` of scaled time have passed (a delayed call, as in
    // DelayedCalls.h); nothing happens if the object is gone by then.
    void Destroy(GameObject& object, double delaySeconds);

    // The first object active in the hierarchy with that name (or tag) and not being
    // destroyed: active scene first, then the persistent one, depth-first. nullptr if none.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // The first (or every) enabled component of type T on an object active in the
    // hierarchy, in the same order.
    template <class T>
    T* FindComponent() const {
        T* found = nullptr;
        VisitActive([&](GameObject& o) {
            for (T* t : o.GetComponents<T>())
                if (t->enabled() && !found) found = t;
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> found;
        VisitActive([&](GameObject& o) {
            for (T* t : o.GetComponents<T>())
                if (t->enabled()) found.push_back(t);
            return false;
        });
        return found;
    }

    // Real seconds until the next delayed call or timed coroutine wait is due (0 if one is
    // due already), nullopt when nothing waits on time. A main loop with nothing to draw can
    // sleep that long; waits on a frame or a condition are not known and must be polled.
    std::optional<double> RealSecondsToNextTimer() const;

    // --- Application -----------------------------------------------------------------------
    // Raises application().quitRequested (once) and sets quitRequested(); the main loop
    // then ends and calls Shutdown().
    void RequestQuit();
    bool quitRequested() const { return quitRequested_; }
    // True while Step runs.
    bool inFrame() const { return inFrame_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;
    friend class SceneManager;

    // Visits objects active in the hierarchy and not being destroyed (active scene, then
    // persistent) until `visit` returns true.
    void VisitActive(const std::function<bool(GameObject&)>& visit) const;

    // Lifecycle plumbing used by GameObject, Component and SceneManager (World.cpp).
    std::uint64_t NextObjectId() { return ++lastObjectId_; }
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object);
    void RefreshComponent(Component& component);
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void TearDown(Component& component);
    void UnloadScene(Scene& scene);
    void RunStartPass();
    void RunUpdatePass(bool late);
    void ProcessDestroyQueue();
    template <class Fn>
    void Call(Component& component, const char* callback, Fn&& fn);

    Log log_;
    Time time_;
    Input input_;
    Random random_;
    CoroutineRunner coroutines_;
    DelayedCalls delayedCalls_;
    ApplicationEvents application_;
    Services services_;
    std::filesystem::path dataDir_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<SceneManager> scenes_;

    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::uint64_t lastObjectId_ = 0;
    int buildDepth_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool shutdownPending_ = false;
};

// Shorthands for World::Destroy on the object's own world.
inline void Destroy(GameObject& object) { object.world().Destroy(object); }
inline void Destroy(Component& component) { component.world().Destroy(component); }

}  // namespace engine
