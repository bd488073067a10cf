#pragma once
// A multicast listener list: listeners run in the order they were added. A listener may
// add or remove listeners (including itself) while the event is raised; the change takes
// effect from the next raise, except that a removed listener that has not run yet is
// skipped. The event does not own what its listeners capture.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Id = std::uint64_t;
    using Listener = std::function<void(Args...)>;

    // Returns an id for Remove.
    Id Add(Listener listener) {
        Id id = ++lastId_;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), true}));
        return id;
    }
    // Returns false if no listener has that id.
    bool Remove(Id id) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->id == id) {
                entries_[i]->alive = false;
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    void RemoveAll() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        auto snapshot = entries_;  // listeners may change the list while it is raised
        for (const auto& e : snapshot)
            if (e->alive) e->fn(args...);
    }

private:
    struct Entry {
        Id id;
        Listener fn;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Id lastId_ = 0;
};

}  // namespace engine
