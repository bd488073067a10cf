#pragma once
// Draws the scene tree of a World through its Drawable components (order in Drawable.h).

namespace engine {

class GameObject;
class Scene;
class World;
struct DrawContext;

// Draws the active scene, then the persistent scene. Does not clear or present. A
// Drawable that throws is logged and skipped (see Drawable.h); nothing propagates.
void DrawWorld(World& world, DrawContext& context);
void DrawScene(const Scene& scene, DrawContext& context);
// Draws `object` and its subtree if it is active in the hierarchy.
void DrawObject(GameObject& object, DrawContext& context);

}  // namespace engine
