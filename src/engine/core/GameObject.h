#pragma once
// engine::GameObject: a named, tagged node of a scene tree holding components.
//
// Game objects are created by Scene::CreateObject (a root), GameObject::CreateChild,
// World::CreateObject (a root of the active scene) and World::Instantiate (a template),
// and owned by their parent or scene; never delete one, call World::Destroy (removal at the
// end of the frame). Keep an engine::Ref<GameObject> rather than a raw pointer across
// frames.
//
// Activity: activeSelf() is the object's own flag; activeInHierarchy() is true when it and
// every ancestor are active. Changing it delivers OnEnable/OnDisable (and a first Awake) to
// the components of every object in the subtree whose activeInHierarchy changes, parents
// before children, components in the order they were added.
//
// Children are kept in order (sibling index); the renderer and the UI toolkit draw and hit
// test them in that order.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Scene;
class World;

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    World& world() const { return *world_; }
    Scene& scene() const { return *scene_; }
    // A number unique within the world, increasing in creation order.
    std::uint64_t id() const { return id_; }
    // True from Destroy() on this object or an ancestor until its removal.
    bool IsDestroyRequested() const;

    // --- Hierarchy -----------------------------------------------------------------------
    GameObject* parent() const { return parent_; }
    GameObject& root();
    std::size_t childCount() const { return children_.size(); }
    // Precondition: index < childCount().
    GameObject& Child(std::size_t index) const;
    // A copy of the child list, safe to use while children are added or moved.
    std::vector<GameObject*> Children() const;
    // Position among its siblings (or among its scene's roots).
    std::size_t SiblingIndex() const;
    // Clamped to the last position.
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Moves the object under `newParent` (last child; it joins that parent's scene), or to
    // the roots of its own scene with nullptr. Throws std::invalid_argument when newParent
    // is the object itself or one of its descendants, or belongs to another World.
    void SetParent(GameObject* newParent);
    bool IsChildOf(const GameObject& ancestor) const;  // true for descendants at any depth

    GameObject& CreateChild(std::string name);
    // Finds a descendant by a path of names, "Panel/Button/Label"; inactive objects count.
    // nullptr when absent.
    GameObject* FindChild(std::string_view path) const;

    // --- Components ----------------------------------------------------------------------
    // Constructs T(args...), attaches it and (outside a layout or template build, on an
    // active object) runs its Awake and OnEnable before returning.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from engine::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // The first component of type T (or derived from it), nullptr when none. Components
    // waiting for destruction still count until the end of the frame.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }
    // Depth-first, this object first. Without includeInactive, objects inactive in the
    // hierarchy are skipped.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    std::size_t componentCount() const { return components_.size(); }
    // Precondition: index < componentCount().
    Component& ComponentAt(std::size_t index) const { return *components_[index]; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class World;
    friend class Component;

    GameObject(World& world, Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(found, includeInactive);
    }
    std::vector<std::unique_ptr<GameObject>>& SiblingList();
    void SetSceneRecursive(Scene& scene);

    World* world_;
    Scene* scene_;
    GameObject* parent_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    std::uint64_t id_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

// Components come with game objects: either header gives both classes.
#include "engine/core/Component.h"
