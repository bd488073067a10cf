// Lifecycle order, activity, destruction, scene loads, templates and lookups of
// engine::World, stepped with a fixed delta.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "TestSupport.h"

namespace {

using engine::GameObject;
using engine::World;
using enginetest::QuietWorld;
using enginetest::Recorder;
using enginetest::RecorderHooks;
using enginetest::Transcript;
using Lines = std::vector<std::string>;

constexpr double DT = 1.0 / 60.0;

// Worlds here are stepped by hand with a given delta, so the simulated time does not depend on the
// wall clock. The lifecycle tests act, step, then compare the transcript with the exact expected
// lines; Take also empties it, so a comparison covers what happened since the previous Take.
class WorldTest : public ::testing::Test {
protected:
    Transcript t;  // before the world: its shutdown still writes to the transcript
    World world{QuietWorld()};
};

TEST_F(WorldTest, AddComponentAwakesAtOnceAndStartsBeforeTheFirstUpdate) {
    GameObject& o = world.CreateObject("o");
    o.AddComponent<Recorder>(t, "A");
    // Outside a layout, AddComponent runs Awake and OnEnable before it returns; Start waits for
    // the next Step, where it comes ahead of the first Update.
    EXPECT_EQ(t.Take(), (Lines{"A.Awake", "A.OnEnable"}));
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"A.Update", "A.LateUpdate"}));
}

TEST_F(WorldTest, LayoutAwakesAfterTheWholeTreeIsBuiltThenRaisesSceneLoaded) {
    bool childSeenInAwake = false;
    world.scenes().RegisterLayout("Menu", [&](engine::Scene& scene) {
        GameObject& parent = scene.CreateObject("parent");
        RecorderHooks hooks;
        // The child is created after this component is added, so the lookup can succeed only if
        // Awake is held back until the layout function has returned.
        hooks.awake = [&](engine::Component& c) {
            GameObject* child = c.gameObject().FindChild("child");
            childSeenInAwake = child && child->GetComponent<Recorder>() != nullptr;
        };
        parent.AddComponent<Recorder>(t, "A", hooks);
        parent.CreateChild("child").AddComponent<Recorder>(t, "B");
        t.Add("layout done");
    });
    engine::Subscription sub =
        world.scenes().OnSceneLoaded().Subscribe([&](engine::Scene& s) { t.Add("loaded " + s.name()); });
    world.scenes().LoadScene("Menu");
    EXPECT_TRUE(t.Take().empty()) << "LoadScene only records the request";
    world.Step(DT);
    EXPECT_TRUE(childSeenInAwake);
    // One Step does the whole load and then a normal frame: build, Awake and OnEnable per
    // component in tree order, the loaded event, then one complete pass each for Start, Update and
    // LateUpdate.
    EXPECT_EQ(t.Take(), (Lines{"layout done", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "loaded Menu",
                               "A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    EXPECT_EQ(world.scenes().activeScene().name(), "Menu");
}

TEST_F(WorldTest, ActivityAndEnabledDriveEnableDisableAndDelayAwakeAndStart) {
    GameObject& parent = world.CreateObject("parent");
    parent.SetActive(false);
    GameObject& child = parent.CreateChild("child");
    Recorder& b = child.AddComponent<Recorder>(t, "B");
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    world.Step(DT);
    EXPECT_TRUE(t.Take().empty()) << "an inactive object is neither awoken nor updated";

    parent.SetActive(true);
    EXPECT_EQ(t.Take(), (Lines{"B.Awake", "B.OnEnable"}));
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"B.Start", "B.Update", "B.LateUpdate"}));

    b.SetEnabled(false);
    b.SetEnabled(false);  // no second OnDisable
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"B.OnDisable"}));
    parent.SetActive(false);
    b.SetEnabled(true);  // enabled, but its object is inactive: nothing yet
    EXPECT_TRUE(t.Take().empty());
    // The component becomes effective once both its own flag and the activity of its object are
    // true. It gets OnEnable again, but not a second Awake.
    parent.SetActive(true);
    EXPECT_EQ(t.Take(), (Lines{"B.OnEnable"}));
    child.SetActive(false);
    EXPECT_EQ(t.Take(), (Lines{"B.OnDisable"}));
}

