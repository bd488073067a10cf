/*
 * Builds a whole battle inside a test and drives it through the world's input. Open makes the
 * world, registers the boot, main and battle scenes, boots the gamebook, moves its story to the
 * wanted knot and loads the battle. It has to come before the stepping and accessor methods, which
 * rely on the world and the managers' static instances. Move and Tap end by waiting until the
 * player may act again or the level is over, and outcomes collects what the manager reports until
 * Close.
 */
#include "BattleSceneFixture.h"

#include "engine/core/Scene.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/BattleScene.h"
#include "game/shell/ModalController.h"
#include "game/gamebook/GamebookManager.h"

namespace Kelvane {

namespace {
constexpr const char* BOOT_SCENE = "Boot";
}

void BattleSceneTest::TearDown() {
    Close();
    WorldFixture::TearDown();
}

void BattleSceneTest::Open(const std::string& knot, std::uint64_t seed) {
    MakeWorld();
    prefs->SetLanguage(language);
    // The load callback below captures this pointer without using it: that copy keeps the
    // generator alive after Open returns.
    auto battleRandom = std::make_shared<BattleRandom>(seed);
    world->services().Provide(*battleRandom);
    const std::filesystem::path played = story.empty() ? std::filesystem::path(BATTLE_TEST_STORIES) / "battle.json" : story;
    world->scenes().RegisterLayout(BOOT_SCENE, [played](engine::Scene& scene) {
        auto& book = scene.CreateObject("GamebookManager").AddComponent<GamebookManager>();
        book.storyOverride = played;
    });
    world->scenes().RegisterLayout(GameManager::MAIN_SCENE, [](engine::Scene&) {});
    world->scenes().RegisterLayout(GameManager::SCENE, [this](engine::Scene& scene) {
        BuildBattleScene(scene);
        if (board) world->FindComponent<GameManager>()->fixedBoard = board;
    });
    loadSub_ = world->scenes().OnSceneLoaded().Subscribe([this, battleRandom](engine::Scene& scene) {
        if (scene.name() != GameManager::SCENE) return;
        if (GameManager* m = world->FindComponent<GameManager>())
            outcomeSub_ = m->OnOutcome.Subscribe([this](MissionOutcome o, int level) { outcomes.push_back({o, level}); });
    });
    world->scenes().LoadScene(BOOT_SCENE);
    Step();
    GamebookManager& book = gamebook();
    const bool tutorial = knot == "tutorial_mission";
    book.MissionData = book.MissionFromKnot(knot, !tutorial);
    book.isTutorial = tutorial;
    book.JumpTo(knot);
    // Comes after the mission, the tutorial flag and the jump are set, so the state is saved with
    // the story already at the knot.
    book.SaveGamebookStatePreBattle();
    if (beforeBattle) beforeBattle();
    world->scenes().LoadScene(GameManager::SCENE);
    Step();
}

// Returns at once when there is no world, as after a test that was skipped before Open.
void BattleSceneTest::Close() {
    if (!world) return;
    // Outcomes raised while the scene shuts down are still recorded.
    world->Shutdown();
    outcomeSub_.Unsubscribe();
    loadSub_.Unsubscribe();
    DropWorld();
}

void BattleSceneTest::StepUntilPlayersTurn(int maxFrames) {
    StepUntil(
        [this] {
            const GameManager* m = GameManager::Instance.get();
            if (!m) return false;
            // The objective dialog after the first level's card: closed, so no tips follow.
            if (closeObjective && !m->doingSetup && ModalController::Instance && ModalController::Instance->IsOpen()) {
                // Escape is down for one frame, stepped inside the condition itself. Returning
                // false afterwards makes the next check fetch the manager again instead of going
                // on with the pointer read before that Step.
                world->input().PressKey(engine::Key::Escape);
                Step();
                world->input().ReleaseKey(engine::Key::Escape);
                return false;
            }
            // A finished mission or level may not hand the turn back, so waiting on for it could
            // use up maxFrames.
            if (m->outcome() != MissionOutcome::None || m->levelLeft()) return true;
            return m->playersTurn && !m->doingSetup && !m->enemiesMoving && !m->playerBusy();
        },
        maxFrames);
}

void BattleSceneTest::Move(engine::Key key) {
    world->input().PressKey(key);
    Step();
    world->input().ReleaseKey(key);
    Step();
    StepUntilPlayersTurn();
}

void BattleSceneTest::Tap(engine::Vector2 at) {
    world->input().BeginTouch(1, at);
    Step();
    world->input().EndTouch(1, at);
    Step();
    StepUntilPlayersTurn();
}

GameManager& BattleSceneTest::manager() const {
    EXPECT_TRUE(GameManager::Instance.get());
    return *GameManager::Instance;
}

GamebookManager& BattleSceneTest::gamebook() const { return *GamebookManager::Instance; }

// Reading moves the story forward, so a second call gives an empty string unless the story has
// been sent elsewhere in between. Trailing newlines and spaces are cut: "Won.\n" becomes "Won.".
std::string BattleSceneTest::StoryText() const {
    ink::Story& story = gamebook().Story();
    std::string text;
    while (story.CanContinue()) text += story.Continue();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

PieceTemplate BattleSceneTest::Piece(PieceKind kind, int hp) {
    PieceTemplate t;
    t.kind = kind;
    switch (kind) {
        case PieceKind::Enemy: t.art = "ridge/enemy_1"; break;
        case PieceKind::Exit: t.art = "ridge/exit"; break;
        case PieceKind::OuterWall: t.art = "ridge/outer_wall_1"; break;
        case PieceKind::Wall: t.art = "ridge/wall_1"; t.damagedArt = "ridge/wall_1_damaged"; break;
        case PieceKind::Food: t.art = "fuel"; break;
        case PieceKind::Collectable: t.art = "ridge/collectable"; break;
        case PieceKind::Obstacle: t.art = "ridge/obstacle_1"; break;
        default: t.art = "ridge/floor_1"; break;
    }
    t.hp = hp;
    t.playerDamage = kind == PieceKind::Enemy ? 5 : 0;
    return t;
}

// The loops run from -1 to columns and rows inclusive, which adds the ring around the playable
// cells. Layout(5, 1) gives 7 x 3 = 21 tiles, 5 of floor and 16 of outer wall, with the exit at
// {4, 0}. Pieces are taken as given, without a check against the bounds or the exit's cell.
BoardLayout BattleSceneTest::Layout(int columns, int rows, std::vector<PlacedPiece> pieces) {
    BoardLayout layout;
    layout.columns = columns;
    layout.rows = rows;
    for (int x = -1; x <= columns; ++x)
        for (int y = -1; y <= rows; ++y) {
            const bool outer = x == -1 || y == -1 || x == columns || y == rows;
            layout.tiles.push_back({Piece(outer ? PieceKind::OuterWall : PieceKind::Floor), {x, y}});
        }
    layout.pieces = std::move(pieces);
    layout.exit = {Piece(PieceKind::Exit), {columns - 1, rows - 1}};
    return layout;
}

}  // namespace Kelvane
