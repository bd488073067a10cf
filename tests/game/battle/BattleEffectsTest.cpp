// The battle's effects in the real scene, stepped with injected frame times: where each is
// spawned, and that it is gone after its lifetime.
#include <gtest/gtest.h>

#include <cmath>

#include "BattleSceneFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/fx/FloatingTexts.h"
#include "engine/fx/ParticleSystem.h"
#include "game/battle/BattleEffects.h"
#include "game/battle/BattleScene.h"
#include "engine/widgets/RectTransform.h"

namespace Kelvane {
namespace {

using engine::Key;

// Exposes the scene's live effects object, so the tests below look at what play really spawned
// rather than spawning effects themselves.
class BattleEffectsTest : public BattleSceneTest {
protected:
    BattleEffects& fx() const { return *BattleUIController::Instance->effects; }
    // Returns the first live text in storage order, or null when none is alive, so it names a
    // particular text only while exactly one is live.
    const engine::FloatingTexts::Entry* LiveText() const {
        for (const auto& e : fx().texts->entries())
            if (e.alive) return &e;
        return nullptr;
    }
};

TEST_F(BattleEffectsTest, APickupRaisesItsTextOnItsCellForTwoSeconds) {
    // The exit is the far cell (3, 0), so two moves right take both pickups and still stop one
    // cell short of ending the level.
    board = Layout(4, 1, {{Piece(PieceKind::Food), {1, 0}}, {Piece(PieceKind::Collectable), {2, 0}}});
    Open("mission_test");
    StepUntilPlayersTurn();
    EXPECT_EQ(fx().texts->liveCount(), 0u);
    Move(Key::Right);
    const auto* text = LiveText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->view(), "+10 fuel");
    EXPECT_EQ(text->x, 1.0f);
    EXPECT_EQ(text->y, 0.0f);
    Move(Key::Right);
    EXPECT_EQ(fx().texts->liveCount(), 2u);
    // Counted from after the second pickup, so the wait covers the later text as well as the
    // first.
    StepSeconds(2.0);
    EXPECT_EQ(fx().texts->liveCount(), 0u) << "every text goes after two seconds";
}

TEST_F(BattleEffectsTest, AHitWallSparksOnItsCellForThreeSeconds) {
    board = Layout(3, 1, {{Piece(PieceKind::Wall), {1, 0}}});
    Open();
    StepUntilPlayersTurn();
    Move(Key::Right);
    ASSERT_EQ(fx().particles->liveEffects(), 1u);
    const auto& effects = fx().particles->effects();
    // The list can also hold dead entries, hence the search; the assert above guarantees a match,
    // so the iterator can be dereferenced.
    const auto it = std::find_if(effects.begin(), effects.end(), [](const auto& e) { return e.alive; });
    EXPECT_EQ(it->x, 1.0f);
    EXPECT_EQ(it->y, 0.0f);
    EXPECT_GT(fx().particles->liveParticles(), 0u);
    // The two waits, 2.8 s and then 3.1 s in total, straddle the three-second lifetime and leave
    // slack for frames already run since the hit.
    StepSeconds(2.8);
    EXPECT_EQ(fx().particles->liveEffects(), 1u);
    StepSeconds(0.3);
    EXPECT_EQ(fx().particles->liveEffects(), 0u);
    EXPECT_EQ(fx().particles->liveParticles(), 0u) << "its particles go with it";
}

TEST_F(BattleEffectsTest, AVictoryFiresFiveFireworksAroundTheCentreAndOneOrb) {
    board = Layout(3, 1, {{Piece(PieceKind::Collectable), {1, 0}}});
    Open("tutorial_mission");
    StepUntilPlayersTurn();
    Move(Key::Right);
    // Spawned so far on the celebration's layers (ids count up from 1 on each).
    auto newest = [](const engine::ParticleSystem& layer) {
        std::uint32_t id = 0;
        for (const auto& e : layer.effects())
            if (e.alive) id = std::max(id, e.id);
        return id;
    };
    std::uint32_t fireworks = 0, orbs = 0;
    // Keeps the highest ids seen, so the totals don't fall when effects die. It must be called
    // while the newest effect is alive, or that spawn is missed.
    auto count = [&] {
        fireworks = std::max(fireworks, newest(*fx().fireworks));
        orbs = std::max(orbs, newest(*fx().glow));
        return fireworks + orbs;
    };
    const std::uint32_t before = count();
    ASSERT_EQ(before, 0u);
    world->input().PressKey(Key::Right);
    Step();
    world->input().ReleaseKey(Key::Right);
    // Stops as soon as the outcome is set; the delays below are measured from here.
    StepUntil([this] { return manager().outcome() == MissionOutcome::Victory; });
    ASSERT_EQ(manager().outcome(), MissionOutcome::Victory);
    StepSeconds(0.3);
    EXPECT_EQ(count(), before) << "nothing before 0.4 s";
    StepSeconds(0.15);
    count();
    EXPECT_EQ(fireworks, 1u) << "the first firework";
    EXPECT_EQ(orbs, 1u) << "and the orb";
    StepSeconds(2.1);
    // Called only to refresh the two totals at 2.55 s after the victory.
    count();
    EXPECT_EQ(fireworks, 5u);
    EXPECT_EQ(orbs, 1u);
    EXPECT_EQ(fx().k, 1) << "the offset cycle went round once and on";
    StepSeconds(3.0);
    EXPECT_EQ(fx().fireworks->liveEffects(), 0u);
    EXPECT_EQ(fx().glow->liveEffects(), 1u) << "only the orb stays";
    // Now 20.55 s after the victory; the orb appeared between 0.3 s and 0.45 s, so it is at least
    // 20.1 s old.
    StepSeconds(15.0);
    EXPECT_EQ(fx().glow->liveEffects(), 0u) << "the orb is gone after 20 s";
}

}  // namespace
}  // namespace Kelvane

