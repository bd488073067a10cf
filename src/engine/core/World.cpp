/*
 * Drives the frame and the lifecycle of objects. Step runs starts, updates, timers and destruction
 * in a fixed order, with a requested scene load at either end. RefreshComponent decides on Awake
 * and OnEnable, and builds hold these back until the outermost one ends. Destroy marks and queues,
 * and ProcessDestroyQueue deletes late in the frame, so raw pointers gathered in an update pass
 * stay usable. The pending lists hold Ref handles instead, checked for null before use.
 */
#include "engine/core/World.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {
// Passes of the destroy queue before we decide OnDestroy callbacks keep destroying
// objects they create, a bug that would otherwise hang the frame.
constexpr int MAX_DESTROY_PASSES = 1000;

std::string TypeName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence the copy into name and the std::free; when
    // it fails, the mangled name is used and free gets null.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

// Lists parents before their children, and callbacks follow that order. The snapshot also stays
// walkable while callbacks rearrange the tree.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (GameObject* child : object.Children()) CollectSubtree(*child, out);
}

// Destroy() was called on the component or its object (or an ancestor).
bool IsDoomed(const Component& c) { return c.IsDestroyRequested() || c.gameObject().IsDestroyRequested(); }

std::vector<Component*> ComponentsOf(const GameObject& object) {
    std::vector<Component*> list;
    for (std::size_t i = 0; i < object.componentCount(); ++i) list.push_back(&object.ComponentAt(i));
    return list;
}
}  // namespace

World::World(WorldDef def)
    : log_(def.logToStderr),
      input_(def.input),
      random_(def.randomSeed),
      coroutines_(time_, log_),
      delayedCalls_(time_, log_) {
    if (def.dataDir) {
        dataDir_ = *def.dataDir;
        preferences_ = std::make_unique<PreferenceStore>(dataDir_ / PreferenceStore::FILE_NAME, log_);
    }
    scenes_ = std::make_unique<SceneManager>(*this);
}

World::~World() {
    // With the flag set, Shutdown would only note the request and tear down nothing.
    inFrame_ = false;
    Shutdown();
}

PreferenceStore& World::preferences() {
    if (!preferences_)
        throw std::logic_error("World::preferences: this World has no data folder; set WorldDef::dataDir");
    return *preferences_;
}

template <class Fn>
void World::Call(Component& component, const char* callback, Fn&& fn) {
    // An exception ends this one callback only; the pass goes on with the next component. The
    // component must still exist afterwards, since the log line reads its type and name.
    try {
        fn();
    } catch (const std::exception& e) {
        log_.Error(TypeName(component) + "." + callback + " on '" + component.name() + "' threw: " + e.what());
    } catch (...) {
        log_.Error(TypeName(component) + "." + callback + " on '" + component.name() +
                   "' threw an exception of unknown type");
    }
}

// --- Frame ----------------------------------------------------------------------------------

void World::Step(double dt) {
    if (inFrame_) {
        log_.Error("World::Step called from inside a frame; ignored (only the main loop steps the world)");
        return;
    }
    // Clears the flag on every exit, also by exception. The inner block ends before the Shutdown
    // check below, as Shutdown would otherwise defer itself again.
    struct FrameScope {
        World& w;
        explicit FrameScope(World& world) : w(world) { w.inFrame_ = true; }
        ~FrameScope() { w.inFrame_ = false; }
    };
    {
        FrameScope frame(*this);
        time_.BeginFrame(dt);
        scenes_->PerformPendingLoad();
        RunStartPass();
        RunUpdatePass(false);
        coroutines_.ResumeDue();
        delayedCalls_.RunDue();
        RunUpdatePass(true);
        ProcessDestroyQueue();
        scenes_->PerformPendingLoad();
        // A copy that destroys itself while the new scene is built goes in this frame too.
        ProcessDestroyQueue();
        input_.EndFrame();
    }
    if (shutdownPending_) Shutdown();
}

void World::RunStartPass() {
    std::vector<Ref<Component>> waiting;
    // Components awoken by a Start (objects it creates) start in the same pass.
    while (!pendingStart_.empty()) {
        // Start may append to pendingStart_, so the batch is taken out before iterating; the outer
        // loop picks up the additions.
        std::vector<Ref<Component>> batch = std::exchange(pendingStart_, {});
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (!c || c->started_ || c->tearingDown_ || IsDoomed(*c)) continue;
            if (!c->isActiveAndEnabled()) {
                // Kept apart until the loop ends: put back into pendingStart_ at once, a disabled
                // component would keep the loop running forever.
                waiting.push_back(ref);
                continue;
            }
            // Set before the call, so a Start that throws is not tried again.
            c->started_ = true;
            Call(*c, "Start", [c] { c->Start(); });
        }
    }
    pendingStart_ = std::move(waiting);
}

