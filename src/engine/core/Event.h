#pragma once
// engine::Event<Args...>: a multicast listener list, invoked in subscription order.
//
//   engine::Event<int> onEnergyChange;
//   engine::Subscription sub = onEnergyChange.Subscribe([](int e) { ... });
//   onEnergyChange.Invoke(3);
//
// Subscribe returns a Subscription token; the listener stays registered while the token
// lives (keep it as a member of the listening component, so a destroyed listener is never
// called). Release() on the token keeps the listener for the event's whole life instead.
// Listeners may subscribe, unsubscribe or destroy the event's owner's other listeners while
// the event runs: a listener added during Invoke is first called by the next Invoke, a
// listener removed during Invoke is not called after its removal. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
    Subscription(Subscription&& other) noexcept : unsubscribe_(std::exchange(other.unsubscribe_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            unsubscribe_ = std::exchange(other.unsubscribe_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    // Removes the listener now (safe when the event is already gone). Idempotent.
    void Unsubscribe() {
        if (auto fn = std::exchange(unsubscribe_, nullptr)) fn();
    }
    // Forgets the token: the listener stays for the event's whole life.
    void Release() { unsubscribe_ = nullptr; }
    bool active() const { return static_cast<bool>(unsubscribe_); }

private:
    std::function<void()> unsubscribe_;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener listener) {
        const std::uint64_t id = ++state_->nextId;
        state_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) state->Remove(id);
        });
    }

    // Calls every listener registered when Invoke began and still registered, in order.
    void Invoke(Args... args) {
        std::shared_ptr<State> keep = state_;
        const std::vector<Entry> snapshot = keep->entries;
        for (const Entry& entry : snapshot) {
            if (keep->Has(entry.id)) (*entry.listener)(args...);
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    std::size_t listenerCount() const { return state_->entries.size(); }
    void Clear() { state_->entries.clear(); }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Listener> listener;
    };
    struct State {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
        void Remove(std::uint64_t id) {
            std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
        }
        bool Has(std::uint64_t id) const {
            for (const Entry& e : entries)
                if (e.id == id) return true;
            return false;
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
