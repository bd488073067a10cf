#pragma once
// Kelvane::BattleEffects: what the battle shows for hits, pickups and the victory, through
// the engine's pooled particles and floating texts: sparks on a hit wall and on the hit
// player (3 s), "+n fuel", "-n fuel" and "+ 1 collectable" rising from the cell (2 s), and
// on a victory five fireworks around the screen centre 0.4 s on, one every half second,
// with a glowing orb behind the announcement for 20 s. The firework places go round a
// cycle of four that carries on across victories in the same scene.
//
// The celebration has its own layers, so the layout can put it over the victory window:
// fireworks in `fireworks`, the orb in `glow` (each falls back to `particles` when unset).

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/gfx/Geometry.h"
#include "engine/core/Math.h"
#include "game/battle/GameManager.h"

namespace engine {
class FloatingTexts;
class ParticleSystem;
}  // namespace engine

namespace Kelvane {

class BoardView;

class BattleEffects : public engine::Component {
public:
    static constexpr float LIFETIME = 3.0f;
    static constexpr float TEXT_LIFETIME = 2.0f;
    static constexpr float ORB_LIFETIME = 20.0f;
    static constexpr std::array<engine::Vector2, 4> FIREWORK_OFFSETS{{{-2, 0}, {2.5f, 1}, {0.5f, 0}, {0, -1}}};

    engine::ParticleSystem* particles = nullptr;
    engine::ParticleSystem* fireworks = nullptr;
    engine::ParticleSystem* glow = nullptr;
    engine::FloatingTexts* texts = nullptr;
    BoardView* view = nullptr;
    int k = 0;  // the next firework offset
    std::string fuelText = "fuel", collectableText = "collectable";

    void Show(BattleEffect effect, engine::Vector2 cell, int amount);
    void VictoryScreenFX();
    void Firework();
    void GlowingOrb();
    // The board position at the middle of the window (whole pixels).
    engine::Vector2 ScreenCentre() const;

protected:
    void Awake() override;

private:
    void Compose(const char* sign, int amount, const std::string& what);
    // Effect sizes follow the board's cell size, which changes with the window.
    void SyncScale();
    std::string scratch_;
};

}  // namespace Kelvane
