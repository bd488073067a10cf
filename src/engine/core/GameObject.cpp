/*
 * Maintains the object tree and the activity that follows from it. Each object is owned through a
 * unique_ptr in its parent's child list or, without a parent, in its scene's root list, while
 * parent_ is a plain back pointer. Moving an object takes that unique_ptr out of one list and puts
 * it into another. SetActive and SetParent compare the effective activity before and after, and
 * tell the World when it changed.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, Scene& scene, std::string name)
    : world_(&world), scene_(&scene), name_(std::move(name)), id_(world.NextObjectId()) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

// The request is looked up through the ancestors, so a flag on one object covers its whole
// subtree.
bool GameObject::IsDestroyRequested() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->destroyRequested_) return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool before = activeInHierarchy();
    activeSelf_ = active;
    // Under an inactive ancestor the object's own flag flips but nothing changes in effect, so the
    // World is not told.
    if (activeInHierarchy() != before) world_->OnActiveChanged(*this);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

GameObject& GameObject::Child(std::size_t index) const { return *children_.at(index); }

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> list;
    list.reserve(children_.size());
    for (const auto& c : children_) list.push_back(c.get());
    return list;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() {
    return parent_ ? parent_->children_ : scene_->roots_;
}

std::size_t GameObject::SiblingIndex() const {
    // The cast is there because SiblingList is not const; the list is just read here.
    auto& list = const_cast<GameObject*>(this)->SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

namespace {
// Precondition: the object is in the list. Ownership is moved out first, so erasing the emptied
// slot does not destroy the object.
std::unique_ptr<GameObject> Extract(std::vector<std::unique_ptr<GameObject>>& list, const GameObject* object) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}
}  // namespace

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& list = SiblingList();
    std::unique_ptr<GameObject> self = Extract(list, this);
    // The index counts positions after the object was taken out. In A, B, C, moving A to 1 gives
    // B, A, C; moving it to 3 is clamped to 2 and gives B, C, A.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(SiblingList().size()); }

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void GameObject::SetSceneRecursive(Scene& scene) {
    scene_ = &scene;
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    // Such a move would make a cycle, and the loops that follow parent_ upwards would never end.
    // Both checks throw before anything has changed.
    if (newParent == this || (newParent && newParent->IsChildOf(*this)))
        throw std::invalid_argument("GameObject::SetParent: '" + name_ +
                                    "' cannot become a child of itself or of its own descendant");
    if (newParent && newParent->world_ != world_)
        throw std::invalid_argument("GameObject::SetParent: '" + name_ + "' and the new parent belong to different worlds");
    const bool before = activeInHierarchy();
    // SiblingList depends on parent_, so the object must leave its old list before parent_ is
    // reassigned.
    std::unique_ptr<GameObject> self = Extract(SiblingList(), this);
    if (newParent) {
        newParent->children_.push_back(std::move(self));
        parent_ = newParent;
        if (scene_ != newParent->scene_) SetSceneRecursive(*newParent->scene_);
    } else {
        scene_->roots_.push_back(std::move(self));
        parent_ = nullptr;
    }
    if (activeInHierarchy() != before) world_->OnActiveChanged(*this);
}

GameObject& GameObject::CreateChild(std::string name) {
    // The constructor is private, which rules out std::make_unique here.
    children_.push_back(std::unique_ptr<GameObject>(new GameObject(*world_, *scene_, std::move(name))));
    GameObject& child = *children_.back();
    child.parent_ = this;
    return child;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" means the same as "A/B".
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (const auto& child : current->children_)
            if (child->name_ == part) {
                // The first child with the name wins and there is no backtracking: if the first of
                // two children named A has no B, "A/B" gives nullptr even when the second has one.
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

// The back pointer and the list entry are set before the World hears of the component, so code run
// from that notification can already reach its game object and find it with GetComponent.
void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    world_->OnComponentAttached(ref);
}

}  // namespace engine
