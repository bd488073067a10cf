// The world map: zoom steps, eased scrolling and its refused targets, the locations shown
// only for a mission choice, the mission panel read from the knot's tags, and accepting,
// which jumps the story once and stores the mission record.

#include <gmock/gmock.h>

#include "SideWindowsFixture.h"
#include "engine/widgets/ScrollRect.h"
#include "game/shell/FocusNavigator.h"
#include "game/storage/FileManager.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

// Drives the map mostly through the handlers and click events of its own widgets, then reads the
// view's state back. A plain OpenWindows leaves the story without a mission choice, which is
// enough for zooming and scrolling; tests that tap locations start with OfferAndOpen.
class MapViewTest : public SideWindowsTest {
protected:
    MapChoiceView& Location(const std::string& knot) const {
        for (MapChoiceView* choice : world->FindComponents<MapChoiceView>())
            if (choice->pathToKnot == knot) return *choice;
        // ADD_FAILURE records the failure without leaving the function, so a reference still has
        // to be returned.
        ADD_FAILURE() << "no location " << knot;
        return *world->FindComponent<MapChoiceView>();
    }
    void Tap(const std::string& knot) {
        Location(knot).mapBtn->onClick.Invoke();
        Step();
    }
    // The story offers the map (the board knot), and the map is opened.
    void OfferAndOpen() {
        OpenWindows("board");
        // The map is opened only once the offer is up, because a map opened without one hides its
        // locations.
        StepUntil([this] { return controller().isMapFunctional; }, 600);
        OpenWindow<MapView>();
    }
    // The scroll position as a fraction from 0 to 1 on each axis: x grows to the right and y grows
    // upward, so scrolling down lowers y.
    engine::Vector2 Position() const { return map().mapContainer->normalizedPosition(); }
};

TEST_F(MapViewTest, StartsZoomedOutAtItsStartPositionAndZoomsInFiveSteps) {
    OpenWindows();
    OpenWindow<MapView>();
    MapView& m = map();
    EXPECT_EQ(m.currentZoomIndex, 0);
    EXPECT_EQ(Text(m.z), "Z: 1");
    EXPECT_NEAR(Position().x, 0.2f, 0.01f);
    EXPECT_NEAR(Position().y, 0.55f, 0.01f);
    m.OnZoomOutBtnClick();
    EXPECT_EQ(m.currentZoomIndex, 0) << "nothing below the first step";
    // Four presses cover the five steps, since the map starts on the first, index 0. Each press
    // adds 0.25 to the scale, ending at index 4 with 1.5.
    const std::pair<float, const char*> steps[] = {{0.75f, "Z: 5"}, {1.0f, "Z: 10"}, {1.25f, "Z: 15"}, {1.5f, "Z: 20"}};
    for (const auto& [scale, readout] : steps) {
        m.OnZoomInBtnClick();
        Step();
        EXPECT_FLOAT_EQ(m.mapContainer->content->localScale.x, scale);
        EXPECT_EQ(Text(m.z), readout);
        // Zooming changes the content's size and with it the scrollable range, so it is the
        // fraction, not the offset, that has to stay the same.
        EXPECT_NEAR(Position().x, 0.2f, 0.02f) << "the relative position is kept at " << readout;
    }
    m.OnZoomInBtnClick();
    EXPECT_EQ(m.currentZoomIndex, 4) << "the fifth press does nothing";
}