TEST_F(WorldTest, ObjectCreatedByStartStartsAndUpdatesInTheSameFrame) {
    RecorderHooks hooks;
    hooks.start = [&](engine::Component& c) { c.world().CreateObject("spawned").AddComponent<Recorder>(t, "B"); };
    hooks.update = [&](engine::Component& c) {
        if (c.world().time().frameCount() == 1) c.world().CreateObject("late").AddComponent<Recorder>(t, "C");
    };
    world.CreateObject("a").AddComponent<Recorder>(t, "A", hooks);
    t.Take();
    world.Step(DT);
    // C is awoken at once inside A's Update, ahead of B.Update, yet is left out of the Update and
    // LateUpdate passes under way because it has not been started.
    EXPECT_EQ(t.Take(), (Lines{"A.Start", "B.Awake", "B.OnEnable", "B.Start", "A.Update", "C.Awake", "C.OnEnable",
                               "B.Update", "A.LateUpdate", "B.LateUpdate"}))
        << "B, made in the Start pass, starts in it; C, made during Update, waits for the next frame";
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"C.Start", "A.Update", "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate",
                               "C.LateUpdate"}));
}

TEST_F(WorldTest, ComponentBeingDestroyedCannotBeEnabledAgainByItsCallbacks) {
    RecorderHooks hooks;
    // Destroy marks the object and the next Step removes it, so this hook runs in the middle of
    // removal. If the toggles took effect, extra OnEnable or OnDisable lines would appear and the
    // hook would be entered again.
    hooks.onDisable = [](engine::Component& c) {
        c.SetEnabled(false);
        c.SetEnabled(true);
        c.gameObject().SetActive(false);
        c.gameObject().SetActive(true);
    };
    GameObject& o = world.CreateObject("o");
    o.AddComponent<Recorder>(t, "A", hooks);
    world.Step(DT);
    t.Take();
    engine::Destroy(o);
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"A.OnDisable", "A.OnDestroy"}));
}