namespace Kelvane {
namespace {

class MiniMapTest : public BattleSceneTest {};

TEST_F(MiniMapTest, TheMarkersStartOnTheirCellsAndThePlayerMarkerFollowsWholeCells) {
    board = Layout(4, 1);
    Open("mission_test");
    StepUntilPlayersTurn();
    auto& map = *BattleUIController::Instance->minimap->gameObject().GetComponent<MiniMap>();
    EXPECT_EQ(map.playerMarker->anchoredPosition, (engine::Vector2{0, 0}));
    EXPECT_EQ(map.exitMarker->anchoredPosition, (engine::Vector2{3 * 26.0f, 0})) << "on the exit's cell";
    // The key is driven by hand to stop three frames into the slide, before the piece arrives.
    world->input().PressKey(engine::Key::Right);
    Step();
    world->input().ReleaseKey(engine::Key::Right);
    Step(2);
    ASSERT_TRUE(manager().playerBusy()) << "mid-slide";
    EXPECT_GT(manager().PlayerPosition().x, 0.0f);
    EXPECT_EQ(map.playerMarker->anchoredPosition.x, 0.0f) << "the cell it left until it arrives";
    StepUntilPlayersTurn();
    EXPECT_EQ(map.playerMarker->anchoredPosition.x, 26.0f);
    engine::Vector2 at;
    EXPECT_FALSE(map.GridToMiniMapPos({-1.0f, 0}, at));
    EXPECT_FALSE(map.GridToMiniMapPos({8.0f, 0}, at));
    // Accepted coordinates run from 0 to just under 8, even on this 4 x 1 board, and fractions
    // drop to the whole cell: 7.9 gives cell 7, at 7 * 26 = 182, where rounding would give 208.
    EXPECT_TRUE(map.GridToMiniMapPos({7.9f, 7.9f}, at));
    EXPECT_EQ(at, (engine::Vector2{7 * 26.0f, 7 * 26.0f}));
}

}  // namespace
}  // namespace Kelvane
