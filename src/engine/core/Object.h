#pragma once
// engine::Object is the base of GameObject and Component; engine::Ref<T> is a weak
// reference to one that reads as empty once the object is destroyed (removed from the
// world at the end of a frame, or with its scene, or at shutdown).
//
//   engine::Ref<Player> player = &somePlayer;
//   if (Player* p = player.get()) p->Heal();   // nullptr after the player was destroyed
//
// A Ref is what long-lived code (a service's `Instance`, a cached target) should keep
// instead of a raw pointer. A Ref stays non-empty between Destroy() and the end of the
// frame, as the object still exists then (see IsDestroyRequested()).

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
struct Lifetime {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object() : lifetime_(std::make_shared<detail::Lifetime>()) {}
    virtual ~Object() { lifetime_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The shared flag that Ref<T> watches.
    const std::shared_ptr<detail::Lifetime>& lifetimeToken() const { return lifetime_; }

private:
    std::shared_ptr<detail::Lifetime> lifetime_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object), token_(object ? object->lifetimeToken() : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or nullptr when none was set or it has been destroyed.
    T* get() const { return token_ && token_->alive ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { object_ = nullptr; token_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* object_ = nullptr;
    std::shared_ptr<detail::Lifetime> token_;
};

}  // namespace engine