void World::RunUpdatePass(bool late) {
    // Nothing is deleted before the destroy pass, so these pointers stay valid; each is
    // checked again before its call, as earlier calls may disable or deactivate it.
    std::vector<Component*> list;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        if (!o.activeSelf()) return;
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            Component& c = o.ComponentAt(i);
            // A component attached during this pass has not started, so its first Update comes
            // after its Start in a later frame.
            if (c.started_ && c.enabled_) list.push_back(&c);
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) collect(o.Child(i));
    };
    for (GameObject* root : scenes_->persistentScene().Roots()) collect(*root);
    for (GameObject* root : scenes_->activeScene().Roots()) collect(*root);
    for (Component* c : list) {
        if (!c->isActiveAndEnabled() || c->tearingDown_ || IsDoomed(*c)) continue;
        if (late) {
            Call(*c, "LateUpdate", [c] { c->LateUpdate(); });
        } else {
            Call(*c, "Update", [c] { c->Update(); });
        }
    }
}

// --- Lifecycle ------------------------------------------------------------------------------

void World::OnComponentAttached(Component& component) {
    if (buildDepth_ > 0) {
        component.awakePending_ = true;
        pendingAwake_.push_back(component);
        return;
    }
    RefreshComponent(component);
}

void World::EndBuild() {
    // Builds nest: an Instantiate inside a layout takes the depth from 2 to 1 and returns; the
    // layout's own EndBuild reaches 0 and awakes the components in the order they were attached.
    if (--buildDepth_ > 0) return;
    std::vector<Ref<Component>> pending = std::exchange(pendingAwake_, {});
    for (const Ref<Component>& ref : pending) {
        Component* c = ref.get();
        if (!c) continue;
        c->awakePending_ = false;
        RefreshComponent(*c);
    }
}

// Compares what the component has been told with its present state and delivers just the
// difference, so a repeated call does nothing more. Awake comes once and needs only an active
// object; a disabled component gets it without OnEnable.
void World::RefreshComponent(Component& c) {
    if (c.awakePending_ || c.tearingDown_) return;
    if (!c.awoken_ && c.gameObject().activeInHierarchy()) {
        // Flags are set before each callback, so a callback that leads back here does not cause a
        // second delivery.
        c.awoken_ = true;
        pendingStart_.push_back(c);
        Call(c, "Awake", [&c] { c.Awake(); });
    }
    // Awake may have changed anything: decide on OnEnable/OnDisable afterwards.
    const bool want = c.awoken_ && !c.tearingDown_ && c.isActiveAndEnabled();
    if (want && !c.enableDelivered_) {
        c.enableDelivered_ = true;
        Call(c, "OnEnable", [&c] { c.OnEnable(); });
    } else if (!want && c.enableDelivered_) {
        c.enableDelivered_ = false;
        Call(c, "OnDisable", [&c] { c.OnDisable(); });
    }
}

void World::OnActiveChanged(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        for (Component* c : ComponentsOf(*o)) {
            // Asked anew for each component, since a callback may switch the object back on.
            // Coroutines stop before OnDisable is delivered.
            if (!o->activeInHierarchy()) coroutines_.StopAll(c);
            RefreshComponent(*c);
        }
    }
}

// --- Objects --------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name) { return scenes_->activeScene().CreateObject(std::move(name)); }

GameObject& World::Instantiate(const Template& tmpl, GameObject* parent) {
    BeginBuild();
    GameObject& root = parent ? parent->CreateChild(tmpl.name) : CreateObject(tmpl.name);
    try {
        if (tmpl.build) tmpl.build(root);
    } catch (...) {
        // None of the partial tree was awoken, so it goes without callbacks.
        DestroyNow(root);
        // Needed on this path too: without it buildDepth_ would stay above zero and later
        // components would not awake.
        EndBuild();
        throw;
    }
    EndBuild();
    return root;
}

void World::Destroy(GameObject& object) {
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    destroyObjects_.push_back(object);
}

void World::Destroy(GameObject& object, double delaySeconds) {
    // The Ref guards against an object that is gone by then; one that still exists enters the
    // ordinary queue.
    delayedCalls_.Schedule(nullptr, "Destroy", delaySeconds, [this, target = Ref<GameObject>(object)] {
        if (GameObject* o = target.get()) Destroy(*o);
    });
}

void World::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    destroyComponents_.push_back(component);
}

void World::ProcessDestroyQueue() {
    // OnDestroy may queue more, so passes repeat until both queues are empty.
    for (int pass = 0; !destroyObjects_.empty() || !destroyComponents_.empty(); ++pass) {
        if (pass == MAX_DESTROY_PASSES) {
            log_.Error("Destruction did not settle: OnDestroy callbacks keep destroying new objects");
            destroyObjects_.clear();
            destroyComponents_.clear();
            return;
        }
        // Each queue is emptied before its walk, so new requests cannot change the list being
        // iterated. A null Ref means an earlier deletion already took the target, such as a queued
        // child of a queued parent.
        for (const Ref<Component>& ref : std::exchange(destroyComponents_, {}))
            if (Component* c = ref.get()) DestroyComponentNow(*c);
        for (const Ref<GameObject>& ref : std::exchange(destroyObjects_, {}))
            if (GameObject* o = ref.get()) DestroyNow(*o);
    }
}