TEST_F(WorldTest, DisabledComponentIsAwokenButNotStartedUntilEnabled) {
    GameObject& o = world.CreateObject("o");
    o.SetActive(false);
    Recorder& a = o.AddComponent<Recorder>(t, "A");
    // Awake follows the activity of the object and ignores the component's own flag, while
    // OnEnable and Start wait for that flag. Two steps without lines confirm that a disabled
    // component stays unstarted.
    a.SetEnabled(false);
    o.SetActive(true);
    EXPECT_EQ(t.Take(), (Lines{"A.Awake"}));
    world.Step(DT);
    world.Step(DT);
    EXPECT_TRUE(t.Take().empty());
    a.SetEnabled(true);
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(WorldTest, ObjectDestroyedDuringUpdateIsRemovedAtTheEndOfThatFrame) {
    // Created first, so its Update runs before those of doomed and its child, which lets it
    // destroy them before their turn in frame 2.
    GameObject& keeper = world.CreateObject("keeper");
    GameObject& doomed = world.CreateObject("doomed");
    doomed.AddComponent<Recorder>(t, "B");
    doomed.CreateChild("doomedChild").AddComponent<Recorder>(t, "C");
    engine::Ref<GameObject> doomedRef = doomed;
    RecorderHooks hooks;
    // The hook captures this counter by reference, so it must outlive the steps. Frame 1 runs
    // undisturbed and gives B and C their Start; the second call destroys.
    int frame = 0;
    hooks.update = [&](engine::Component& c) {
        if (++frame == 2) {
            engine::Destroy(*c.world().Find("doomed"));
            EXPECT_EQ(c.world().Find("doomed"), nullptr) << "Find skips objects being destroyed";
            EXPECT_TRUE(doomedRef) << "the object lives until the end of the frame";
        }
    };
    keeper.AddComponent<Recorder>(t, "A", hooks);
    world.Step(DT);
    t.Take();

    world.Step(DT);
    // B and C miss the Update of this frame because they were marked before their turn. During
    // removal, the whole tree gets OnDisable before the first OnDestroy.
    EXPECT_EQ(t.Take(), (Lines{"A.Update", "A.LateUpdate", "B.OnDisable", "C.OnDisable", "B.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(world.scenes().activeScene().rootCount(), 1u);
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"A.Update", "A.LateUpdate"}));
}

TEST_F(WorldTest, DestroyingOneComponentKeepsTheObjectAndItsOtherComponents) {
    GameObject& o = world.CreateObject("o");
    Recorder& a = o.AddComponent<Recorder>(t, "A");
    o.AddComponent<Recorder>(t, "B");
    world.Step(DT);
    t.Take();
    engine::Destroy(a);
    engine::Destroy(a);  // ignored
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"B.Update", "B.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    ASSERT_EQ(o.componentCount(), 1u);
    EXPECT_EQ(o.GetComponent<Recorder>()->label(), "B");
}

TEST_F(WorldTest, DelayedDestroyWaitsForScaledTimeAndIgnoresAnObjectAlreadyGone) {
    GameObject& spark = world.CreateObject("spark");
    spark.AddComponent<Recorder>(t, "S");
    GameObject& other = world.CreateObject("other");
    // Due at 0.25 s: after two steps of 0.1 the clock reads 0.2 and spark is still there; the
    // third brings it to 0.3 and the object goes.
    world.Destroy(spark, 0.25);
    world.Destroy(other, 0.1);
    // This immediate call comes before the delayed one set for 0.1 s. When that one falls due it
    // must find nothing to do and write nothing to the log, which the last check confirms.
    engine::Destroy(other);
    world.Step(0.1);
    world.Step(0.1);
    t.Take();
    EXPECT_NE(world.Find("spark"), nullptr);
    world.Step(0.1);
    // Delayed destruction takes effect between the Update and LateUpdate passes, so spark gets its
    // last Update and then nothing but the removal.
    EXPECT_EQ(t.Take(), (Lines{"S.Update", "S.OnDisable", "S.OnDestroy"})) << "no LateUpdate once destroyed";
    EXPECT_EQ(world.scenes().activeScene().rootCount(), 0u);
    EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(WorldTest, ComponentLookupsInChildrenAndParents) {
    GameObject& root = world.CreateObject("root");
    GameObject& off = root.CreateChild("off");
    off.SetActive(false);
    Recorder& hidden = off.AddComponent<Recorder>(t, "Hidden");
    GameObject& leaf = root.CreateChild("on").CreateChild("leaf");
    Recorder& shown = leaf.AddComponent<Recorder>(t, "Shown");
    // The search follows child order and passes over inactive objects unless asked with true,
    // which is why the two calls find different components although off comes first.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &shown);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &hidden);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{&hidden, &shown}));
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &shown);
    EXPECT_EQ(root.GetComponentInParent<Recorder>(), nullptr);
    root.AddComponent<Recorder>(t, "Root");
    // The upward search begins at the object itself, and it accepts a component on an inactive
    // object without being asked.
    EXPECT_EQ(off.GetComponentInParent<Recorder>(), &hidden);
    EXPECT_EQ(leaf.parent()->GetComponentInParent<Recorder>()->label(), "Root");
}

TEST_F(WorldTest, ComponentDestroyedBeforeItsFirstFrameIsNeverStarted) {
    GameObject& o = world.CreateObject("o");
    RecorderHooks hooks;
    // Destroying inside Awake only marks the object. OnEnable still follows, then the next Step
    // removes it, with OnDisable to match the OnEnable and no Start.
    hooks.awake = [](engine::Component& c) { engine::Destroy(c.gameObject()); };
    o.AddComponent<Recorder>(t, "A", hooks);
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(WorldTest, ObjectsKeptAcrossLoadsSurviveWhileTheSceneIsReplaced) {
    world.scenes().RegisterLayout("One", [&](engine::Scene& s) { s.CreateObject("x").AddComponent<Recorder>(t, "X"); });
    world.scenes().RegisterLayout("Two", [&](engine::Scene& s) { s.CreateObject("y").AddComponent<Recorder>(t, "Y"); });
    world.scenes().LoadScene("One");
    world.Step(DT);
    bool loadNow = false;
    RecorderHooks hooks;
    hooks.update = [&](engine::Component& c) {
        if (loadNow) c.world().scenes().LoadScene("Two");
        loadNow = false;
    };
    GameObject& keeper = world.CreateObject("keeper");
    keeper.CreateChild("part").AddComponent<Recorder>(t, "P", hooks);
    world.scenes().DontDestroyOnLoad(keeper.Child(0));  // keeps the whole root
    world.Step(DT);
    t.Take();

    loadNow = true;  // requested during Update: the load ends this frame
    world.Step(DT);
    // Objects of the persistent scene are updated before those of the active one, so P comes ahead
    // of X although x was created first. Y is awoken at the end of this frame and starts in the
    // next.
    EXPECT_EQ(t.Take(), (Lines{"P.Update", "X.Update", "P.LateUpdate", "X.LateUpdate", "X.OnDisable", "X.OnDestroy",
                               "Y.Awake", "Y.OnEnable"}));
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"Y.Start", "P.Update", "Y.Update", "P.LateUpdate", "Y.LateUpdate"}));
    EXPECT_EQ(world.Find("x"), nullptr);
    EXPECT_EQ(world.Find("part"), &keeper.Child(0));
    EXPECT_TRUE(keeper.scene().isPersistent());

    world.scenes().LoadScene("One");  // requested between frames: the load begins the next one
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"Y.OnDisable", "Y.OnDestroy", "X.Awake", "X.OnEnable", "X.Start", "P.Update",
                               "X.Update", "P.LateUpdate", "X.LateUpdate"}));
}

