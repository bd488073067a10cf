/*
 * Turns battle events into particle bursts and floating texts at board positions. Show is the
 * entry point: hits spawn sparks, fuel and collectable changes compose a short text in a shared
 * buffer, and victory schedules delayed fireworks and an orb around the screen centre. Each
 * spawning path first copies the view's cell size into the layers, so effects match the board's
 * current scale. The layers, the texts and the view are optional, and a missing one is skipped or
 * replaced by a fallback.
 */
#include "game/battle/BattleEffects.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/fx/FloatingTexts.h"
#include "engine/fx/ParticleSystem.h"
#include "game/battle/BoardView.h"

namespace Kelvane {

namespace {

const engine::Color ENERGY_COLOR{120, 230, 140, 255};
const engine::Color DAMAGE_COLOR{255, 110, 90, 255};
const engine::Color COLLECTABLE_COLOR{250, 210, 90, 255};

engine::BurstDef Sparks(engine::Color a, engine::Color b) {
    engine::BurstDef def;
    def.count = 18;
    def.color = a;
    def.colorB = b;
    def.speed = 2.5f;
    def.particleLife = 0.5f;
    def.size = 0.09f;
    def.gravity = 3.0f;
    return def;
}

// The modulus must match the number of colour pairs, and `variant` must not be negative or the
// index would leave the table.
engine::BurstDef FireworkDef(int variant) {
    static const engine::Color colors[][2] = {{{255, 90, 90, 255}, {255, 220, 120, 255}},
                                              {{120, 200, 255, 255}, {230, 250, 255, 255}},
                                              {{150, 255, 140, 255}, {255, 255, 160, 255}}};
    engine::BurstDef def;
    def.count = 90;
    def.color = colors[variant % 3][0];
    def.colorB = colors[variant % 3][1];
    def.speed = 4.0f;
    def.particleLife = 1.4f;
    def.size = 0.1f;
    def.gravity = 1.2f;
    def.drag = 1.2f;
    return def;
}

engine::BurstDef OrbDef() {
    engine::BurstDef def;
    def.count = 30;
    def.color = {255, 230, 150, 200};
    def.colorB = {255, 180, 80, 120};
    def.speed = 0.6f;
    def.particleLife = 1.2f;
    def.size = 0.22f;
    def.drag = 0.5f;
    def.repeat = 0.4f;
    return def;
}

}  // namespace

void BattleEffects::Awake() { scratch_.reserve(engine::FloatingTexts::MAX_BYTES + 1); }

// Replaces the previous text in `scratch_`. The sign is supplied separately, so `amount` is a
// magnitude: "-", 10 and "fuel" give "-10 fuel". The 16 bytes hold any 32-bit int with its space
// and terminator.
void BattleEffects::Compose(const char* sign, int amount, const std::string& what) {
    // Into the reserved buffer: no allocation for the usual short texts.
    char number[16];
    std::snprintf(number, sizeof number, "%d ", amount);
    scratch_.assign(sign);
    scratch_.append(number);
    scratch_.append(what);
}

// Without a view or a positive cell size, the layers keep their last scale.
void BattleEffects::SyncScale() {
    if (!view || view->cellSize() <= 0) return;
    for (engine::ParticleSystem* layer : {particles, fireworks, glow})
        if (layer) layer->pixelsPerUnit = view->cellSize();
    if (texts) texts->pixelsPerUnit = view->cellSize();
}

// Victory uses neither `cell` nor `amount`, and a collectable reads as 1 whatever `amount` is.
void BattleEffects::Show(BattleEffect effect, engine::Vector2 cell, int amount) {
    SyncScale();
    switch (effect) {
    case BattleEffect::WallHit:
        if (particles) particles->Spawn(cell.x, cell.y, Sparks({200, 190, 170, 255}, {255, 240, 200, 255}), LIFETIME);
        return;
    case BattleEffect::PlayerHit:
        if (particles) particles->Spawn(cell.x, cell.y, Sparks({255, 80, 60, 255}, {255, 200, 90, 255}), LIFETIME);
        return;
    case BattleEffect::Victory:
        VictoryScreenFX();
        return;
    case BattleEffect::FuelGained:
        Compose("+", amount, fuelText);
        if (texts) texts->Show(scratch_, cell.x, cell.y, ENERGY_COLOR, TEXT_LIFETIME);
        return;
    case BattleEffect::FuelLost:
        Compose("-", amount, fuelText);
        if (texts) texts->Show(scratch_, cell.x, cell.y, DAMAGE_COLOR, TEXT_LIFETIME);
        return;
    case BattleEffect::Collectable:
        Compose("+ ", 1, collectableText);
        if (texts) texts->Show(scratch_, cell.x, cell.y, COLLECTABLE_COLOR, TEXT_LIFETIME);
        return;
    }
}

void BattleEffects::VictoryScreenFX() {
    Invoke("Fireworks", 0.4, [this] {
        // The inner delays start when the outer one fires, so the five fireworks come at 0.4, 0.9,
        // 1.4, 1.9 and 2.4.
        for (int i = 0; i < 5; ++i) Invoke("Firework", 0.5 * i, [this] { Firework(); });
    });
    Invoke("GlowingOrb", 0.4, [this] { GlowingOrb(); });
}

engine::Vector2 BattleEffects::ScreenCentre() const {
    if (!view) return {0, 0};
    const engine::Vector2 size = view->windowSize();
    // Halved as integers to land on a whole pixel, so a width of 1081 gives 540, and then
    // converted to board coordinates.
    const float cx = static_cast<float>(static_cast<int>(size.x) / 2), cy = static_cast<float>(static_cast<int>(size.y) / 2);
    return view->ToBoard(cx, cy);
}

void BattleEffects::Firework() {
    SyncScale();
    const engine::Vector2 at = ScreenCentre() + FIREWORK_OFFSETS[static_cast<std::size_t>(k)];
    // Steps through the offsets in turn and wraps at the end. The position carries on across
    // victories instead of restarting.
    k = (k + 1) % static_cast<int>(FIREWORK_OFFSETS.size());
    // The colour pair depends on the frame in which the firework goes off, so it is independent of
    // the offset. The general particle layer stands in when there is no fireworks layer.
    if (engine::ParticleSystem* layer = fireworks ? fireworks : particles)
        layer->Spawn(at.x, at.y, FireworkDef(static_cast<int>(world().time().frameCount() % 3)), LIFETIME);
}

void BattleEffects::GlowingOrb() {
    SyncScale();
    // The offset is in board units, so the orb keeps its place relative to the cells at any scale.
    const engine::Vector2 at = ScreenCentre() + engine::Vector2{-0.05f, 0.75f};
    if (engine::ParticleSystem* layer = glow ? glow : particles) layer->Spawn(at.x, at.y, OrbDef(), ORB_LIFETIME);
}

}  // namespace Kelvane
