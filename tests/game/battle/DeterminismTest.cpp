// One seed and one input sequence always play the same battle: the board and piece states
// after every turn hash to a stored value, run after run.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "BattleSceneFixture.h"

namespace Kelvane {
namespace {

constexpr engine::Key KEYS[] = {engine::Key::Up, engine::Key::Right, engine::Key::Right, engine::Key::Up,
                                engine::Key::Left, engine::Key::Up, engine::Key::Right, engine::Key::Down};

class DeterminismTest : public BattleSceneTest {
protected:
    // Plays mission_test on generated boards with `seed`; the hash of every turn's state,
    // folded together with each level's start.
    std::uint64_t Play(std::uint64_t seed) {
        std::uint64_t folded = 0xCBF29CE484222325ull;
        auto fold = [&folded](std::uint64_t value) { folded = (folded ^ value) * 0x100000001B3ull; };
        beforeBattle = [this, &fold] {
            levelSub_ = world->scenes().OnSceneLoaded().Subscribe([this, &fold](engine::Scene&) {
                if (GameManager* m = GameManager::Instance.get()) {
                    turnSub_ = m->OnTurnEnded.Subscribe([this, &fold](std::uint64_t hash) {
                        fold(hash);
                        ++turns;
                    });
                    fold(m->seed());
                }
            });
        };
        Open("mission_test", seed);
        for (int turn = 0; turn < 60; ++turn) {
            StepUntilPlayersTurn();
            if (manager().outcome() != MissionOutcome::None) break;
            if (manager().levelLeft()) {
                StepSeconds(1.1);
                continue;
            }
            Move(KEYS[turn % std::size(KEYS)]);
        }
        fold(static_cast<std::uint64_t>(manager().outcome()));
        Close();
        levelSub_.Unsubscribe();
        turnSub_.Unsubscribe();
        return folded;
    }

    int turns = 0;
    engine::Subscription levelSub_, turnSub_;
};

TEST_F(DeterminismTest, ASeedAndAnInputSequencePlayTheSameBattleEveryTime) {
    const std::uint64_t first = Play(7);
    EXPECT_GE(turns, 20) << "the run must play a while to mean something";
    const std::uint64_t second = Play(7);
    EXPECT_EQ(first, second);
    // Recorded from this run; a change in the generator's draws, the rules or the turn
    // order changes it. Update it only for an intended change of play.
    constexpr std::uint64_t EXPECTED = 0xde81aec0269015cfull;
    EXPECT_EQ(first, EXPECTED) << "hash " << std::hex << first;
    EXPECT_NE(Play(8), first) << "another seed, another battle";
}

}  // namespace
}  // namespace Kelvane