// The pattern of the long-lived services: the first instance keeps itself across loads,
// a copy arriving with a later scene destroys itself in Awake.
class Service : public engine::Component {
public:
    static inline engine::Ref<Service> instance;  // reset by each test
    explicit Service(Transcript& t) : t_(t) {}

protected:
    void Awake() override {
        // A reference to a destroyed service reads as empty, so after the first instance is gone
        // the next arrival takes its place.
        if (!instance) {
            instance = this;
        } else if (instance.get() != this) {
            engine::Destroy(gameObject());
        }
        // Reached by the copy as well: Destroy only marks the object, which stays valid until it
        // is removed.
        world().scenes().DontDestroyOnLoad(gameObject());
    }
    void Start() override { t_.Add(name() + ".Start"); }
    void OnDestroy() override { t_.Add(name() + ".OnDestroy"); }

private:
    Transcript& t_;
};

TEST_F(WorldTest, DuplicateServiceArrivingWithASceneIsGoneBeforeTheNextFrame) {
    Service::instance.reset();
    int built = 0;
    world.scenes().RegisterLayout("Menu", [&](engine::Scene& s) {
        s.CreateObject("service" + std::to_string(++built)).AddComponent<Service>(t);
    });
    world.scenes().LoadScene("Menu");
    world.Step(DT);
    world.scenes().LoadScene("Menu");
    world.Step(DT);
    // service1 has no OnDestroy line because it was kept across the reload. service2 is awoken and
    // removed within the second Step, without getting a Start.
    EXPECT_EQ(t.Take(), (Lines{"service1.Start", "service2.OnDestroy"}));
    EXPECT_EQ(world.Find("service1"), &Service::instance->gameObject());
    world.Step(DT);
    EXPECT_TRUE(t.Take().empty()) << "the copy never started";

    engine::Destroy(Service::instance->gameObject());
    world.Step(DT);
    EXPECT_FALSE(Service::instance) << "a destroyed instance reads as empty";
    world.scenes().LoadScene("Menu");
    world.Step(DT);
    EXPECT_EQ(Service::instance.get(), world.Find("service3")->GetComponent<Service>());
    Service::instance.reset();
}