// A click asks for a target 0.3 away, and a target past an end is refused whole rather than
// clamped. From 0.2, left would give -0.1, so x stays at 0.2; from 0.8, right would give 1.1, so x
// stays at 0.8.
TEST_F(MapViewTest, ArrowsScrollByEasedStepsAndRefuseTargetsAtOrPastTheEnds) {
    OpenWindows();
    OpenWindow<MapView>();
    MapView& m = map();
    m.OnZoomInBtnClick();
    m.OnZoomInBtnClick();  // room to scroll both ways
    Step();
    m.OnScrollButtonClick("left");  // 0.2 - 0.3 < 0
    StepSeconds(0.5);
    EXPECT_NEAR(Position().x, 0.2f, 0.01f);
    m.OnScrollButtonClick("right");
    // Sampled in the middle of the move from 0.2 to 0.5: x must have left the start without having
    // arrived. The next 0.3 seconds complete it.
    StepSeconds(0.2);
    EXPECT_GT(Position().x, 0.22f);
    EXPECT_LT(Position().x, 0.48f) << "eased, not a jump";
    StepSeconds(0.3);
    EXPECT_NEAR(Position().x, 0.5f, 0.01f);
    m.OnScrollButtonClick("right");
    StepSeconds(0.5);
    EXPECT_NEAR(Position().x, 0.8f, 0.01f);
    m.OnScrollButtonClick("right");  // 1.1
    StepSeconds(0.5);
    EXPECT_NEAR(Position().x, 0.8f, 0.01f);
    m.OnScrollButtonClick("up");
    StepSeconds(0.5);
    EXPECT_NEAR(Position().y, 0.85f, 0.01f);
    // An unknown direction is ignored, so y keeps the 0.85 that the step up from 0.55 gave it.
    m.OnScrollButtonClick("sideways");
    StepSeconds(0.5);
    EXPECT_NEAR(Position().y, 0.85f, 0.01f);

    // The arrow keys pan as the buttons do; the wheel zooms.
    Press(engine::Key::Down);
    StepSeconds(0.5);
    EXPECT_NEAR(Position().y, 0.55f, 0.01f);
    // PageDown zooms out: the two presses at the start left the index at 2, so one step gives 1.
    // The key stays down over a frame so that the frame can see it.
    world->input().PressKey(engine::Key::PageDown);
    Step();
    world->input().ReleaseKey(engine::Key::PageDown);
    EXPECT_EQ(m.currentZoomIndex, 1);
}

TEST_F(MapViewTest, APinchAndTheWheelZoom) {
    OpenWindows();
    OpenWindow<MapView>();
    MapView& m = map();
    engine::Input& input = world->input();
    input.BeginTouch(1, {300, 400});
    input.BeginTouch(2, {340, 400});
    // Both fingers rest for a frame before either moves, so that the spread of 40 can be taken as
    // the starting one.
    Step();
    input.MoveTouch(2, {360, 400});  // spread 40 -> 60: one step
    Step();
    EXPECT_EQ(m.currentZoomIndex, 1);
    input.MoveTouch(2, {390, 400});  // 60 -> 90: another
    Step();
    EXPECT_EQ(m.currentZoomIndex, 2);
    input.MoveTouch(2, {360, 400});  // 90 -> 60: back one
    Step();
    EXPECT_EQ(m.currentZoomIndex, 1);
    input.EndTouch(1, {300, 400});
    input.EndTouch(2, {360, 400});
    Step(2);

    // The wheel over the map: away from the user zooms in, towards zooms out.
    auto* wheel = m.mapContainer->GetComponent<MapWheelZoom>();
    ASSERT_NE(wheel, nullptr);
    // The event is handed straight to the handler, so this part checks how it reads the sign of
    // the delta, not how wheel input reaches it. The pinch left the index at 1: one notch up gives
    // 2, two down give 0.
    engine::PointerEventData data;
    data.scrollDelta = {0, 1};
    wheel->OnScroll(data);
    EXPECT_EQ(m.currentZoomIndex, 2);
    data.scrollDelta = {0, -1};
    wheel->OnScroll(data);
    wheel->OnScroll(data);
    EXPECT_EQ(m.currentZoomIndex, 0);
}

TEST_F(MapViewTest, TheDescriptionIsTwoPointsSmallerOutsideEnglish) {
    float sizes[2] = {};
    const char* langs[] = {"en", "ru"};
    for (int i = 0; i < 2; ++i) {
        // The language is set in the hook so that it is in place when the scene loads, and each
        // turn closes its World so that the next language gets a new one.
        beforeLoad = [this, lang = langs[i]] { prefs->SetLanguage(lang); };
        OpenWindows();
        // The size is settled by loading the scene, so the map need not be opened to read it.
        sizes[i] = map().missionDsc->fontSize;
        Close();
    }
    EXPECT_FLOAT_EQ(sizes[0] - sizes[1], 2);
}

TEST_F(MapViewTest, LocationsShowOnlyWhileTheStoryOffersTheMap) {
    OpenWindows();
    OpenWindow<MapView>();
    EXPECT_FALSE(map().locationsContainer->activeSelf()) << "opened from the panel: no mission choice";
    EXPECT_FALSE(map().missionAccept->interactable);
    // The second half loads the scene again, this time at the board, so the map is built afresh
    // with the offer present.
    Close();
    OfferAndOpen();
    EXPECT_TRUE(map().locationsContainer->activeSelf());
    EXPECT_EQ(world->FindComponents<MapChoiceView>().size(), MAP_LOCATIONS.size());
}

