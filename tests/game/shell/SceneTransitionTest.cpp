// The transition as any scene uses it: found or added on the controller's object, a
// covered change after the closing clip, an immediate one without it.

#include "ShellScene.h"

namespace Kelvane::testing {
namespace {

using SceneTransitionTest = ShellSceneTest;

TEST_F(SceneTransitionTest, OnFindsTheControllersTransitionOrAddsOne) {
    EXPECT_EQ(&SceneTransition::On(Controller()), &Transition());
    engine::GameObject& bare = world->CreateObject("Bare");
    SceneTransition& added = SceneTransition::On(bare);
    EXPECT_EQ(bare.GetComponent<SceneTransition>(), &added);
    EXPECT_EQ(&SceneTransition::On(bare), &added) << "added once";
}

TEST_F(SceneTransitionTest, StartLoadSceneCoversTheSceneThenReplacesIt) {
    StepSeconds(1);  // past the opening clip
    Transition().StartLoadScene(NEXT);
    Step();
    EXPECT_EQ(Transition().GetCurrentAnimation(), SceneTransition::CLOSING_CLIP);
    StepSeconds(SceneTransition::TRANSITION_SECONDS - 0.1);
    EXPECT_EQ(Scene(), SCENE);
    StepSeconds(0.2);
    EXPECT_EQ(Scene(), NEXT);
}

TEST_F(SceneTransitionTest, HardLoadReplacesTheSceneAtTheEndOfTheFrame) {
    Transition().HardLoad(NEXT);
    Step();
    EXPECT_EQ(Scene(), NEXT);
}

}  // namespace
}  // namespace Kelvane::testing