TEST_F(WorldTest, LoadSceneRejectsUnknownNamesAndALayoutThatThrowsIsLogged) {
    EXPECT_THROW(world.scenes().LoadScene("Nowhere"), std::invalid_argument);
    world.scenes().RegisterLayout("Broken", [&](engine::Scene& s) {
        // Built before the throw, and it stays: a failed layout is logged and keeps its partial
        // scene, whereas a failed template is taken back and its exception reaches the caller.
        s.CreateObject("first");
        throw std::runtime_error("missing picture");
    });
    world.scenes().LoadScene("Broken");
    world.Step(DT);
    EXPECT_EQ(world.log().Texts(engine::LogLevel::Error), (Lines{"Layout of scene 'Broken' threw: missing picture"}));
    EXPECT_NE(world.Find("first"), nullptr);
}

TEST_F(WorldTest, TemplateIsBuiltUnderItsParentAndAwokenAfterBuilding) {
    GameObject& list = world.CreateObject("list");
    list.CreateChild("header");
    const engine::Template row{"row", [&](GameObject& root) {
                                   // Awake is held back until this function returns, so "built"
                                   // comes before the first Awake. Unlike a layout, the template
                                   // is built and awoken inside Instantiate, without a Step.
                                   root.AddComponent<Recorder>(t, "Row");
                                   root.CreateChild("label").AddComponent<Recorder>(t, "Label");
                                   t.Add("built");
                               }};
    GameObject& made = world.Instantiate(row, &list);
    EXPECT_EQ(t.Take(), (Lines{"built", "Row.Awake", "Row.OnEnable", "Label.Awake", "Label.OnEnable"}));
    EXPECT_EQ(made.parent(), &list);
    EXPECT_EQ(made.SiblingIndex(), 1u);
    EXPECT_EQ(list.FindChild("row/label"), &made.Child(0));

    const engine::Template broken{"broken", [&](GameObject& root) {
                                      root.AddComponent<Recorder>(t, "Half");
                                      throw std::runtime_error("bad template");
                                  }};
    EXPECT_THROW(world.Instantiate(broken, &list), std::runtime_error);
    EXPECT_EQ(list.childCount(), 2u) << "the partial tree is removed";
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"Row.Start", "Label.Start", "Row.Update", "Label.Update", "Row.LateUpdate",
                               "Label.LateUpdate"}))
        << "the broken template's component got no callbacks";
}

TEST_F(WorldTest, FindByNameAndTagSeesOnlyActiveObjectsOfBothScenes) {
    GameObject& a = world.CreateObject("a");
    a.SetTag("Enemy");
    GameObject& hidden = world.CreateObject("hidden");
    hidden.SetTag("Enemy");
    hidden.SetActive(false);
    GameObject& b = a.CreateChild("b");
    b.SetTag("Enemy");
    GameObject& kept = world.CreateObject("kept");
    kept.SetTag("Player");
    world.scenes().DontDestroyOnLoad(kept);

    EXPECT_EQ(world.Find("b"), &b);
    EXPECT_EQ(world.Find("hidden"), nullptr);
    EXPECT_EQ(world.Find("kept"), &kept);
    EXPECT_EQ(world.FindWithTag("Player"), &kept);
    // The result is in hierarchy order and leaves out hidden, which has the tag but is inactive.
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{&a, &b}));
    EXPECT_EQ(world.FindWithTag("Nobody"), nullptr);

    Recorder& r = b.AddComponent<Recorder>(t, "R");
    EXPECT_EQ(world.FindComponent<Recorder>(), &r);
    r.SetEnabled(false);
    EXPECT_EQ(world.FindComponent<Recorder>(), nullptr);
}

TEST_F(WorldTest, HierarchyOrderAndReparenting) {
    GameObject& root = world.CreateObject("root");
    GameObject& a = root.CreateChild("a");
    GameObject& b = root.CreateChild("b");
    GameObject& c = root.CreateChild("c");
    c.SetAsFirstSibling();
    EXPECT_EQ(root.Children(), (std::vector<GameObject*>{&c, &a, &b}));
    a.SetSiblingIndex(99);
    EXPECT_EQ(root.Children(), (std::vector<GameObject*>{&c, &b, &a}));

    EXPECT_THROW(root.SetParent(&a), std::invalid_argument);
    EXPECT_THROW(a.SetParent(&a), std::invalid_argument);

    GameObject& off = world.CreateObject("off");
    off.SetActive(false);
    b.AddComponent<Recorder>(t, "B");
    t.Take();
    // Moving under an inactive parent turns activeInHierarchy off, which counts as a disable; the
    // move back to the root level reverses it.
    b.SetParent(&off);
    EXPECT_EQ(t.Take(), (Lines{"B.OnDisable"}));
    EXPECT_TRUE(b.IsChildOf(off));
    b.SetParent(nullptr);
    EXPECT_EQ(t.Take(), (Lines{"B.OnEnable"}));
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_EQ(world.scenes().activeScene().Roots().back(), &b);
}

