// Scene changes of the front end, stepped with a fixed frame time: which changes are
// immediate and which go through the overlay's 1.5 s closing animation, the language
// choice and the loading screen.

#include <functional>

#include "FrontendFixture.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/UiImage.h"
#include "game/frontend/IntroView.h"
#include "game/frontend/MenuController.h"
#include "game/frontend/StartScreens.h"
#include "game/shell/SceneTransition.h"
#include "ink/Story.h"

namespace Kelvane::testing {
namespace {

// Drives the front end through a fake game loop: a test stores a language, loads a scene, performs
// an action, then steps frames and reads back which scene is current. The stored language and the
// running story are the shared state. Both outlive a scene load, so tests set them before Load.
// Frame counts matter: 90 frames make up 1.5 s, so one frame more or less decides whether a scene
// has been replaced. The table rows cover single changes, and the tests after them cover the
// overlay, the language scene and the loader.
class SceneFlowTest : public FrontendFixture {
public:
    SceneTransition* Overlay() const { return world->FindComponent<SceneTransition>(); }
    engine::Button* ButtonNamed(const char* name) const {
        engine::GameObject* object = world->Find(name);
        return object ? object->GetComponent<engine::Button>() : nullptr;
    }
    // A game the menu can resume: the story has been to "travel_to_doria".
    void GameInProgress() {
        prefs->SetLanguage("en");
        Load(SceneNames::MENU);
        ASSERT_TRUE(Gamebook().JumpTo("travel_to_doria"));
        // Runs the story on to its next choice, so the resumed game has a definite place to return
        // to; the MenuResume row looks for that choice.
        Gamebook().Story().ContinueMaximally();
        Load(SceneNames::MENU);  // the buttons are set up again from the story's state
    }
};

// One scene change: start brings up the scene to leave, and act triggers the change. The table is
// built before any fixture exists, so each function is handed the running test as its argument.
struct ChangeRow {
    const char* name;
    // Must end in a scene other than the target, because the test stops if the two are the same.
    std::function<void(SceneFlowTest&)> start;
    std::function<void(SceneFlowTest&)> act;
    const char* to;
    // Picks the timing that is checked: true expects the new scene after one frame, false expects
    // it on the 90th frame and not on the 89th.
    bool immediate;
    // Checked right after the action, before any frame, and after the arrival.
    std::function<void(SceneFlowTest&)> beforeLoad;
    // Either check may be nullptr, which makes an empty std::function; the test looks before
    // calling it.
    std::function<void(SceneFlowTest&)> arrived;
};

class SceneChangeTest : public SceneFlowTest, public ::testing::WithParamInterface<ChangeRow> {};

// Goes through the global instance rather than the fixture, so the row functions can call it
// without using their argument.
std::string StoryPath() { return GamebookManager::Instance->Story().CurrentPathString(); }

const ChangeRow kChanges[] = {
    {"LanguageButton",
     [](SceneFlowTest& t) { t.Load(SceneNames::LANGUAGE); },
     [](SceneFlowTest& t) { EXPECT_TRUE(SceneFlowTest::Press(t.world->Find("Lang ru")->GetComponent<engine::Button>())); },
     SceneNames::LOADER, false, nullptr,
     [](SceneFlowTest& t) { EXPECT_EQ(t.prefs->Language(), "ru"); }},
    {"LoaderFull",
     [](SceneFlowTest& t) {
         t.prefs->SetLanguage("en");
         t.Load(SceneNames::LOADER);
         // The loader does not act on the fill while the scene is being uncovered, so the opening
         // has to be over before one frame can be enough.
         t.Seconds(1.0);  // past the opening
     },
     [](SceneFlowTest& t) {
         // Stopped first, since the running animation moves the fill by itself and could replace
         // the value set below.
         t.world->FindComponent<FillAnimation>()->SetEnabled(false);
         // The lowest fill that leaves the loader: 0.98 changes the scene, while 0.979 stays, as
         // the threshold test below shows.
         t.world->Find("Fill")->GetComponent<engine::UiImage>()->fillAmount = 0.98f;
     },
     SceneNames::MENU, true, nullptr, nullptr},
    {"MenuResume", [](SceneFlowTest& t) { t.GameInProgress(); },
     [](SceneFlowTest& t) { EXPECT_TRUE(SceneFlowTest::Press(t.world->Find("Resume")->GetComponent<engine::Button>())); },
     SceneNames::MAIN, false, nullptr,
     [](SceneFlowTest&) {
         // The played story is where the game was left: at the choice of "travel_to_doria".
         const auto& choices = GamebookManager::Instance->Story().CurrentChoices();
         // Guards the index below; a failed ASSERT returns from this function only, not from the
         // test that called it.
         ASSERT_EQ(choices.size(), 1u);
         EXPECT_EQ(choices[0].text, "Again");
     }},
    {"MenuNewGame",
     [](SceneFlowTest& t) {
         t.prefs->SetLanguage("en");
         t.Load(SceneNames::MENU);
     },
     [](SceneFlowTest& t) { EXPECT_TRUE(SceneFlowTest::Press(t.world->Find("New Game")->GetComponent<engine::Button>())); },
     SceneNames::INTRO, false,
     // The knot jump happens before the load, not when the intro scene arrives.
     [](SceneFlowTest&) { EXPECT_TRUE(StoryPath().starts_with("intro")) << StoryPath(); }, nullptr},
    {"IntroSkip",
     [](SceneFlowTest& t) {
         t.prefs->SetLanguage("en");
         t.Load(SceneNames::INTRO);
         t.Seconds(1.0);
     },
     [](SceneFlowTest&) { EXPECT_TRUE(SceneFlowTest::Press(IntroController::Instance->skipIntroBtn)); },
     SceneNames::MAIN, false,
     [](SceneFlowTest&) { EXPECT_TRUE(StoryPath().starts_with("character_creation")) << StoryPath(); },
     [](SceneFlowTest&) { EXPECT_TRUE(StoryPath().starts_with("character_creation")) << StoryPath(); }},
};

TEST_P(SceneChangeTest, ChangesSceneByItsKind) {
    const ChangeRow& row = GetParam();
    row.start(*this);
    const std::string from = Scene();
    // Without this a row that starts in its target scene would pass without any change having
    // happened.
    ASSERT_NE(from, row.to);
    row.act(*this);
    if (row.beforeLoad) row.beforeLoad(*this);
    if (row.immediate) {
        Frames(1);
        EXPECT_EQ(Scene(), row.to) << "an immediate change replaces the scene in the same frame";
    } else {
        // The overlay is looked up again at each use instead of being kept, because a load
        // replaces the scene it was found in.
        Frames(1);
        ASSERT_NE(Overlay(), nullptr);
        EXPECT_EQ(Overlay()->GetCurrentAnimation(), SceneTransition::CLOSING_CLIP);
        // 1 + 88 = 89 frames, about 1.483 s at 60 frames a second; the single frame stepped after
        // these checks reaches 1.5 s.
        Frames(88);  // 89 frames: just short of 1.5 s
        EXPECT_EQ(Scene(), from) << "the transition waits 1.5 s before loading";
        EXPECT_GE(Overlay()->sceneTransition->GetComponent<engine::CanvasGroup>()->alpha, 0.99f)
            << "the screen is covered before the load";
        Frames(1);
        EXPECT_EQ(Scene(), row.to);
    }
    if (row.arrived) row.arrived(*this);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Changes, SceneChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFlowTest, OverlayIsDrawnLastUncoversTheSceneAndThenLetsTapsThrough) {
    prefs->SetLanguage("en");
    Load(SceneNames::MENU);
    SceneTransition* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->sceneTransition, nullptr);
    engine::GameObject* canvas = world->Find("Canvas");
    // The last child of a canvas is drawn over its siblings, so the overlay must stay at the end
    // for its cover to hide the whole scene.
    EXPECT_EQ(&canvas->Child(canvas->childCount() - 1), overlay->sceneTransition);
    auto* group = overlay->sceneTransition->GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(overlay->GetCurrentAnimation(), SceneTransition::OPENING_CLIP);
    EXPECT_GT(group->alpha, 0.9f);
    EXPECT_TRUE(group->blocksRaycasts);
    Seconds(1.0);
    EXPECT_EQ(overlay->GetCurrentAnimation(), "Idle");
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
}

TEST_F(SceneFlowTest, StoredLanguageSkipsTheChoiceBeforeItsFirstFrame) {
    prefs->SetLanguage("bg");
    Load(SceneNames::LANGUAGE);
    // No frame is stepped between the load and this check, so the redirect has to happen within
    // Load itself.
    EXPECT_EQ(Scene(), SceneNames::LOADER);
    // The string_view makes this a comparison of characters, not of pointers.
    EXPECT_EQ(FirstFrontendScene(*world), std::string_view(SceneNames::LOADER));
}

TEST_F(SceneFlowTest, FreshDataFolderStartsWithTheLanguageChoice) {
    EXPECT_EQ(FirstFrontendScene(*world), std::string_view(SceneNames::LANGUAGE));
    Load(SceneNames::LANGUAGE);
    // Longer than the opening and a 1.5 s closing together, so a change that started by itself
    // would have arrived by now.
    Seconds(3);
    EXPECT_EQ(Scene(), SceneNames::LANGUAGE) << "the language scene waits for a button";
}

TEST_F(SceneFlowTest, MouseClickOnALanguageButtonReachesItThroughTheUncoveredOverlay) {
    Load(SceneNames::LANGUAGE);
    // Clicks the centre of the named object. Its rectangle is in canvas units and the mouse works
    // in screen pixels, hence the conversion. A frame runs after the press and another after the
    // release, so the two are handled separately.
    auto click = [&](const char* name) {
        auto* rect = world->Find(name)->GetComponent<engine::RectTransform>();
        const engine::UiRect r = rect->canvasRect();
        const engine::Vector2 at = rect->canvas()->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
        world->input().PressMouse(engine::MouseButton::Left, at);
        Frames(1);
        world->input().ReleaseMouse(engine::MouseButton::Left, at);
        Frames(1);
    };
    click("Lang bg");
    EXPECT_EQ(prefs->Language(), "") << "while the opening plays, the overlay takes the taps";
    Seconds(1.0);
    click("Lang bg");
    EXPECT_EQ(prefs->Language(), "bg");
}

TEST_F(SceneFlowTest, LanguageCodesAreNormalized) {
    // Only the exact lower-case codes are kept: "RU" ends up as "en", just like the unknown "de"
    // and the empty string.
    const std::pair<const char*, const char*> rows[] = {{"bg", "bg"}, {"ru", "ru"}, {"en", "en"}, {"de", "en"}, {"", "en"}, {"RU", "en"}};
    for (auto [given, stored] : rows) {
        Load(SceneNames::LANGUAGE);
        world->FindComponent<LanguageController>()->OnLangButtonClick(given);
        EXPECT_EQ(prefs->Language(), stored) << "button bound with \"" << given << "\"";
        // A stored language would send the next Load on to the loader, where there is no language
        // button to test.
        prefs->SetLanguage("");
    }
}

TEST_F(SceneFlowTest, RussianButtonShowsTheLoaderInRussianCapitals) {
    Load(SceneNames::LANGUAGE);
    // Press works straight after the load, although a mouse click at this moment would be stopped
    // by the overlay.
    ASSERT_TRUE(Press(world->Find("Lang ru")->GetComponent<engine::Button>()));
    Seconds(1.5);
    ASSERT_EQ(Scene(), SceneNames::LOADER);
    Frames(1);  // the caption is set before the loader's first frame
    EXPECT_EQ(world->Find("Caption")->GetComponent<engine::Label>()->text, "ЗАГРУЗКА...");
}

TEST(LoaderText, PercentIsTruncatedAndCaptionFollowsTheLanguage) {
    // 0.979 is 97.9 percent and shows as 97%, and 0.999 shows as 99%: rounding would announce 100%
    // too early.
    const std::pair<float, const char*> percents[] = {{0.0f, "0%"}, {0.979f, "97%"}, {0.98f, "98%"}, {0.999f, "99%"}, {1.0f, "100%"}};
    for (auto [fraction, text] : percents) EXPECT_EQ(Loader::Percent(fraction), text) << fraction;
    const std::pair<const char*, const char*> captions[] = {
        {"bg", "ЗАРЕЖДАНЕ..."}, {"ru", "ЗАГРУЗКА..."}, {"en", "LOADING..."}, {"", "LOADING..."}, {"fr", "LOADING..."}};
    for (auto [lang, caption] : captions) EXPECT_EQ(Loader::Caption(lang), caption) << lang;
    // Unknown and empty languages get index 0, the same as English, matching the caption's
    // fallback.
    const std::pair<const char*, int> logos[] = {{"en", 0}, {"bg", 1}, {"ru", 2}, {"", 0}, {"xx", 0}};
    for (auto [lang, index] : logos) EXPECT_EQ(LogoView::IndexFor(lang), index) << lang;
}

TEST_F(SceneFlowTest, LoaderWaitsForTheOpeningAndStopsJustBelowTheThreshold) {
    prefs->SetLanguage("en");
    Load(SceneNames::LOADER);
    auto& percent = *world->Find("Percent")->GetComponent<engine::Label>();
    auto& fill = *world->Find("Fill")->GetComponent<engine::UiImage>();
    world->FindComponent<FillAnimation>()->SetEnabled(false);
    fill.fillAmount = 0.5f;
    // Two frames are far fewer than the opening needs, so the fill is already 0.5 while the label
    // must still be empty.
    Frames(2);
    ASSERT_EQ(Overlay()->GetCurrentAnimation(), SceneTransition::OPENING_CLIP);
    EXPECT_EQ(percent.text, "") << "no percentage while the scene is still being uncovered";
    Seconds(1.0);
    EXPECT_EQ(percent.text, "50%");
    EXPECT_EQ(world->Find("Version")->GetComponent<engine::Label>()->text, std::string("Version ") + VersionControl::VERSION);
    // Just under the 0.98 that leaves the loader, and held for a whole second to show that waiting
    // does not push it over.
    fill.fillAmount = 0.979f;
    Seconds(1.0);
    EXPECT_EQ(percent.text, "97%");
    EXPECT_EQ(Scene(), SceneNames::LOADER);
}

// The bar is a sliced picture as wide as its fraction of the track: its rounded ends keep
// their shape (a stretched cut of the picture turns the left end into a point), and it is
// never narrower than a whole pill.
TEST_F(SceneFlowTest, LoaderBarGrowsWithTheFractionAndKeepsItsEnds) {
    prefs->SetLanguage("en");
    Load(SceneNames::LOADER);
    world->FindComponent<FillAnimation>()->SetEnabled(false);
    auto& fill = *world->Find("Fill")->GetComponent<engine::UiImage>();
    const engine::Vector2 track = world->Find("Track")->GetComponent<engine::RectTransform>()->size();
    EXPECT_EQ(fill.type, engine::ImageType::Sliced);
    struct Row {
        float fraction;
        float width;  // expected, in layout units
        bool drawn;
    };
    // The width is the fraction of the track but at least the track's height: 0.01 gives a bar as
    // wide as it is high. Zero is the exception and hides the bar. The 1.0 row does not leave the
    // loader, because these few frames all fall within the opening.
    const Row rows[] = {{0.5f, track.x * 0.5f, true}, {1.0f, track.x, true}, {0.01f, track.y, true}, {0.0f, 0, false}};
    for (const Row& row : rows) {
        fill.fillAmount = row.fraction;
        Frames(1);
        engine::ForceUpdateCanvases(*world);  // as before drawing
        const engine::RectTransform& bar = *fill.GetComponent<engine::RectTransform>();
        EXPECT_NEAR(bar.size().x, row.width, 0.01f) << row.fraction;
        EXPECT_NEAR(bar.size().y, track.y, 0.01f) << row.fraction;
        EXPECT_NEAR(bar.canvasRect().x, world->Find("Track")->GetComponent<engine::RectTransform>()->canvasRect().x, 0.01f)
            << "the bar starts at the track's left end";
        EXPECT_EQ(fill.enabled(), row.drawn) << row.fraction;
        EXPECT_FLOAT_EQ(fill.fillAmount, row.fraction) << "the loader still reads the fraction";
    }
}

// In a wide window the version stands in the window's corner, not at the edge of the
// centred column (which leaves it floating beside the bar).
TEST_F(SceneFlowTest, LoaderVersionStandsInTheWindowCorner) {
    prefs->SetLanguage("en");
    Load(SceneNames::LOADER);
    Frames(1);
    engine::ForceUpdateCanvases(*world);
    const auto& version = *world->Find("Version")->GetComponent<engine::RectTransform>();
    const engine::RectF screen = version.canvas()->CanvasRectToScreen(version.canvasRect());
    // The right edge must lie between x 1240 and 1280, and the top below y 640, since screen y
    // grows downwards.
    EXPECT_GT(screen.Right(), 1280 - 40) << "right edge at x " << screen.Right() << " of 1280";
    EXPECT_LE(screen.Right(), 1280);
    EXPECT_GT(screen.y, 720 - 80);
    EXPECT_LE(screen.Bottom(), 720);
}

TEST_F(SceneFlowTest, LoaderFillReachesTheMenuByItself) {
    prefs->SetLanguage("en");
    Load(SceneNames::LOADER);
    // Time for the opening and the whole fill; the animation is left running here, unlike in the
    // tests that set the fill by hand.
    Seconds(4);
    EXPECT_EQ(Scene(), SceneNames::MENU);
}

TEST_F(SceneFlowTest, SecondTransitionCallLoadsOnceAtTheFirstDeadline) {
    prefs->SetLanguage("en");
    Load(SceneNames::MENU);
    auto* controller = MenuController::Instance.get();
    ASSERT_NE(controller, nullptr);
    // The routine runs on the menu's controller, so it lives no longer than the menu scene.
    controller->StartCoroutine(Overlay()->LoadScene(SceneNames::INTRO));
    Frames(30);
    controller->StartCoroutine(Overlay()->LoadScene(SceneNames::MAIN));
    // 30 + 60 = 90 frames, the first call's deadline; the second call, made at frame 30, would be
    // due at frame 120.
    Frames(60);
    EXPECT_EQ(Scene(), SceneNames::INTRO) << "the first routine to finish replaces the scene; the second ends with it";
    // Goes on to frame 150, well past the second deadline, to show that MAIN is not loaded late.
    Frames(60);
    EXPECT_EQ(Scene(), SceneNames::INTRO);
}

}  // namespace
}  // namespace Kelvane::testing
