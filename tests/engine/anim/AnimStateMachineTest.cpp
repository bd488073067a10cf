/*
 * Drives an AnimStateMachine directly with chosen deltas, so no world or clock takes part. A test
 * builds an AnimControllerDef from clips, constructs the machine, sets parameters, calls Step, and
 * then reads the state names, the sampled values or the clip events. Parameters act only through a
 * later Step, while Play takes effect at once. WindowController supplies the show/hide controller
 * that several tests share, and ValueOf picks one track out of a sample.
 */
#include "engine/anim/AnimStateMachine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Returns the first sample that matches both property and path; the empty path is the animated
// object itself. A missing track records a failure and returns -1, a value that no test here
// expects.
float ValueOf(const AnimStateMachine& m, AnimProperty p, const std::string& path = "") {
    for (const auto& s : m.Sample())
        if (s.property == p && s.path == path) return s.value;
    ADD_FAILURE() << "property not sampled";
    return -1;
}

// The window contract: "show" true fades in over 0.5 s, false fades out and deactivates.
AnimControllerDef WindowController(float crossFade = 0) {
    // All three clips key both Alpha and Interactable, so ValueOf finds them whichever state is
    // current.
    AnimClip hidden{"WindowHidden", 0.1f};
    hidden.Linear("", AnimProperty::Alpha, {{0, 0}}).Step("", AnimProperty::Interactable, {{0, 0}});
    AnimClip show{"WindowShow", 0.5f};
    // Alpha ramps over the clip, but Interactable is a step at time 0, so the window already takes
    // input while it fades in.
    show.Linear("", AnimProperty::Alpha, {{0, 0}, {0.5f, 1}})
        .Step("", AnimProperty::Interactable, {{0, 1}})
        .AddEvent(0.5f, "shown");
    AnimClip hide{"WindowHide", 0.5f};
    // The reverse of the show clip: input is cut at time 0 while alpha still falls from 1 to 0.
    hide.Linear("", AnimProperty::Alpha, {{0, 1}, {0.5f, 0}}).Step("", AnimProperty::Interactable, {{0, 0}});
    AnimControllerDef def;
    // Order matters: a new machine starts in the first state listed, here Hidden.
    def.states = {{"Hidden", hidden}, {"Show", show}, {"Hide", hide}};
    def.parameters = {{"show", ParamType::Bool}};
    // Hide has no way back to Hidden, so a closed window rests at the end of Hide with alpha 0
    // until "show" is true again.
    def.transitions = {
        {"Hidden", "Show", {{"show", ConditionMode::IfTrue}}, crossFade},
        {"Hide", "Show", {{"show", ConditionMode::IfTrue}}, crossFade},
        {"Show", "Hide", {{"show", ConditionMode::IfFalse}}, crossFade},
    };
    return def;
}

TEST(AnimStateMachine, ShowParameterDrivesStatesAndClipValues) {
    AnimStateMachine m(WindowController());
    EXPECT_EQ(m.CurrentStateName(), "Hidden");
    m.Step(0.1f);
    EXPECT_EQ(m.CurrentClipName(), "WindowHidden");
    m.SetBool("show", true);
    // The transition is taken in this step and the whole delta counts for the new clip: 0.25 of
    // 0.5 s gives alpha 0.5.
    m.Step(0.25f);
    EXPECT_EQ(m.CurrentClipName(), "WindowShow");
    EXPECT_NEAR(ValueOf(m, AnimProperty::Alpha), 0.5f, 1e-5);
    EXPECT_EQ(ValueOf(m, AnimProperty::Interactable), 1);
    m.Step(1.f);
    EXPECT_NEAR(ValueOf(m, AnimProperty::Alpha), 1, 1e-5) << "non-looping clip holds its end";
    m.SetBool("show", false);
    // 0.1 s into the 0.5 s fade-out leaves alpha at 1 - 0.1 / 0.5 = 0.8.
    m.Step(0.1f);
    EXPECT_EQ(m.CurrentClipName(), "WindowHide");
    EXPECT_NEAR(ValueOf(m, AnimProperty::Alpha), 0.8f, 1e-5);
    EXPECT_EQ(ValueOf(m, AnimProperty::Interactable), 0);
    m.SetBool("show", true);  // reversed midway
    // A step of zero length still evaluates the transitions, so the state changes without any time
    // passing.
    m.Step(0.f);
    EXPECT_EQ(m.CurrentStateName(), "Show");
}

