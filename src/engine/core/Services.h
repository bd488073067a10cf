#pragma once
// engine::Services: the World's registry of long-lived services that are not part of the
// core (the renderer, the audio mixer, the texture cache...), found by type. It does not
// own them: whoever provides a service keeps it alive while it is provided.
//
//   world.services().Provide<Renderer>(renderer);
//   Renderer& r = gameObject().world().services().Get<Renderer>();

#include <map>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

class Services {
public:
    // Registers (or replaces) the service of type T.
    template <class T>
    void Provide(T& service) {
        services_[std::type_index(typeid(T))] = &service;
    }
    template <class T>
    void Withdraw() {
        services_.erase(std::type_index(typeid(T)));
    }
    // nullptr when none is provided.
    template <class T>
    T* Find() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Throws std::logic_error when none is provided: the app forgot to Provide it.
    template <class T>
    T& Get() const {
        if (T* service = Find<T>()) return *service;
        throw std::logic_error(std::string("engine::Services: no service of type ") + typeid(T).name() +
                               " was provided; the app must call world.services().Provide() first");
    }

private:
    std::map<std::type_index, void*> services_;
};

}  // namespace engine
