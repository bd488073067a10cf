/*
 * Walks a tree of game objects depth first, letting the drawables of each active object draw
 * before its children do, then calling those that drew once more when the children are done. Both
 * callbacks run through one guard that turns a std::exception into a log entry and a mark on the
 * drawable, and the walk passes over marked drawables. The entry points differ in where the walk
 * starts and whether ancestors are checked.
 */
#include "engine/gfx/SceneDrawing.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/World.h"
#include "engine/gfx/Drawable.h"

namespace engine {

struct DrawingAccess {
    static void MarkFailed(Drawable& d) { d.drawFailed_ = true; }
};

namespace {

std::string TypeName(const Drawable& drawable) {
    const char* mangled = typeid(drawable).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied into the string and then
    // released with free. On failure it returns null, which free accepts, and the mangled name is
    // used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

// Runs one drawing callback; on an exception logs it, marks the drawable and returns false.
template <class Fn>
bool Guarded(Drawable& drawable, const char* callback, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        DrawingAccess::MarkFailed(drawable);
        drawable.world().log().Error(std::string(callback) + " of " + TypeName(drawable) + " on '" +
                                     drawable.name() + "' failed, it is no longer drawn: " + e.what());
        return false;
    }
}

void DrawTree(GameObject& object, DrawContext& context) {
    // Checking the object's own flag is enough here, because the recursion never gets below an
    // inactive parent.
    if (!object.activeSelf()) {
        return;
    }
    // Collected before drawing: a Draw that adds a component must not disturb the walk.
    const std::vector<Drawable*> drawables = object.GetComponents<Drawable>();
    // Holds just the drawables whose Draw returned normally, so DrawAfterChildren never runs
    // without its matching Draw.
    std::vector<Drawable*> drawn;
    drawn.reserve(drawables.size());
    for (Drawable* d : drawables) {
        if (d->enabled() && !d->drawFailed() && Guarded(*d, "Draw", [&] { d->Draw(context); })) {
            drawn.push_back(d);
        }
    }
    for (GameObject* child : object.Children()) {
        DrawTree(*child, context);
    }
    // Reverse order makes the calls nest: with A and B on one object the sequence is A, B,
    // children, B, A.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        Guarded(**it, "DrawAfterChildren", [&] { (*it)->DrawAfterChildren(context); });
    }
}

}  // namespace

void DrawObject(GameObject& object, DrawContext& context) {
    // The walk may start in the middle of a tree, where DrawTree would not notice an inactive
    // ancestor.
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
