#pragma once
// Kelvane::SceneSingleton<T>: base of the long-lived services (the gamebook and settings
// managers). The first instance registers itself as T::Instance and is kept across scene
// loads; a copy that arrives with a later scene destroys its own object at the end of that
// frame. If the registered instance has been destroyed, the next one created takes over.
//
// T derives as `class GamebookManager : public SceneSingleton<GamebookManager>` and, if it
// overrides Awake, calls SceneSingleton<T>::Awake() first.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace Kelvane {

template <class T>
class SceneSingleton : public engine::Component {
public:
    // The registered live instance; empty until the first one is created or after it was
    // destroyed. One of the few pieces of global state, by design: every screen reaches
    // the long-lived services through it.
    static inline engine::Ref<T> Instance;

    // True when this component is the registered instance (false for a doomed copy).
    bool IsRegisteredInstance() const { return Instance.get() == static_cast<const T*>(this); }

protected:
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (!Instance.get())
            Instance = self;
        else if (Instance.get() != self)
            engine::Destroy(gameObject());
        world().scenes().DontDestroyOnLoad(gameObject());
    }
};

}  // namespace Kelvane
