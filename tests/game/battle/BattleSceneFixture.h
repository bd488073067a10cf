#pragma once
// A headless battle for tests: the World of WorldFixture, the gamebook manager playing the
// battle test story, the real "Mobile Boardgame" layout, and an empty "Mobile Main" to
// return to.
//
// `board`, when set, is played instead of a generated board on every level.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/WorldFixture.h"
#include "game/battle/BoardManager.h"
#include "game/battle/GameManager.h"
#include "game/battle/MissionBoard.h"

namespace Kelvane {

class GamebookManager;

class BattleSceneTest : public test_support::WorldFixture {
public:
    BattleSceneTest() : WorldFixture("kelvane-battle") {}

    // A board of `columns` x `rows` cells with its outer ring, the exit in the far corner
    // and `pieces` on it.
    static BoardLayout Layout(int columns, int rows, std::vector<PlacedPiece> pieces = {});
    static PieceTemplate Piece(PieceKind kind, int hp = 4);
    // Whether the build drew the battle pictures the drawing tests load.
    static bool BattlePicturesBuilt() {
        const std::filesystem::path assets(KELVANE_ASSETS_DIR);
        for (const char* piece : {"player", "drill/exit", "ridge/wall_1_damaged"})
            if (!std::filesystem::exists(assets / PieceArtPath(piece))) return false;
        return true;
    }

protected:
    void TearDown() override;

    // Makes the World, the gamebook on the test story, sets the mission from `knot`'s tags
    // (tutorial when the knot is "tutorial_mission") and loads the battle scene.
    void Open(const std::string& knot = "mission_test", std::uint64_t seed = 7);
    void Close();

    // Steps until the player may move (setup over, its turn, no slide or hit pending),
    // closing the first level's objective dialog on the way while closeObjective is set.
    void StepUntilPlayersTurn(int maxFrames = 1200);
    // One player step through the real input (a key held for one frame), then until the
    // turn is back with the player (or the level or mission ended).
    void Move(engine::Key key);
    void Tap(engine::Vector2 windowPosition);

    GameManager& manager() const;
    GamebookManager& gamebook() const;
    // The story's next text after the outcome jump.
    std::string StoryText() const;

    std::optional<BoardLayout> board;
    // The compiled story the gamebook plays and the stored language (the test story unless set).
    std::filesystem::path story;
    std::string language = "en";
    bool closeObjective = true;
    // Run after the gamebook exists and the mission is set, before the battle scene loads.
    std::function<void()> beforeBattle;
    std::vector<std::pair<MissionOutcome, int>> outcomes;

private:
    engine::Subscription outcomeSub_, loadSub_;
};

}  // namespace Kelvane
