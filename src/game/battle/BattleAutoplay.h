#pragma once
// Kelvane::BattleAutoplay: the battle half of headless autoplay. While "Mobile Boardgame" is
// the active scene it plays as a player would, one key a turn: the cheapest path (walls cost
// their chops, cells next to an enemy cost extra, enemies cannot be crossed) to the nearest
// collectable while the objective needs more, to fuel when the tank would not last, and
// otherwise to the exit. A window on screen is answered: the outcome message with its first
// button when the mission was won, with "no" (back to the story, no retry) when it was lost,
// and a question it did not ask with "no".
//
// Transcript lines, through `write`:
//   {"battle": {"mission": I, "level": L, "seed": S}}   at each level start
//   {"move": "up"|"down"|"left"|"right", "fuel": F}     per player turn (fuel after it)
//   {"outcome": "victory"|"defeat"|"abort", "level": L} when the mission is decided
//
// Make it before the battle scene loads; call BeforeStep() before every World::Step.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "game/battle/BattlePlanner.h"
#include "game/battle/PlayerInput.h"

namespace engine {
class World;
}

namespace Kelvane {

class BoardState;
class GameManager;

class BattleAutoplay {
public:
    using Writer = std::function<void(const std::string& jsonLine)>;

    BattleAutoplay(engine::World& world, Writer write);

    // Feeds this frame's input. Returns true while the battle scene is active.
    bool BeforeStep();

    // The policy's next step on `board` toward what the mission still needs, planned afresh
    // (BattlePlanner keeps its plan between calls; this does not).
    static std::optional<Step> ChooseStep(const BoardState& board, int itemsNeeded, bool lastLevel = true);

    int levelsPlayed() const { return levels_; }
    // Called with the file-name stem of a moment worth a screenshot and how many seconds
    // of frame time from now it shows: each level's card while it stands (half way through
    // its time, "battle-M-level-L-card") and the level in play once the card has gone
    // ("battle-M-level-L").
    std::function<void(const std::string& what, double inSeconds)> onShot;

private:
    void Attach(GameManager& manager);
    void Tap(engine::Key key);
    void Write(const std::string& line);

    engine::World& world_;
    Writer write_;
    engine::Subscription sceneSub_, levelSub_, moveSub_, outcomeSub_;
    engine::Ref<GameManager> attached_;
    engine::Key held_ = engine::Key::Unknown;
    BattlePlanner planner_;
    int levels_ = 0;
    int waitFrames_ = 0;
    bool menuOpened_ = false;
};

}  // namespace Kelvane