TEST_F(WorldTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    RecorderHooks hooks;
    // Recorder writes its line before it calls the hook, so Bad.Update still appears. Exceptions
    // are caught per callback: Good is updated in the same pass, and Bad itself still gets
    // LateUpdate.
    hooks.update = [](engine::Component&) { throw std::runtime_error("boom"); };
    world.CreateObject("bad").AddComponent<Recorder>(t, "Bad", hooks);
    world.CreateObject("good").AddComponent<Recorder>(t, "Good");
    t.Take();
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"Bad.Start", "Good.Start", "Bad.Update", "Good.Update", "Bad.LateUpdate",
                               "Good.LateUpdate"}));
    EXPECT_EQ(world.log().Texts(engine::LogLevel::Error),
              (Lines{"enginetest::Recorder.Update on 'bad' threw: boom"}));
}

TEST_F(WorldTest, ShutdownDestroysEverythingIncludingKeptObjects) {
    // Declared outside the inner scope because the world's destructor, which the test observes,
    // still writes to it.
    Transcript outer;
    {
        World w(QuietWorld());
        GameObject& kept = w.CreateObject("kept");
        kept.AddComponent<Recorder>(outer, "K");
        w.scenes().DontDestroyOnLoad(kept);
        w.CreateObject("plain").AddComponent<Recorder>(outer, "P");
        w.Step(DT);
        outer.Take();
    }
    // Ordinary scene objects go first and persistent ones last, so a kept object outlives those of
    // the scene during shutdown.
    EXPECT_EQ(outer.Take(), (Lines{"P.OnDisable", "P.OnDestroy", "K.OnDisable", "K.OnDestroy"}));
}

TEST_F(WorldTest, StepFromInsideAFrameIsRefused) {
    RecorderHooks hooks;
    // If this nested call ran a frame, that frame's Update would call it again without end. The
    // frame count of 1 shows that no second frame began.
    hooks.update = [](engine::Component& c) { c.world().Step(DT); };
    world.CreateObject("a").AddComponent<Recorder>(t, "A", hooks);
    world.Step(DT);
    EXPECT_EQ(world.time().frameCount(), 1);
    EXPECT_EQ(world.log().Texts(engine::LogLevel::Error),
              (Lines{"World::Step called from inside a frame; ignored (only the main loop steps the world)"}));
}

