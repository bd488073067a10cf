// Every scene change of the main scene runs through the scene transition: the overlay
// plays its closing clip, the scene stays until the overlay has covered it, then the next
// scene is loaded once.

#include <functional>

#include "MainSceneFixture.h"
#include "engine/core/Scene.h"
#include "engine/widgets/Selectable.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/shell/ModalController.h"
#include "game/shell/SceneNames.h"
#include "game/shell/SceneTransition.h"
#include "game/story/StoryView.h"

namespace Kelvane {
namespace {

using Strings = std::vector<std::string>;

class SceneChangeTest;

struct ChangeRow {
    const char* name;
    const char* knot;  // where the page starts
    std::function<void(SceneChangeTest&)> cause;
    const char* next;
};

class SceneChangeTest : public MainSceneTest, public ::testing::WithParamInterface<ChangeRow> {
public:
    void SetUp() override {
        MainSceneTest::SetUp();
        beforeLoad = [this] {
            for (const char* scene : {SceneNames::MENU, SceneNames::INTRO, SceneNames::BOARDGAME})
                world->scenes().RegisterLayout(scene, [](engine::Scene& s) { s.CreateObject("StandIn"); });
            world->scenes().OnSceneLoaded().Subscribe([this](engine::Scene& s) { loads.push_back(s.name()); }).Release();
        };
    }
    void Key(engine::Key key) { Press(key); }
    void Yes() { modal().Modal->Buttons().at(0)->onClick.Invoke(); }
    void LoadFirstCheckpoint() {
        CheckpointsManager& checkpoints = *controller().Checkpoints();
        ASSERT_TRUE(checkpoints.LoadCheckpoint(checkpoints.Storage->checkpoints.at(0), gamebook()));
    }

    Strings loads;  // every scene loaded, the first main scene included
};

const ChangeRow kChanges[] = {
    // The first escape closes the page onto the panel, the second leaves.
    {"EscapeGoesToTheMenu", "high_road",
     [](SceneChangeTest& t) {
         t.Key(engine::Key::Escape);
         t.Key(engine::Key::Escape);
     },
     SceneNames::MENU},
    {"TheBattleButtonGoesToTheBattle", "battle_only",
     [](SceneChangeTest& t) { t.Key(engine::Key::Num1); }, SceneNames::BOARDGAME},
    {"NewGameGoesToTheIntro", "story_end",
     [](SceneChangeTest& t) {
         t.Key(engine::Key::Num2);
         t.Yes();
     },
     SceneNames::INTRO},
    {"ACheckpointReloadsTheMainScene", "checkpoint_good",
     [](SceneChangeTest& t) { t.LoadFirstCheckpoint(); }, SceneNames::MAIN},
};

TEST_P(SceneChangeTest, GoesThroughTheTransition) {
    const ChangeRow& row = GetParam();
    Open(TestStory("page"), row.knot);
    StepUntilChoicesShown();
    SceneTransition* transition = controller().sceneTransition;
    ASSERT_NE(transition, nullptr);
    ASSERT_EQ(loads, (Strings{SceneNames::MAIN}));
    row.cause(*this);
    Step();
    EXPECT_EQ(transition->GetCurrentAnimation(), SceneTransition::CLOSING_CLIP);
    Press(engine::Key::Escape);  // ignored: the scene is already being left
    StepSeconds(SceneTransition::TRANSITION_SECONDS - 0.2);
    EXPECT_EQ(loads, (Strings{SceneNames::MAIN})) << "the scene stays until the overlay has covered it";
    StepSeconds(0.4);
    EXPECT_EQ(loads, (Strings{SceneNames::MAIN, row.next}));
    StepSeconds(SceneTransition::TRANSITION_SECONDS);
    EXPECT_EQ(loads.size(), 2u) << "loaded once";
}

INSTANTIATE_TEST_SUITE_P(Main, SceneChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kelvane
