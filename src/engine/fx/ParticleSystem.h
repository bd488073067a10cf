#pragma once
// engine::ParticleSystem: short-lived effects (sparks, fireworks, a glow) as bursts of
// square particles, drawn by the engine. Everything lives in fixed pools sized up front:
// once the pools are reserved, spawning and stepping allocate nothing, so a scene with
// many hits costs no allocation per frame. When a pool is full the oldest effect makes
// room for the new one.
//
// Positions are in the owner's units (board cells, say); `toScreen` maps them to window
// pixels and `pixelsPerUnit` scales sizes and speeds, so the effects follow a moving view.
// Each effect has its own lifetime; its particles fade over theirs.
//
//   auto& fx = object.AddComponent<engine::ParticleSystem>();
//   fx.Reserve(64, 2048);
//   fx.Spawn(position, sparks, 3.0f);   // removed after 3 seconds
//   fx.Step(dt);                        // Update does it with the frame time

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/gfx/Drawable.h"
#include "engine/gfx/Geometry.h"

namespace engine {

struct Vector2;

struct BurstDef {
    int count = 24;
    Color color = colors::WHITE;
    Color colorB = colors::WHITE;  // each particle's colour lies between color and colorB
    float speed = 3.0f;            // units per second at launch (the spread is 50%..100%)
    float particleLife = 0.8f;     // seconds a particle shows
    float size = 0.12f;            // units
    float gravity = 0.0f;          // units per second squared, pulling down (negative y)
    float drag = 1.5f;             // per second
    float repeat = 0.0f;           // seconds between re-bursts (a glow); 0 bursts once
};

class ParticleSystem : public Drawable {
public:
    struct Effect {
        float x = 0, y = 0;
        float age = 0;
        float lifetime = 0;  // 0: kept until Clear
        float sinceBurst = 0;
        BurstDef def;
        std::uint32_t id = 0;
        bool alive = false;
    };

    std::function<PointF(float x, float y)> toScreen;  // identity when unset
    float pixelsPerUnit = 1.0f;

    // Sizes both pools; call once before the scene runs (it allocates).
    void Reserve(std::size_t effects, std::size_t particles);
    // Starts an effect at (x, y) removed after `lifetime` seconds (0 keeps it); its id.
    std::uint32_t Spawn(float x, float y, const BurstDef& def, float lifetime);
    void Step(float dt);
    void Clear();

    const std::vector<Effect>& effects() const { return effects_; }
    std::size_t liveEffects() const;
    std::size_t liveParticles() const { return liveParticles_; }
    // The live effect of that id, or null.
    const Effect* Find(std::uint32_t id) const;

    void Draw(DrawContext& context) override;

protected:
    void Update() override;

private:
    struct Particle {
        float x, y, vx, vy, age, life, size, gravity, drag;
        Color color;
        std::uint32_t owner;  // removed with its effect
    };
    void Burst(const Effect& effect);

    std::vector<Effect> effects_;
    std::vector<Particle> particles_;  // [0, liveParticles_) are alive
    std::size_t liveParticles_ = 0;
    std::uint32_t nextId_ = 1;
    std::uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace engine
