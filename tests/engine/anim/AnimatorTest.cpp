/*
 * Runs an Animator inside a real World and checks that sampled clip values land on the objects
 * named by the track paths. Paths are relative to the object holding the Animator, with the empty
 * path meaning that object. The second test covers an Animator that was never given a controller.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"

namespace engine {
namespace {

TEST(Animator, AppliesTracksToItsObjectAndChildrenByPath) {
    WorldDef def;
    def.logToStderr = false;
    World world(def);
    Canvas& canvas = ui::CreateCanvas(world.scenes().activeScene(), "Canvas", {1000, 1000}, 0);
    UiImage& panel = ui::CreateImage(canvas.gameObject(), "Panel", UiColor::White());
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    UiImage& badge = ui::CreateImage(panel.gameObject(), "Badge", UiColor::White());
    GameObject& spark = ui::CreateRect(badge.gameObject(), "Spark").gameObject();
    // Starts inactive, so the Active track has to find and switch on an object that is off.
    spark.SetActive(false);

    AnimClip pop("Pop", 1);
    // The tracks reach the object itself, a child, a grandchild and a path that does not exist;
    // the last must not disturb the others.
    pop.Linear("", AnimProperty::Alpha, {{0, 0}, {1, 1}})
        .Linear("", AnimProperty::PositionY, {{0, -100}, {1, 0}})
        .Linear("Badge", AnimProperty::ColorR, {{0, 1}, {1, 0}})
        .Linear("Badge", AnimProperty::ScaleX, {{0, 2}, {1, 1}})
        .Step("Badge/Spark", AnimProperty::Active, {{0, 0}, {0.5f, 1}})
        .Step("Missing/Path", AnimProperty::Active, {{0, 1}});
    AnimControllerDef controller;
    controller.states = {{"Pop", pop}};
    auto& animator = panel.gameObject().AddComponent<Animator>();
    animator.SetController(controller);

    world.Step(0.0);  // Start applies time 0 before the first picture
    EXPECT_FLOAT_EQ(group.alpha, 0);
    EXPECT_FLOAT_EQ(panel.rectTransform().anchoredPosition.y, -100);
    // A quarter of the clip: alpha rises to 0.25, red falls from 1 to 0.75 and the scale from 2 to
    // 1.75. Spark stays off because its step comes at 0.5 s.
    for (int i = 0; i < 15; ++i) world.Step(1.0 / 60.0);  // 0.25 s
    EXPECT_NEAR(group.alpha, 0.25f, 1e-4);
    EXPECT_NEAR(badge.color.r, 0.75f, 1e-4);
    EXPECT_NEAR(badge.rectTransform().localScale.x, 1.75f, 1e-4);
    EXPECT_FALSE(spark.activeSelf());
    // 45 frames in all, or 0.75 s, which is past the step that activates Spark.
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60.0);
    EXPECT_TRUE(spark.activeSelf());
    EXPECT_EQ(animator.CurrentClipName(), "Pop");
}

TEST(Animator, WithoutControllerEverythingIsHarmless) {
    WorldDef def;
    def.logToStderr = false;
    World world(def);
    auto& animator = world.CreateObject("A").AddComponent<Animator>();
    animator.SetBool("show", true);
    animator.SetTrigger("end");
    world.Step(0.1);
    EXPECT_FALSE(animator.GetBool("show"));
    EXPECT_EQ(animator.CurrentClipName(), "");
}

}  // namespace
}  // namespace engine
