#include "engine/gfx/SceneDrawing.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/gfx/Drawable.h"

namespace engine {
namespace {

void DrawTree(GameObject& object, DrawContext& context) {
    if (!object.activeSelf()) {
        return;
    }
    // Collected before drawing: a Draw that adds a component must not disturb the walk.
    const std::vector<Drawable*> drawables = object.GetComponents<Drawable>();
    std::vector<Drawable*> drawn;
    drawn.reserve(drawables.size());
    for (Drawable* d : drawables) {
        if (d->enabled()) {
            d->Draw(context);
            drawn.push_back(d);
        }
    }
    for (GameObject* child : object.Children()) {
        DrawTree(*child, context);
    }
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        (*it)->DrawAfterChildren(context);
    }
}

}  // namespace

void DrawObject(GameObject& object, DrawContext& context) {
    if (object.activeInHierarchy()) {
        DrawTree(object, context);
    }
}

void DrawScene(const Scene& scene, DrawContext& context) {
    for (GameObject* root : scene.Roots()) {
        DrawTree(*root, context);
    }
}

void DrawWorld(World& world, DrawContext& context) {
    DrawScene(world.scenes().activeScene(), context);
    DrawScene(world.scenes().persistentScene(), context);
}

}  // namespace engine