TEST_F(WorldTest, ShutdownRequestedDuringAFrameHappensWhenTheFrameEnds) {
    RecorderHooks hooks;
    hooks.update = [](engine::Component& c) { c.world().Shutdown(); };
    world.CreateObject("a").AddComponent<Recorder>(t, "A", hooks);
    t.Take();
    world.Step(DT);
    EXPECT_EQ(t.Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(world.scenes().activeScene().rootCount(), 0u);
}

TEST_F(WorldTest, FrameTimeFollowsTheInjectedDeltaAndTimeScale) {
    world.Step(0.1);
    world.time().SetTimeScale(0.5);
    EXPECT_DOUBLE_EQ(world.time().deltaTime(), 0.1) << "a new scale waits for the next frame";
    world.Step(0.1);
    EXPECT_DOUBLE_EQ(world.time().deltaTime(), 0.05);
    EXPECT_DOUBLE_EQ(world.time().unscaledDeltaTime(), 0.1);
    // The frame still counts but adds no time: scaled time is 0.1 + 0.05 + 0 = 0.15 and unscaled
    // time 0.1 + 0.1 + 0 = 0.2.
    world.Step(-1.0);
    EXPECT_EQ(world.time().deltaTime(), 0.0) << "a negative delta counts as zero";
    EXPECT_EQ(world.time().frameCount(), 3);
    EXPECT_DOUBLE_EQ(world.time().time(), 0.15);
    EXPECT_DOUBLE_EQ(world.time().unscaledTime(), 0.2);
}

TEST_F(WorldTest, QuitRequestRaisesTheEventOnceAndAppEventsReachSubscribers) {
    int quits = 0;
    int focusLost = 0;
    engine::Subscription a = world.application().quitRequested.Subscribe([&] { ++quits; });
    engine::Subscription b = world.application().focusLost.Subscribe([&] { ++focusLost; });
    // The event is raised inside the call, with no Step needed; the second request finds the first
    // already made and raises nothing.
    world.RequestQuit();
    world.RequestQuit();
    world.application().focusLost.Invoke();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(focusLost, 1);
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(WorldTest, PreferencesNeedADataFolder) {
    EXPECT_THROW(world.preferences(), std::logic_error);
    enginetest::ScratchDir dir;
    engine::WorldDef def = QuietWorld();
    def.dataDir = dir.path();
    World withData(def);
    EXPECT_TRUE(withData.preferences().SetInt("energy", 4));
    EXPECT_EQ(withData.preferences().file(), dir / engine::PreferenceStore::FILE_NAME);
}

// Parameters of a coroutine are copied into its frame, so a wait passed by value is still there
// when the coroutine resumes after the caller's expression has ended.
engine::Coroutine WaitThen(engine::WaitSeconds wait) { co_await wait; }
engine::Coroutine WaitRealThen(engine::WaitSecondsRealtime wait) { co_await wait; }
// Just the pointer is copied, so the flag must stay alive for as long as the world is stepped.
engine::Coroutine WaitForFlag(const bool* flag) { co_await engine::WaitUntil{[flag] { return *flag; }}; }

class Host : public engine::Component {};

// What an idle main loop may sleep until: the earliest delayed call or timed wait, in real
// seconds; waits on a condition are unknown and do not count.
TEST_F(WorldTest, RealSecondsToNextTimerIsTheEarliestTimedWait) {
    Host& host = world.CreateObject("host").AddComponent<Host>();
    EXPECT_EQ(world.RealSecondsToNextTimer(), std::nullopt);
    bool flag = false;
    host.StartCoroutine(WaitForFlag(&flag));
    EXPECT_EQ(world.RealSecondsToNextTimer(), std::nullopt) << "a condition has no due time";
    host.Invoke("later", 2.0, [] {});
    EXPECT_NEAR(*world.RealSecondsToNextTimer(), 2.0, 1e-9);
    host.StartCoroutine(WaitThen({0.5}));
    EXPECT_NEAR(*world.RealSecondsToNextTimer(), 0.5, 1e-9);
    world.Step(0.2);
    EXPECT_NEAR(*world.RealSecondsToNextTimer(), 0.3, 1e-9);
    // Half speed: scaled waits take twice the real time; real-time waits do not.
    world.time().SetTimeScale(0.5);
    // The remaining 0.3 s of scaled time take 0.3 / 0.5 = 0.6 real seconds. The query uses the new
    // scale at once, although deltaTime changes only with the next frame.
    EXPECT_NEAR(*world.RealSecondsToNextTimer(), 0.6, 1e-9);
    host.StartCoroutine(WaitRealThen({0.4}));
    EXPECT_NEAR(*world.RealSecondsToNextTimer(), 0.4, 1e-9);
    world.time().SetTimeScale(0);
    // At scale 0 the scaled timers have no due time in real seconds, so they have to be left out
    // of the minimum.
    EXPECT_NEAR(*world.RealSecondsToNextTimer(), 0.4, 1e-9) << "paused: only the real-time wait is due";
    world.time().SetTimeScale(1);
    // 200 steps of 0.05 s make 10 s, more than the 1.8 s left of the longest timer. The flag wait
    // is still pending, since flag stays false, and still does not count.
    for (int i = 0; i < 200; ++i) world.Step(0.05);
    EXPECT_EQ(world.RealSecondsToNextTimer(), std::nullopt) << "all timers ran";
}

}  // namespace