TEST(AnimStateMachine, CrossFadeBlendsAndReportsSourceClip) {
    AnimStateMachine m(WindowController(0.2f));
    m.SetBool("show", true);
    m.Step(0.1f);
    EXPECT_TRUE(m.IsInTransition());
    EXPECT_EQ(m.CurrentClipName(), "WindowHidden") << "the source clip plays until the fade ends";
    EXPECT_EQ(m.NextStateName(), "Show");
    // Source alpha 0, target alpha 0.2 at t = 0.1, weight 0.5.
    EXPECT_NEAR(ValueOf(m, AnimProperty::Alpha), 0.1f, 1e-5);
    EXPECT_EQ(ValueOf(m, AnimProperty::Interactable), 1) << "switches take the target half-way";
    // This ends the 0.2 s fade. The target clip ran during the fade and is not restarted, so it
    // stands at 0.2 s and alpha is 0.2 / 0.5 = 0.4.
    m.Step(0.1f);
    EXPECT_FALSE(m.IsInTransition());
    EXPECT_EQ(m.CurrentClipName(), "WindowShow");
    EXPECT_NEAR(ValueOf(m, AnimProperty::Alpha), 0.4f, 1e-5);
}

TEST(AnimStateMachine, TriggerIsConsumedByItsTransition) {
    AnimClip idle{"Idle", 1};
    AnimClip end{"TransitionEnd", 1.5f};
    end.Linear("Overlay", AnimProperty::Alpha, {{0, 0}, {1.5f, 1}});
    AnimControllerDef def;
    def.states = {{"Idle", idle}, {"End", end}};
    def.parameters = {{"end", ParamType::Trigger}};
    // An empty source name makes this a transition from any state.
    def.transitions = {{"", "End", {{"end", ConditionMode::Trigger}}, 0}};
    AnimStateMachine m(def);
    m.Step(0.1f);
    EXPECT_EQ(m.CurrentStateName(), "Idle");
    m.SetTrigger("end");
    // The trigger is taken at the start of the step, so End has run 0.75 of its 1.5 s and alpha is
    // 0.5.
    m.Step(0.75f);
    EXPECT_EQ(m.CurrentStateName(), "End");
    EXPECT_FALSE(m.GetBool("end")) << "consumed";
    EXPECT_NEAR(ValueOf(m, AnimProperty::Alpha, "Overlay"), 0.5f, 1e-5);
    m.Step(0.1f);
    EXPECT_EQ(m.CurrentStateName(), "End") << "an any-state transition never re-enters its own target";
}

TEST(AnimStateMachine, ExitTimeTransitionWaitsForTheClip) {
    AnimClip intro{"Intro", 1};
    AnimClip loop{"Loop", 1, true};
    AnimControllerDef def;
    def.states = {{"Intro", intro}, {"Loop", loop}};
    // With no conditions, the exit time in the last field is all that holds this transition back.
    def.transitions = {{"Intro", "Loop", {}, 0, 1.f}};
    AnimStateMachine m(def);
    m.Step(0.6f);
    // 0.9 s in total, still short of the end of the clip.
    m.Step(0.3f);
    EXPECT_EQ(m.CurrentStateName(), "Intro");
    m.Step(0.2f);  // now at 1.1
    // The state is read only after this further step, so the test does not fix which of the two
    // steps makes the change.
    m.Step(0.1f);
    EXPECT_EQ(m.CurrentStateName(), "Loop");
}