TEST_F(MapViewTest, TappingALocationFillsThePanelFromItsTags) {
    OfferAndOpen();
    Tap("mission_relay");
    StepSeconds(3);  // the typewriters finish
    MapView& m = map();
    EXPECT_EQ(Text(m.missionDsc), "RESTORE THE RELAY");
    EXPECT_EQ(Text(m.missionRewards), "+3 PRESTIGE");
    EXPECT_EQ(Text(m.missionTime), "2 DAYS");
    EXPECT_EQ(Text(m.missionDifficulty), "MEDIUM");
    const engine::UiColor yellow = engine::UiColor::Rgb(227, 210, 21);
    EXPECT_EQ(m.missionDifficulty->color, yellow);
    EXPECT_TRUE(m.missionAccept->interactable);
    // The location's data holds the tag's text as written, whereas the panel shows its texts in
    // capitals.
    EXPECT_EQ(Location("mission_relay").missionData->objective, "relay parts") << "the objective keeps its case";
    EXPECT_EQ(gamebook().MissionData->knot, "") << "tapping changes nothing in the game";

    // The difficulty is shown in the ui script's word where it has one, and coloured by the tag.
    Tap("mission_convoy");
    StepSeconds(3);
    EXPECT_EQ(Text(m.missionDifficulty), "TOUGH");
    EXPECT_EQ(m.missionDifficulty->color, engine::UiColor::Rgb(197, 27, 66));
    // The relay's difficulty has no word in the ui script, so the tag's own text was shown, and
    // that fallback must not be logged as a missing text.
    EXPECT_FALSE(world->log().Contains("ui_difficulty_medium")) << "an optional word is not reported missing";
    // The relay is armed again so that the refused tap below has a known panel and location to
    // leave in place.
    Tap("mission_relay");
    StepSeconds(3);

    // A knot with a broken number is refused: the panel and the armed location stay.
    Tap("mission_ruins");
    StepSeconds(1);
    EXPECT_EQ(Text(m.missionDsc), "RESTORE THE RELAY");
    // The armed location is the one that accepting starts, so it is checked as well as the text: a
    // panel showing one mission while another is armed would start the wrong one.
    EXPECT_EQ(m.armed(), &Location("mission_relay"));
    EXPECT_TRUE(world->log().Contains("mission_ruins"));
}

TEST_F(MapViewTest, AcceptStartsTheLastTappedMissionOnceAndClosesTheOffer) {
    OfferAndOpen();
    Tap("mission_relay");
    // A second tap replaces the armed location, so only the convoy may start.
    Tap("mission_convoy");
    map().missionAccept->onClick.Invoke();
    StepSeconds(0.5);
    EXPECT_EQ(gamebook().MissionData->knot, "mission_convoy");
    EXPECT_EQ(gamebook().MissionData->totalLevels, 1);
    EXPECT_TRUE(page().isVisible) << "the story comes back";
    EXPECT_FALSE(map().isVisible);
    // The line is read once the choices are revealed, when the page has finished printing. Only
    // its ending is compared, so text before the sentence does not matter.
    StepUntil([this] { return page().ChoicesRevealed(); }, 900);
    EXPECT_THAT(PageLines().front(), testing::EndsWith("The convoy mission begins."));
    // Taken after the first jump, this count is the baseline: a second jump to the knot would
    // raise it.
    const int visits = gamebook().Story().VisitCountAtPathString("mission_convoy");

    // The offer is used up: the button is off and reopening shows no locations.
    EXPECT_FALSE(map().missionAccept->interactable);
    EXPECT_FALSE(controller().isMapFunctional);
    map().missionAccept->onClick.Invoke();
    Step();
    EXPECT_EQ(gamebook().Story().VisitCountAtPathString("mission_convoy"), visits);
    OpenWindow<MapView>();
    EXPECT_FALSE(map().locationsContainer->activeSelf());
}

TEST_F(MapViewTest, AWonMissionsLocationIsDisabledWhenTheSceneLoadsAgain) {
    OpenWindows("mission_relay.victory");
    StepSeconds(1);
    // Closing saves the win, and the next World is made on the same data folder, so the disabled
    // button shows that the result was stored and read back.
    Close();
    OfferAndOpen();
    EXPECT_FALSE(Location("mission_relay").mapBtn->interactable);
    // The convoy was not won, so its button shows that only the finished mission is disabled.
    EXPECT_TRUE(Location("mission_convoy").mapBtn->interactable);
}

