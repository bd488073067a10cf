/*
 * Keeps effects and their particles in two pools, with the live particles packed at the front so
 * that a removal just moves the last one into the gap. Spawn takes an effect slot and Burst adds
 * particles tagged with that effect's id. Step moves the particles first, then ages the effects,
 * which may end or burst again; Draw shows what remains.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"

namespace engine {

namespace {

constexpr float TWO_PI = 6.2831853f;

// With t in [0, 1) the result stays between a and b; the cast drops the fraction, so 0 and 255 at
// t = 0.5 give 127.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
}

}  // namespace

// Replaces both pools, ending whatever was running. At least one slot remains, so Spawn has an
// effect to evict.
void ParticleSystem::Reserve(std::size_t effects, std::size_t particles) {
    effects_.assign(std::max<std::size_t>(effects, 1), Effect{});
    particles_.assign(std::max<std::size_t>(particles, 1), Particle{});
    liveParticles_ = 0;
}

std::uint32_t ParticleSystem::Spawn(float x, float y, const BurstDef& def, float lifetime) {
    if (effects_.empty()) Reserve(32, 1024);
    // A free slot, else the oldest effect.
    Effect* slot = nullptr;
    for (Effect& e : effects_)
        if (!e.alive) {
            slot = &e;
            break;
        }
    if (!slot) {
        slot = &*std::max_element(effects_.begin(), effects_.end(),
                                  [](const Effect& a, const Effect& b) { return a.age < b.age; });
        // The old effect's particles must go before the slot is overwritten, while its id is still
        // known.
        const std::uint32_t old = slot->id;
        std::size_t i = 0;
        while (i < liveParticles_) {
            if (particles_[i].owner == old)
                particles_[i] = particles_[--liveParticles_];
            else
                ++i;
        }
    }
    *slot = Effect{x, y, 0, std::max(lifetime, 0.0f), 0, def, nextId_++, true};
    Burst(*slot);
    return slot->id;
}

void ParticleSystem::Burst(const Effect& effect) {
    const BurstDef& def = effect.def;
    for (int n = 0; n < def.count && liveParticles_ < particles_.size(); ++n) {
        auto next = [this] {
            // Xorshift: the state must not be zero or it would stay zero. The low 24 bits over
            // 2^24 give a value in [0, 1).
            rng_ ^= rng_ << 13;
            rng_ ^= rng_ >> 17;
            rng_ ^= rng_ << 5;
            return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0x1000000);
        };
        const float angle = next() * TWO_PI;
        const float speed = def.speed * (0.5f + 0.5f * next());
        const float t = next();
        const Color c{Mix(def.color.r, def.colorB.r, t), Mix(def.color.g, def.colorB.g, t),
                      Mix(def.color.b, def.colorB.b, t), Mix(def.color.a, def.colorB.a, t)};
        particles_[liveParticles_++] = Particle{effect.x, effect.y, std::cos(angle) * speed, std::sin(angle) * speed,
                                                0, def.particleLife * (0.6f + 0.4f * next()), def.size, def.gravity, def.drag, c, effect.id};
    }
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0) return;
    std::size_t i = 0;
    while (i < liveParticles_) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The particle moved in from the end has not been stepped yet, so i stays put.
            p = particles_[--liveParticles_];
            continue;
        }
        // Clamped so that a long step stops a particle instead of reversing it: drag 1.5 gives
        // 0.85 at dt 0.1, but -0.5 at dt 1.
        const float slow = std::max(0.0f, 1.0f - p.drag * dt);
        p.vx *= slow;
        p.vy = p.vy * slow - p.gravity * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        ++i;
    }
    for (Effect& e : effects_) {
        if (!e.alive) continue;
        e.age += dt;
        if (e.lifetime > 0 && e.age >= e.lifetime) {
            e.alive = false;
            std::size_t k = 0;
            while (k < liveParticles_) {
                if (particles_[k].owner == e.id)
                    particles_[k] = particles_[--liveParticles_];
                else
                    ++k;
            }
            continue;
        }
        if (e.def.repeat > 0) {
            e.sinceBurst += dt;
            if (e.sinceBurst >= e.def.repeat) {
                // Time past the interval is dropped: with repeat 0.5 and steps of 0.3 the bursts
                // come every 0.6 seconds.
                e.sinceBurst = 0;
                Burst(e);
            }
        }
    }
}

void ParticleSystem::Clear() {
    for (Effect& e : effects_) e.alive = false;
    liveParticles_ = 0;
}

std::size_t ParticleSystem::liveEffects() const {
    return static_cast<std::size_t>(std::count_if(effects_.begin(), effects_.end(), [](const Effect& e) { return e.alive; }));
}

const ParticleSystem::Effect* ParticleSystem::Find(std::uint32_t id) const {
    for (const Effect& e : effects_)
        if (e.alive && e.id == id) return &e;
    return nullptr;
}

void ParticleSystem::Update() { Step(static_cast<float>(world().time().deltaTime())); }

void ParticleSystem::Draw(DrawContext& context) {
    for (std::size_t i = 0; i < liveParticles_; ++i) {
        const Particle& p = particles_[i];
        const PointF at = toScreen ? toScreen(p.x, p.y) : PointF{p.x, p.y};
        const float fade = 1.0f - p.age / p.life;
        // Shrinks to half size as it fades, but not below one pixel: size 0.12 at 50 pixels per
        // unit goes from 6 to 3.
        const float side = std::max(1.0f, p.size * pixelsPerUnit * (0.5f + 0.5f * fade));
        Color c = p.color;
        c.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * fade);
        context.renderer.FillRect({at.x - side / 2, at.y - side / 2, side, side}, c);
    }
}

}  // namespace engine