TEST(AnimStateMachine, EventsFireWhenTheirTimeIsCrossed) {
    AnimClip once{"Once", 1};
    once.AddEvent(0, "begin").AddEvent(0.5f, "middle").AddEvent(1, "end");
    AnimClip looped{"Looped", 0.5f, true};
    looped.AddEvent(0.25f, "tick");
    struct Row {
        const char* name;
        AnimClip clip;
        std::vector<float> steps;
        std::vector<std::string> expected;
    };
    // The looped clip ticks at 0.25, 0.75 and 1.25 s of running time. Steps to 0.3, 0.8 and 1.3
    // cross one tick each, and a single step to 1.6 crosses all three but not the next at 1.75.
    const Row rows[] = {
        {"OnceInSmallSteps", once, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, {"begin", "middle", "end"}},
        {"OnceInOneBigStep", once, {5}, {"begin", "middle", "end"}},
        {"LoopWrapsRepeatEvents", looped, {0.3f, 0.5f, 0.5f}, {"tick", "tick", "tick"}},
        {"LoopBigStepFiresEachPass", looped, {1.6f}, {"tick", "tick", "tick"}},
    };
    for (const auto& row : rows) {
        AnimControllerDef def;
        def.states = {{"S", row.clip}};
        AnimStateMachine m(def);
        std::vector<std::string> fired;
        // Subscribed before the first Step, because the event at time 0 is delivered during it.
        auto sub = m.OnClipEvent.Subscribe([&](const std::string& name) { fired.push_back(name); });
        for (float dt : row.steps) m.Step(dt);
        EXPECT_EQ(fired, row.expected) << row.name;
    }
}

TEST(AnimStateMachine, LoopingClipWrapsSampleTime) {
    AnimClip spin{"Spin", 1, true};
    spin.Linear("", AnimProperty::Rotation, {{0, 0}, {1, 360}});
    AnimControllerDef def;
    def.states = {{"Spin", spin}};
    AnimStateMachine m(def);
    // Two whole turns are dropped and 0.25 s remains: 360 * 0.25 = 90 degrees.
    m.Step(2.25f);
    EXPECT_NEAR(ValueOf(m, AnimProperty::Rotation), 90, 1e-3);
}

TEST(AnimStateMachine, UnknownParametersAreIgnored) {
    AnimStateMachine m(WindowController());
    m.SetBool("nope", true);
    m.SetTrigger("nope");
    EXPECT_FALSE(m.GetBool("nope"));
    EXPECT_FALSE(m.HasParameter("nope"));
    EXPECT_TRUE(m.HasParameter("show"));
}

TEST(AnimStateMachine, PlayJumpsAndIgnoresUnknownStates) {
    AnimStateMachine m(WindowController(0.5f));
    m.SetBool("show", true);
    m.Step(0.1f);
    // The machine is in the middle of the fade from Hidden to Show; Play drops that fade and
    // starts none of its own. No Step follows, since "show" is still true and would lead from Hide
    // back to Show.
    m.Play("Hide");
    EXPECT_FALSE(m.IsInTransition());
    EXPECT_EQ(m.CurrentStateName(), "Hide");
    m.Play("Missing");
    EXPECT_EQ(m.CurrentStateName(), "Hide");
}

TEST(AnimStateMachine, BadControllersAreRejectedWithAReason) {
    struct Row {
        const char* name;
        AnimControllerDef def;
        const char* fragment;
    };
    AnimControllerDef noState;
    AnimControllerDef twin;
    twin.states = {{"A", {}}, {"A", {}}};
    AnimControllerDef badTarget;
    badTarget.states = {{"A", {}}};
    badTarget.transitions = {{"A", "B"}};
    AnimControllerDef badParam;
    badParam.states = {{"A", {}}, {"B", {}}};
    // Both states exist, so the undeclared parameter is the single fault, and the message shows
    // which check rejected the definition.
    badParam.transitions = {{"A", "B", {{"go", ConditionMode::IfTrue}}}};
    const Row rows[] = {
        {"NoState", noState, "no state"},
        {"DuplicateState", twin, "two states named \"A\""},
        {"UnknownTarget", badTarget, "unknown state \"B\""},
        {"UnknownParameter", badParam, "unknown parameter \"go\""},
    };
    for (const auto& row : rows) {
        try {
            // The constructor itself must throw; an exception of another type would escape the
            // handler and fail the test.
            AnimStateMachine m(row.def);
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(row.fragment), std::string::npos) << row.name << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace engine
