#pragma once
// engine::Component: behaviour attached to a GameObject. Derive from it and override the
// lifecycle callbacks you need; add it with GameObject::AddComponent<T>(args...).
//
// Lifecycle (all on the main thread, called by the World):
// - Awake: once, when the component exists and its object is first active in the
//   hierarchy. Objects built by a scene layout or a template are awoken after the whole
//   tree is built, so Awake may look up siblings and children. Otherwise at once inside
//   AddComponent, or when the object is later activated.
// - OnEnable: after Awake, and whenever the component becomes enabled while its object is
//   active in the hierarchy (or the object becomes active while it is enabled).
// - Start: once, before the component's first Update, in the first Start pass (at the
//   beginning of a frame) at which it is awake, enabled and active. Components created
//   during a Start pass start in that same pass; those created later in a frame start in
//   the next frame.
// - Update, then (after coroutines and delayed calls) LateUpdate: once a frame while
//   enabled and active and started. Start, Update and LateUpdate stop as soon as
//   Destroy() is called on the component or its object.
// - OnDisable: when the component stops being enabled-and-active, and before OnDestroy
//   when it was enabled-and-active.
// - OnDestroy: once, when it is removed: at the end of the frame of the Destroy call,
//   when its scene is unloaded, or at World shutdown. Only components that were awoken
//   get OnDestroy.
// An exception escaping a callback is logged as an error naming the component type and
// its object, and the frame goes on.
//
// Accessors named after a value read like properties (gameObject(), enabled()); actions
// are PascalCase. Do not call gameObject() or world() in the constructor: the component is
// attached after it is constructed; use Awake.

#include <cassert>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const {
        assert(gameObject_ && "Component::gameObject() used in the constructor: the component is attached after; use Awake");
        return *gameObject_;
    }
    World& world() const;
    // The game object's name.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // enabled() and the object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Components on the same game object (see GameObject).
    template <class T>
    T* GetComponent() const;

    // --- Coroutines (see Coroutine.h) ---------------------------------------------------
    // Starts a routine owned by this component. On an inactive object nothing starts (as
    // the routine could never be resumed): a warning is logged and 0 returned.
    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();
    bool IsCoroutineRunning(CoroutineId id) const;

    // --- Delayed calls by name (see DelayedCalls.h) -------------------------------------
    void Invoke(std::string name, double delaySeconds, std::function<void()> call);
    void InvokeRepeating(std::string name, double delaySeconds, double intervalSeconds,
                         std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();  // every pending call of this component
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool awakePending_ = false;     // waiting for its layout or template to finish
    bool enableDelivered_ = false;  // OnEnable called and OnDisable not since
    bool started_ = false;
    bool destroyRequested_ = false;
    bool tearingDown_ = false;      // OnDisable/OnDestroy of its removal under way
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace engine
