/*
 * Forwards a component's requests to the services of its world: coroutines, delayed calls and the
 * log. The component passes itself as the owner, and the coroutine calls later match on that
 * pointer. world() goes through gameObject(), so these calls need a component that is already
 * attached.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const { return gameObject().world(); }

const std::string& Component::name() const { return gameObject_->name(); }

// The flag is stored before the world is told, so RefreshComponent sees the new state. Setting the
// current value again does nothing.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    world().RefreshComponent(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

CoroutineId Component::StartCoroutine(Coroutine routine) {
    if (!gameObject_->activeInHierarchy()) {
        world().log().Warning("StartCoroutine ignored: game object '" + name() + "' is inactive");
        // Real ids start at 1, so 0 matches no routine. The unstarted frame is destroyed with
        // `routine`.
        return 0;
    }
    return world().coroutines().Start(std::move(routine), this);
}

void Component::StopCoroutine(CoroutineId id) {
    // Only this component's own routines: an id of another owner is left alone.
    CoroutineRunner& runner = world().coroutines();
    if (runner.IsRunning(id) && runner.OwnerOf(id) == this) runner.Stop(id);
}

void Component::StopAllCoroutines() { world().coroutines().StopAll(this); }

bool Component::IsCoroutineRunning(CoroutineId id) const {
    const CoroutineRunner& runner = world().coroutines();
    // A routine that stopped itself counts as not running even before its frame is destroyed.
    return runner.IsRunning(id) && runner.OwnerOf(id) == this;
}

void Component::Invoke(std::string name, double delaySeconds, std::function<void()> call) {
    world().delayedCalls().Schedule(this, std::move(name), delaySeconds, std::move(call));
}

void Component::InvokeRepeating(std::string name, double delaySeconds, double intervalSeconds,
                                std::function<void()> call) {
    world().delayedCalls().Schedule(this, std::move(name), delaySeconds, std::move(call), intervalSeconds);
}

void Component::CancelInvoke(std::string_view name) { world().delayedCalls().Cancel(this, name); }
void Component::CancelInvoke() { world().delayedCalls().CancelAll(this); }
bool Component::IsInvoking(std::string_view name) const { return world().delayedCalls().IsPending(this, name); }
bool Component::IsInvoking() const { return world().delayedCalls().IsPending(this); }

}  // namespace engine