TEST_F(MapViewTest, KeyboardFocusWalksTheLocationsAndBringsEachIntoView) {
    OfferAndOpen();
    // Three presses bring the scale to 1.25, where the map is larger than its area and a location
    // can lie outside it, so moving the focus may have to scroll.
    map().OnZoomInBtnClick();
    map().OnZoomInBtnClick();
    map().OnZoomInBtnClick();
    Step();
    auto* focus = map().GetComponent<FocusNavigator>();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->arrowsMove) << "the arrows pan the map";
    // This is the rectangle of the scrolling area, not of its content, so it can be read once and
    // stays valid while the map pans underneath.
    const engine::UiRect view = map().mapContainer->GetComponent<engine::RectTransform>()->canvasRect();
    int seen = 0;
    // Tab also stops on controls that are not locations; those are passed over, and the limit of
    // 20 presses ends the search if two locations are never reached.
    for (int i = 0; i < 20 && seen < 2; ++i) {
        Press(engine::Key::Tab);
        Step();
        engine::Selectable* at = focus->focused();
        ASSERT_NE(at, nullptr);
        if (!at->GetComponent<MapChoiceView>()) continue;
        ++seen;
        engine::Vector2 corners[4];
        // Corners 0 and 2 lie opposite each other, so their average is the centre of the marker.
        at->rectTransform().CanvasCorners(corners);
        const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        EXPECT_TRUE(view.Contains(centre)) << at->gameObject().name() << " at " << centre.x << "," << centre.y;
    }
    // The loop ends as soon as the second location is counted, so the focus is still on a location
    // when Enter is pressed.
    EXPECT_EQ(seen, 2);
    // Enter presses the focused location: its mission fills the panel.
    Press(engine::Key::Return);
    EXPECT_NE(map().armed(), nullptr);
}

// At the largest interface size the briefing is longer than its area: Tab stops on it,
// and while it has the focus the up and down arrows scroll it instead of panning the map.
TEST_F(MapViewTest, TheFocusedBriefingScrollsWithTheArrowsThatOtherwisePanTheMap) {
    // The size is written to the settings file before the scene opens, so the scene loads with it;
    // the value 3 stands for 175 %.
    Settings largest;
    largest.uiScaleValue = 3;
    engine::Log log(false);
    FileManager(dir, log).Save(largest, SettingsManager::FILE_NAME);
    OfferAndOpen();
    Tap("mission_relay");
    StepSeconds(4);  // the briefing types itself out
    engine::ScrollRect& details = *map().missionDetails;
    // A briefing that fits would have nothing to scroll and the checks below would mean nothing,
    // so the test stops here if it does not overflow.
    ASSERT_GT(details.contentHeight(), details.viewportHeight()) << "the briefing overflows at 175 %";
    // How far the text has moved up: 0 at the top, and at most the content height less the
    // viewport height at the end.
    const auto offset = [&details] { return details.content->anchoredPosition.y; };

    const engine::Vector2 start = Position();
    Press(engine::Key::Down);
    StepSeconds(0.6);
    EXPECT_LT(Position().y, start.y - 0.1f) << "without the focus on it the arrow pans the map";
    EXPECT_FLOAT_EQ(offset(), 0);

    auto* focus = map().GetComponent<FocusNavigator>();
    for (int i = 0; i < 30 && focus->focused() != map().missionDetailsFocus; ++i) Press(engine::Key::Tab);
    ASSERT_EQ(focus->focused(), map().missionDetailsFocus) << "Tab stops on the briefing";
    // Read again after the first pan has settled, so any later change would come from the arrow
    // pressed while the briefing has the focus.
    const engine::Vector2 panned = Position();
    Press(engine::Key::Down);
    StepSeconds(0.6);
    EXPECT_GT(offset(), 0) << "the briefing scrolled";
    EXPECT_NEAR(Position().y, panned.y, 0.01f) << "the map stayed";
    Press(engine::Key::Down);
    Press(engine::Key::Down);
    Press(engine::Key::Down);
    EXPECT_LE(offset(), details.contentHeight() - details.viewportHeight() + 0.5f) << "not past the end";
    // Six presses up outnumber the four down, so the offset would go below 0 if the top did not
    // stop it.
    for (int i = 0; i < 6; ++i) Press(engine::Key::Up);
    EXPECT_FLOAT_EQ(offset(), 0) << "back at the top, not above it";
}

}  // namespace
}  // namespace Kelvane