void World::TearDown(Component& c) {
    // Flags first, so callbacks that touch this component cannot enable it again.
    c.tearingDown_ = true;
    if (c.enableDelivered_) {
        c.enableDelivered_ = false;
        Call(c, "OnDisable", [&c] { c.OnDisable(); });
    }
}

void World::DestroyComponentNow(Component& c) {
    TearDown(c);
    if (c.awoken_) Call(c, "OnDestroy", [&c] { c.OnDestroy(); });
    // Comes after the callbacks, so that anything they started for this component is stopped
    // before it is deleted.
    coroutines_.StopAll(&c);
    delayedCalls_.CancelAll(&c);
    auto& list = c.gameObject().components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            list.erase(it);
            break;
        }
}

void World::DestroyNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Component*> components;
    for (GameObject* o : subtree) {
        o->destroyRequested_ = true;
        for (Component* c : ComponentsOf(*o)) components.push_back(c);
    }
    // Every OnDisable runs before the first OnDestroy, and the subtree is deleted only after both
    // rounds, so its components can still reach one another in their callbacks.
    for (Component* c : components) TearDown(*c);
    for (Component* c : components)
        if (c->awoken_) Call(*c, "OnDestroy", [c] { c->OnDestroy(); });
    for (Component* c : components) {
        coroutines_.StopAll(c);
        delayedCalls_.CancelAll(c);
    }
    // Callbacks may have moved the object; remove it from wherever it is now.
    auto& siblings = object.SiblingList();
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (it->get() == &object) {
            std::unique_ptr<GameObject> doomed = std::move(*it);
            siblings.erase(it);
            break;  // `doomed` deletes the subtree here
        }
}

void World::UnloadScene(Scene& scene) {
    // Takes the front root each time, because callbacks may add or move roots. One pass handles
    // one root, so the limit is 100000 here against 1000 passes of the destroy queue.
    for (int pass = 0; !scene.roots_.empty(); ++pass) {
        if (pass == MAX_DESTROY_PASSES * 100) {
            log_.Error("Unloading scene '" + scene.name() + "' did not settle: OnDestroy callbacks keep creating objects");
            break;
        }
        DestroyNow(*scene.roots_.front());
    }
    scene.roots_.clear();
}

void World::Shutdown() {
    // Inside a frame, callers further up the stack still use these objects, so Step finishes the
    // job once the frame is over.
    if (inFrame_) {
        shutdownPending_ = true;
        return;
    }
    shutdownPending_ = false;
    UnloadScene(scenes_->activeScene());
    UnloadScene(scenes_->persistentScene());
    destroyObjects_.clear();
    destroyComponents_.clear();
    pendingAwake_.clear();
    pendingStart_.clear();
    coroutines_.StopEverything();
    delayedCalls_.CancelEverything();
}

// --- Queries --------------------------------------------------------------------------------

void World::VisitActive(const std::function<bool(GameObject&)>& visit) const {
    // True stops the whole walk. An object marked for destruction is skipped with its children,
    // though it still exists. The active scene comes before the persistent one, the reverse of the
    // update order.
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (!o.activeSelf() || o.destroyRequested_) return false;
        if (visit(o)) return true;
        for (std::size_t i = 0; i < o.childCount(); ++i)
            if (walk(o.Child(i))) return true;
        return false;
    };
    for (Scene* scene : {&scenes_->activeScene(), &scenes_->persistentScene()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i)
            if (walk(scene->Root(i))) return;
}

GameObject* World::Find(std::string_view name) const {
    GameObject* found = nullptr;
    VisitActive([&](GameObject& o) {
        if (o.name() == name) found = &o;
        return found != nullptr;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitActive([&](GameObject& o) {
        if (o.CompareTag(tag)) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    VisitActive([&](GameObject& o) {
        if (o.CompareTag(tag)) found.push_back(&o);
        return false;
    });
    return found;
}

std::optional<double> World::RealSecondsToNextTimer() const {
    std::optional<double> next = coroutines_.RealSecondsToNextTimedWait(time_.timeScale());
    // Delayed calls count scaled seconds: 2 seconds at scale 0.5 are 4 real ones. At scale 0 they
    // do not come closer, and skipping them also avoids dividing by zero.
    if (const std::optional<double> call = delayedCalls_.SecondsToNextCall(); call && time_.timeScale() > 0) {
        const double real = *call / time_.timeScale();
        if (!next || real < *next) next = real;
    }
    return next;
}

void World::RequestQuit() {
    if (quitRequested_) return;
    // Set before Invoke, so that a handler calling RequestQuit again returns at once.
    quitRequested_ = true;
    application_.quitRequested.Invoke();
}

}  // namespace engine
