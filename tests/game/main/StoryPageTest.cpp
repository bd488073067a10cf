// The story page in the real main scene: line preparation, reveal, choices, story buttons,
// pictures, checkpoints and the printed lines kept across scene loads.

#include <fstream>

#include "MainSceneFixture.h"
#include "game/main/ControlsPanelView.h"
#include "game/main/MapView.h"
#include "engine/anim/Animator.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UiImage.h"
#include "game/story/StoryPageLayout.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/shell/ModalController.h"
#include "game/story/ScrollView.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {
namespace {

using Strings = std::vector<std::string>;

// The reveal works on this alpha: 0 is a line still hidden, 1 a line fully shown. The index must
// be below renderedText.size(), and the line must have a CanvasGroup, as neither is checked.
float LineAlpha(const StoryView& page, std::size_t i) {
    return page.renderedText[i]->GetComponent<engine::CanvasGroup>()->alpha;
}

class StoryPageTest : public MainSceneTest {
protected:
    // Returns once the reveal is over and the choices can be taken. Tests that watch the reveal
    // itself call Open and step on their own.
    void OpenShown(const std::string& knot = "") {
        Open(TestStory("page"), knot);
        StepUntilChoicesShown();
    }
};

// The opening page as shown. Lines start with a tab except the one with a small icon. The >>META>>
// and >>ENERGY_ICON>> marks are gone, but >>META_ICON>> is still in the text, and the image
// command has no line here although the record keeps it.
const Strings FIRST_PAGE = {"\tThe first line.", "\tA word from the author.", "Energy rises.",
                            "\t>>META_ICON>> A remark with its icon.", "\tNot a battle >>>BATTLE"};

TEST_F(StoryPageTest, LinesArePreparedAsThePageShowsThemAndKeptAsTheStoryWroteThem) {
    Open(TestStory("page"));
    EXPECT_EQ(PageLines(), FIRST_PAGE);
    // Command lines stay in the record, trimmed, exactly as the story wrote them.
    EXPECT_EQ(RecordTexts(), (Strings{"The first line.", ">>>IMAGE:3", ">>META>> A word from the author.",
                                      ">>ENERGY_ICON>> Energy rises.", ">>META>> >>META_ICON>> A remark with its icon.",
                                      "Not a battle >>>BATTLE"}));
    const StoryView& p = page();
    EXPECT_FALSE(p.isBattle) << "text before >>>BATTLE makes an ordinary line";
    // Plain, meta style, small icon, meta style with a large icon.
    EXPECT_EQ(p.renderedText[0]->GetComponent<StoryTextMetaView>(), nullptr);
    // From here on index 1 is the author's line, 2 the energy line and 3 the remark with the large
    // icon. The image command takes up no index.
    const engine::Label* meta = p.renderedText[1]->GetComponentInChildren<engine::Label>();
    EXPECT_EQ(meta->fontStyle, engine::FontStyle::Italic);
    EXPECT_FLOAT_EQ(meta->color.r, META_COLOR[0]);
    const auto* stats = p.renderedText[2]->GetComponent<StoryTextMetaView>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->icon->sprite, "art/icons/small/energy_icon.png");
    const auto* big = p.renderedText[3]->GetComponent<StoryTextMetaView>();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->icon->sprite, "art/icons/large/meta_icon.png");
    EXPECT_EQ(p.renderedText[3]->GetComponentInChildren<engine::Label>()->fontStyle, engine::FontStyle::Italic);
    // The reading settings reach every line and choice.
    EXPECT_FLOAT_EQ(meta->fontSize, p.reading.fontSize);
    EXPECT_FLOAT_EQ(p.renderedChoices[0]->choiceText->lineSpacing, p.reading.lineSpacing);
}

TEST_F(StoryPageTest, AnEmptyLineIsShownAsAnEllipsisAndTagsAreKeptWithTheirLine) {
    Open(TestStory("page"), "empty_line");
    // The ellipsis stands in for the empty line on the page only; the record below still holds the
    // empty text.
    EXPECT_EQ(PageLines(), (Strings{"\tBefore.", "\t...", "\tAfter."}));
    const std::vector<Line>& record = page().RenderedContent->PrintedLines;
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[1].text, "") << "the record keeps what the story wrote";
    // The tags are optional, so their presence is asserted before they are read. They belong to
    // the third line, not to the empty one before it.
    ASSERT_TRUE(record[2].tags.has_value());
    EXPECT_EQ(*record[2].tags, (Strings{"a tag", "another"}));
}

TEST_F(StoryPageTest, RevealsOneLinePerFrameThenFadesTheChoicesInTurn) {
    Open(TestStory("page"));  // frame 1: the refresh starts the first line's fade
    const StoryView& p = page();
    const std::size_t lines = p.renderedText.size();
    for (std::size_t frame = 0; frame < lines; ++frame) {
        for (std::size_t i = 0; i < lines; ++i) EXPECT_EQ(LineAlpha(p, i), i < frame ? 1.0f : 0.0f) << frame << " " << i;
        EXPECT_TRUE(p.isTextAnimated);
        Step();
    }
    EXPECT_EQ(LineAlpha(p, lines - 1), 1.0f);
    EXPECT_FALSE(p.isTextAnimated);
    ASSERT_TRUE(p.ChoicesRevealed());
    // Choice n starts 0.1 + 0.5 n seconds after the last line, fading over 0.5 s.
    auto alphas = [&] {
        // Only an exact 0 or 1 counts as hidden or done; anything between is "~", a fade under
        // way.
        Strings out;
        for (const auto& c : p.renderedChoices) out.push_back(c->alpha() == 0 ? "0" : c->alpha() == 1 ? "1" : "~");
        return out;
    };
    EXPECT_EQ(alphas(), (Strings{"0", "0", "0", "0"}));
    // At 0.2 s choice 0, which began at 0.1, is in mid-fade, and choice 1 does not begin until
    // 0.6.
    StepSeconds(0.2);
    EXPECT_EQ(alphas(), (Strings{"~", "0", "0", "0"}));
    // At 0.7 s choice 0 has finished (0.6) and choice 1 has just begun.
    StepSeconds(0.5);
    EXPECT_EQ(alphas(), (Strings{"1", "~", "0", "0"}));
    // At 1.2 s choice 1 has finished (1.1) and choice 2 is 0.1 s into its fade.
    StepSeconds(0.5);
    EXPECT_EQ(alphas(), (Strings{"1", "1", "~", "0"}));
    // At 2.2 s the last choice is done as well: it ran from 1.6 to 2.1.
    StepSeconds(1.0);
    EXPECT_EQ(alphas(), (Strings{"1", "1", "1", "1"}));
}

TEST_F(StoryPageTest, JumpShowsEveryLineAtOnceAndStartsTheChoices) {
    OpenShown("high_road");
    Press(engine::Key::Num1);  // back to the start: a new page of five lines
    ASSERT_EQ(PageLines(), FIRST_PAGE);
    Step();  // the first line is revealed
    const StoryView& p = page();
    // One line is visible and the fourth still hidden, so there is something left for the key to
    // skip.
    ASSERT_TRUE(p.isTextAnimated);
    ASSERT_EQ(LineAlpha(p, 3), 0.0f);
    Press(engine::Key::Space);
    // No Step follows the key press, so the whole page must be revealed by the time Press returns.
    for (std::size_t i = 0; i < p.renderedText.size(); ++i) EXPECT_EQ(LineAlpha(p, i), 1.0f) << i;
    EXPECT_FALSE(p.isTextAnimated);
    EXPECT_TRUE(p.ChoicesRevealed());
}

TEST_F(StoryPageTest, ChoicesAreTakenByNumberKeysArrowsAndClicks) {
    struct Row {
        const char* name;
        std::vector<engine::Key> keys;
        Strings page;  // what the page shows afterwards
    };
    // Three Downs and two Ups must end on the first choice, as Enter has to lead to the same page
    // as key 1. The third choice is locked and there is no ninth, so those keys must leave the
    // page as it was.
    const Row rows[] = {
        {"number key", {engine::Key::Num1}, {"\tA new page begins."}},
        {"arrows and Enter", {engine::Key::Down, engine::Key::Down, engine::Key::Down, engine::Key::Up, engine::Key::Up,
                              engine::Key::Return}, {"\tA new page begins."}},
        {"locked choice", {engine::Key::Num3}, FIRST_PAGE},
        {"key past the choices", {engine::Key::Num9}, FIRST_PAGE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row opens the story for itself and wipes it afterwards, so a choice taken in one
        // row does not carry over to the next.
        OpenShown();
        for (engine::Key key : row.keys) Press(key);
        EXPECT_EQ(PageLines(), row.page);
        Wipe();
    }
}

TEST_F(StoryPageTest, AClickOnAChoiceTakesIt) {
    OpenShown();
    ChoiceView& choice = *page().renderedChoices[0];
    // The layout has to be up to date before the rectangle is read. It is then turned from canvas
    // units into screen pixels, which is what the mouse input takes.
    engine::ForceUpdateCanvases(*world);
    const engine::RectTransform& rect = *choice.rectTransform;
    const engine::RectF screen = rect.canvas()->CanvasRectToScreen(rect.canvasRect());
    const engine::Vector2 centre{screen.x + screen.w / 2, screen.y + screen.h / 2};
    // The press and the release happen at the same point in two separate frames, which makes them
    // a click and not a drag.
    world->input().PressMouse(engine::MouseButton::Left, centre);
    Step();
    world->input().ReleaseMouse(engine::MouseButton::Left, centre);
    Step();
    EXPECT_EQ(PageLines(), (Strings{"\tA new page begins."}));
}

// The centre of a line view on the screen (the canvas has no renderer: 1280x720 pixels).
engine::Vector2 ScreenCentre(engine::World& world, engine::GameObject& object) {
    // Applies any pending layout first; without it the rectangle could still be that of an earlier
    // frame, and the tap would miss.
    engine::ForceUpdateCanvases(world);
    const auto& rect = *object.GetComponent<engine::RectTransform>();
    const engine::RectF screen = rect.canvas()->CanvasRectToScreen(rect.canvasRect());
    return {screen.x + screen.w / 2, screen.y + screen.h / 2};
}

TEST_F(StoryPageTest, ATapOnTheTextShowsEveryLineAtOnce) {
    OpenShown("high_road");
    Press(engine::Key::Num1);  // a new page of five lines
    Step();
    const StoryView& p = page();
    // The tap only means something while lines are still hidden, so a page that finished early
    // fails here.
    ASSERT_TRUE(p.isTextAnimated);
    const engine::Vector2 at = ScreenCentre(*world, *p.renderedText[0]);
    world->input().PressMouse(engine::MouseButton::Left, at);
    Step();
    world->input().ReleaseMouse(engine::MouseButton::Left, at);
    Step();
    EXPECT_FALSE(p.isTextAnimated);
    EXPECT_EQ(LineAlpha(p, p.renderedText.size() - 1), 1.0f);
    // Had the tap gone through to a choice, the five lines would have been replaced or added to.
    EXPECT_EQ(PageLines(), FIRST_PAGE) << "the tap took no choice";
}

TEST_F(StoryPageTest, TheWheelAndADragScrollALongPage) {
    OpenShown("long_page");
    const StoryView& p = page();
    // contentY grows towards the end of the text: 0 shows the top of the page and maxY its last
    // part.
    auto y = [&] { return p.scrollView->contentY(); };
    ASSERT_FLOAT_EQ(y(), p.scrollView->maxY) << "the revealed page shows its choices";
    // The page stands at its end, so the last line is surely in view and the pointer is over the
    // text when the wheel turns.
    const engine::Vector2 at = ScreenCentre(*world, *p.renderedText.back());
    world->input().MoveMouse(at);
    world->input().ScrollWheel({0, 3});  // away from the user: earlier text
    Step(2);
    const float wheeled = y();
    EXPECT_LT(wheeled, p.scrollView->maxY);
    world->input().PressMouse(engine::MouseButton::Left, at);
    Step();
    // Ten moves of 20 pixels make a drag of 200, with a Step after each so that the page follows
    // the pointer. Pulling the text down uncovers earlier lines, so contentY falls; the check
    // below asks for more than 100.
    for (int i = 1; i <= 10; ++i) {
        world->input().MoveMouse({at.x, at.y + 20.0f * i});  // drag the text downwards
        Step();
    }
    world->input().ReleaseMouse(engine::MouseButton::Left, {at.x, at.y + 200});
    Step();
    EXPECT_LT(y(), wheeled - 100);
    EXPECT_GE(y(), 0);
}

// Without a pointer: Page Up and Page Down (a controller's shoulders arrive as them) move
// most of a screen, the right stick scrolls smoothly, and neither passes the page's ends.
TEST_F(StoryPageTest, PageKeysAndTheRightStickScrollALongPageWithinItsEnds) {
    OpenShown("long_page");
    const StoryView& p = page();
    auto y = [&] { return p.scrollView->contentY(); };
    const float end = p.scrollView->maxY;
    ASSERT_FLOAT_EQ(y(), end);
    // A page key moves by 0.8 of the visible height, so some lines stay in sight: with an area 500
    // high the step would be 400.
    const float screen = 0.8f * p.scrollView->areaHeight();
    Press(engine::Key::PageUp);
    EXPECT_NEAR(y(), end - screen, 1);
    Press(engine::Key::PageDown);
    EXPECT_NEAR(y(), end, 1);
    // Already at the end, so this press must change nothing.
    Press(engine::Key::PageDown);
    EXPECT_FLOAT_EQ(y(), end) << "not past the end";
    // The axis keeps its value until it is set again, so the page goes on scrolling through both
    // waits below.
    world->input().SetPadAxis(engine::PadAxis::RightY, -1);  // leaned up: earlier text
    StepSeconds(0.25);
    const float leaned = y();
    EXPECT_LT(leaned, end - 200);
    // Far longer than the way to the top, so the scroll must have been stopped at 0.
    StepSeconds(10);
    EXPECT_FLOAT_EQ(y(), 0) << "not past the top";
    // A positive value leans down, towards later text. At the top even a small movement that way
    // would lift contentY above 0, so this is the place where a missing dead zone would show.
    world->input().SetPadAxis(engine::PadAxis::RightY, 0.1f);  // resting: inside the dead zone
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(y(), 0);
    EXPECT_FALSE(p.isTextAnimated);
    EXPECT_EQ(PageLines().size(), p.renderedText.size()) << "scrolling took no choice";
}

// The scroll-down button shows while the choices are below the fold; it must not cover the
// text or a choice, in a phone-shaped window (a strip under the text) or a wide one (beside
// the reading column), and a tap on it still brings the choices into view.
struct WindowRow {
    // The name becomes the end of the test's name, and besidePage says where the button is
    // expected: beside the text or in a strip under it.
    const char* name;
    engine::Vector2 screen;
    bool besidePage;
};

class ScrollButtonTest : public MainSceneTest, public ::testing::WithParamInterface<WindowRow> {};

TEST_P(ScrollButtonTest, TheScrollDownButtonCoversNeitherTextNorChoices) {
    const WindowRow row = GetParam();
    Open(TestStory("page"), "long_page");
    // With no renderer the canvas takes its size from here. It is set before the wait, so the page
    // is laid out for this window by the time the choices are shown.
    world->FindComponent<engine::Canvas>()->fallbackScreenSize = row.screen;  // the window, in pixels
    StepUntilChoicesShown();
    const StoryView& p = page();
    // Sets the position directly instead of scrolling there. The choices drop out of view again,
    // which is what brings the button up.
    p.scrollView->scrollRect()->content->anchoredPosition.y = 0;  // the reader goes back to the top
    StepSeconds(0.5);  // the button's fade
    const auto* placement = p.gameObject().GetComponent<StoryPageLayout>();
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->besidePage(), row.besidePage);
    engine::GameObject& button = p.scrollView->skipBtn->gameObject();
    ASSERT_TRUE(p.scrollView->skipBtn->isVisible) << "forty lines overflow the area";
    EXPECT_FLOAT_EQ(button.GetComponent<engine::CanvasGroup>()->alpha, 1);
    const engine::UiRect shown = button.GetComponent<engine::RectTransform>()->canvasRect();
    const engine::UiRect area = p.scrollView->contentRect->canvasRect();
    // Two rectangles overlap only if the shared part has both a width and a height. Edges that
    // just touch give 0 and pass, and one size at or below 0 is enough.
    const engine::UiRect overlap = shown.Intersect(area);
    EXPECT_TRUE(overlap.width <= 0 || overlap.height <= 0)
        << "button at x " << shown.x << ".." << shown.XMax() << " y " << shown.y << ".." << shown.YMax()
        << ", text area x " << area.x << ".." << area.XMax() << " y " << area.y << ".." << area.YMax();
    const engine::Canvas* canvas = button.GetComponent<engine::RectTransform>()->canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GE(shown.x, 0);
    EXPECT_LE(shown.XMax(), canvas->size().x) << "the button stays in the window";
    EXPECT_GE(shown.y, 0);

    // The position is worked out again for the press and for the release, as the layout may move
    // between the two frames.
    world->input().PressMouse(engine::MouseButton::Left, ScreenCentre(*world, button));
    Step();
    world->input().ReleaseMouse(engine::MouseButton::Left, ScreenCentre(*world, button));
    // Leaves time for the scroll to run to its end; with the choices in view the button has to go
    // away by itself.
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(p.scrollView->contentY(), p.scrollView->maxY) << "the tap scrolled to the choices";
    EXPECT_FALSE(p.scrollView->skipBtn->isVisible);
}

// The square window expects the strip, so a window has to be wider than it is high, by more than
// nothing, before the button goes beside the text.
INSTANTIATE_TEST_SUITE_P(Windows, ScrollButtonTest,
                         ::testing::Values(WindowRow{"desktop_1280x720", {1280, 720}, true},
                                           WindowRow{"phone_720x1280", {720, 1280}, false},
                                           WindowRow{"square_1000x1000", {1000, 1000}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a continue choice the appended lines and the new choices come into view, and a new
// page starts at its top before its end is brought into view.
TEST_F(StoryPageTest, AContinuedPageScrollsToTheNewLinesAndANewPageStartsAtTheTop) {
    OpenShown("long_page");
    const StoryView& p = page();
    // A place between the two ends, so that the scroll towards the new line can be told from a
    // page that stayed put or jumped to the top.
    p.scrollView->scrollRect()->content->anchoredPosition.y = 300;
    Step();
    Press(engine::Key::Num1);  // Continue.: one line is appended below the forty
    StepSeconds(0.2);
    // After 0.2 s only the direction is checked; the exact end is checked once the choices are
    // shown.
    EXPECT_GT(p.scrollView->contentY(), 300);
    StepUntilChoicesShown();
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(p.scrollView->contentY(), p.scrollView->maxY) << "the appended line and its choice in view";
    Press(engine::Key::Num1);  // On: a new page
    // Read straight after the key press, before the reveal has moved the new page towards its end.
    EXPECT_EQ(p.scrollView->contentY(), 0);
}

TEST_F(StoryPageTest, ContinueAppendsToThePageAndToTheRecordOtherChoicesStartANewPage) {
    OpenShown();
    Press(engine::Key::Num2);  // "Continue."
    // The expected page is the first one, unchanged, with the new lines after it: five lines and
    // two more.
    Strings appended = FIRST_PAGE;
    appended.insert(appended.end(), {"\tMore lines follow.", "\tAnd one more."});
    EXPECT_EQ(PageLines(), appended);
    EXPECT_TRUE(page().isContinueChoice);
    EXPECT_EQ(RecordTexts().front(), "The first line.") << "the record keeps the earlier part of the page";
    EXPECT_EQ(RecordTexts().back(), "And one more.");
    StepUntilChoicesShown();
    // The same key now starts a new page: the continued page has its own choices, and "Stop here"
    // is the second of them.
    Press(engine::Key::Num2);  // "Stop here": a new page
    EXPECT_EQ(PageLines(), (Strings{"\tA new page begins."}));
    EXPECT_EQ(RecordTexts(), (Strings{"A new page begins."}));
}

TEST_F(StoryPageTest, StoryButtonsFollowTheCommandFlags) {
    struct Row {
        const char* knot;
        Strings keys;
        Strings texts;
    };
    const Row rows[] = {
        {"battle_only", {"ui_to_battle"}, {"To battle"}},
        {"map_offer", {"ui_go_to_world_map", "ui_go_back"}, {"Open the map", "Go back"}},
        {"secrets_offer", {"ui_go_to_secrets", "ui_go_back"}, {"Investigate", "Go back"}},
        {"tutorial_offer", {"ui_load_strategy_game"}, {"Start the drill"}},
        {"story_end", {"ui_restart_from_available_checkpoints", "ui_start_new_game"}, {"Checkpoints", "New game"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.knot);
        // battle_only prints nothing: the buttons must still appear.
        OpenShown(row.knot);
        Strings keys;
        // The keys name the buttons whatever the language, and they are compared in order, since
        // the number keys in other tests rely on that order.
        for (const auto& c : page().renderedChoices) keys.push_back(c->buttonKey);
        EXPECT_EQ(keys, row.keys);
        EXPECT_EQ(ChoiceTexts(), row.texts);
        Wipe();
    }
}

TEST_F(StoryPageTest, DecliningTheMapJumpsToMainAndOpeningItLeavesTheButtons) {
    OpenShown("map_offer");
    // The offer alone makes the map usable, before the player has opened it.
    EXPECT_TRUE(controller().isMapFunctional);
    // Opening the map only changes the window. The story takes no choice, so the same two buttons
    // can be offered again below.
    Press(engine::Key::Num1);  // open the map
    StepSeconds(0.5);
    EXPECT_TRUE(controller().mapView->isVisible);
    EXPECT_FALSE(page().isVisible);
    Press(engine::Key::Escape);  // close it again: the page's buttons are still there
    controller().ShowUIWindow<StoryView>();
    StepSeconds(0.5);
    EXPECT_EQ(ChoiceTexts(), (Strings{"Open the map", "Go back"}));
    // Going back does move the story on: it jumps to another page, and the map that the offer had
    // made usable is shut off again.
    Press(engine::Key::Num2);  // go back
    EXPECT_FALSE(controller().isMapFunctional);
    EXPECT_FALSE(controller().mapView->missionAccept->interactable) << "declining disarms the map";
    EXPECT_EQ(PageLines(), (Strings{"\tThe camp, once more."}));
    StepUntilChoicesShown();
    EXPECT_EQ(ChoiceTexts(), (Strings{"Rest"}));
}

TEST_F(StoryPageTest, ABattleButtonWithoutTheBattleSceneOnlyLogs) {
    OpenShown("battle_only");
    Press(engine::Key::Num1);
    EXPECT_TRUE(world->log().Contains("The scene \"Mobile Boardgame\" is not available yet"));
    // The battle stays pending and its button stays on the page, and no save from before the
    // battle is written, since the player never left.
    EXPECT_TRUE(page().isBattle);
    EXPECT_FALSE(std::filesystem::exists(dir / "GamebookManagerPreBattle.sav"));
    EXPECT_EQ(ChoiceTexts(), (Strings{"To battle"}));
}

TEST_F(StoryPageTest, NewGameAsksFirstAndEscapeDeclines) {
    OpenShown("story_end");
    Press(engine::Key::Num2);
    ASSERT_TRUE(modal().IsOpen());
    EXPECT_EQ(modal().Modal->question->text, "Start a new game?");
    // On the page itself key 1 would press the checkpoints button and leave this message in the
    // log, so its absence shows that the key did not get through.
    Press(engine::Key::Num1);  // the page ignores its keys under the dialog
    EXPECT_FALSE(world->log().Contains("The checkpoints window is not available yet"));
    Press(engine::Key::Escape);
    EXPECT_FALSE(modal().IsOpen());
    EXPECT_EQ(PageLines(), (Strings{"\tThe end."})) << "no reset happened";
}

TEST_F(StoryPageTest, AnImageCommandChangesThePictureAfterTheHide) {
    Open(TestStory("page"));
    const StoryView& p = page();
    // The number is stored at once, in the frame that opens the page, while the old picture is
    // still on screen.
    EXPECT_EQ(prefs->galleryItemID(), 3) << "stored when the change starts";
    EXPECT_EQ(p.picture->sprite, "art/story/picture_01.png");
    // The old picture is still set after 1.0 s and the new one after 1.2 s, so the swap falls
    // between the two, when the hide has ended.
    StepSeconds(1.0);
    EXPECT_EQ(p.picture->sprite, "art/story/picture_01.png");
    StepSeconds(0.2);
    EXPECT_EQ(p.picture->sprite, "art/story/picture_03.png");
    EXPECT_TRUE(p.IsImageVisible());
    // The showing animation is seen one frame after the swap, not in the same one.
    Step();
    EXPECT_TRUE(p.IsImageAnimationShowing());
}

TEST_F(StoryPageTest, ThePictureButtonsFollowThePictureAndNeedAnUnlockedOne) {
    OpenShown();  // the test story unlocks no picture
    StoryImageHolderView& holder = *page().imageHolder;
    ASSERT_TRUE(holder.isVisible);
    // The holder is visible, yet neither button may be: there is no unlocked picture for them to
    // act on.
    EXPECT_FALSE(holder.showImg->gameObject().activeSelf());
    EXPECT_FALSE(holder.hideImg->gameObject().activeSelf());
    Wipe();

    if (!std::filesystem::exists(EnglishStory())) GTEST_SKIP() << EnglishStory() << " is not built";
    Open(EnglishStory());
    StepUntilChoicesShown();
    StoryImageHolderView& english = *page().imageHolder;
    ASSERT_TRUE(english.isVisible);
    // With an unlocked picture one button is active at a time: hide while the picture is shown,
    // show while it is hidden.
    EXPECT_TRUE(english.hideImg->gameObject().activeSelf());
    EXPECT_FALSE(english.showImg->gameObject().activeSelf());
    english.hideImg->onClick.Invoke();
    Step();
    EXPECT_FALSE(page().IsImageVisible());
    EXPECT_TRUE(english.showImg->gameObject().activeSelf());
    EXPECT_FALSE(english.hideImg->gameObject().activeSelf());
    english.showImg->onClick.Invoke();
    StepSeconds(0.2);
    EXPECT_TRUE(page().IsImageAnimationShowing());
}

TEST_F(StoryPageTest, OnlyTheLastImageOfARefreshIsShownOnce) {
    std::vector<std::string> pictures;
    // The picture event belongs to the refresh that opens the page, so the listener has to be in
    // place before the scene is loaded. It is added when the scene reports that it has loaded, as
    // there is no StoryView to find earlier. Release gives up the handle while the listening goes
    // on.
    beforeLoad = [&] {
        world->scenes().OnSceneLoaded().Subscribe([&](engine::Scene&) {
            world->FindComponent<StoryView>()->OnPageEvent.Subscribe([&](const StoryPageEvent& e) {
                if (e.kind == StoryPageEvent::Kind::Picture) pictures.push_back(e.text);
            }).Release();
        }).Release();
    };
    Open(TestStory("page"), "two_pictures");
    // Longer than one picture change takes, so an event for the earlier picture would have been
    // recorded by now.
    StepSeconds(2);
    EXPECT_EQ(pictures, (Strings{"5"}));
    EXPECT_EQ(page().picture->sprite, "art/story/picture_05.png");
}

TEST_F(StoryPageTest, TheStoredPictureIsLookedUpByName) {
    struct Row {
        int stored;
        const char* sprite;
    };
    // Only 4 has a picture of its own here; 0, 999 and -3 match none and fall back to the first.
    for (const Row row : {Row{4, "art/story/picture_04.png"}, Row{0, "art/story/picture_01.png"},
                          Row{999, "art/story/picture_01.png"}, Row{-3, "art/story/picture_01.png"}}) {
        SCOPED_TRACE(row.stored);
        engine::WorldDef def;
        def.logToStderr = false;
        def.dataDir = dir;
        {
            // A short-lived world on the same data folder stores the number. It ends with this
            // block, before Open starts the one that reads it.
            engine::World setup(def);
            LocalStorage(setup.preferences()).SetGalleryItemID(row.stored);
        }
        Open(TestStory("page"), "high_road");  // a page without an image command
        EXPECT_EQ(page().picture->sprite, std::string(row.sprite));
        Wipe();
    }
}

TEST_F(StoryPageTest, ACheckpointIsStoredWithThePageRecordAfterTheLastLine) {
    OpenShown("checkpoint_good");
    CheckpointsManager& checkpoints = *controller().Checkpoints();
    // Asserted before the first element is read, as an empty list would make that access invalid.
    ASSERT_EQ(checkpoints.Storage->checkpoints.size(), 1u);
    const Checkpoint& stored = checkpoints.Storage->checkpoints[0];
    EXPECT_EQ(stored.id, 7);
    EXPECT_EQ(stored.label, "The gate");
    // This compares the pointers, so an equal copy would fail.
    EXPECT_EQ(stored.renderedContent, page().RenderedContent) << "the same record, not a copy";
    EXPECT_TRUE(std::filesystem::exists(dir / "Checkpoints.sav"));
}

TEST_F(StoryPageTest, TextAppendedAfterACheckpointDoesNotChangeTheCheckpointsPage) {
    OpenShown("checkpoint_continue");
    // Copying the checkpoint copies its pointer and not the record behind it. Lines added to that
    // record later would therefore still show up in kept.
    const Checkpoint stored = controller().Checkpoints()->Storage->checkpoints.at(0);
    Press(engine::Key::Num1);  // Continue.
    EXPECT_EQ(RecordTexts().back(), "And one more.");
    ASSERT_NE(stored.renderedContent, nullptr);
    Strings kept;
    for (const Line& line : stored.renderedContent->PrintedLines) kept.push_back(line.text);
    // The page has gone on to "And one more.", but the checkpoint ends where it was stored, with
    // its command line included.
    EXPECT_EQ(kept, (Strings{">>>CHECKPOINT", "A line before the gate."}));
}

TEST_F(StoryPageTest, ACheckpointWithABadTagIsSkippedAndTheChoicesStillCome) {
    OpenShown("checkpoint_bad");
    // A tag that can't be used costs the checkpoint and a warning, but the refresh goes on to the
    // choices.
    EXPECT_TRUE(world->log().Contains("Checkpoint skipped", engine::LogLevel::Warning));
    EXPECT_TRUE(controller().Checkpoints()->Storage->checkpoints.empty());
    EXPECT_EQ(ChoiceTexts(), (Strings{"On"}));
}

TEST_F(StoryPageTest, ThePrintedPageComesBackWhenTheSceneIsEnteredAgain) {
    OpenShown();
    // Taken before the scene is left, as the views are gone after Reopen. Nothing is wiped in
    // between, so the page has to come from what was saved.
    const Strings lines = PageLines();
    const Strings record = RecordTexts();
    Reopen(TestStory("page"));
    StepUntilChoicesShown();
    EXPECT_EQ(PageLines(), lines);
    EXPECT_EQ(RecordTexts(), record);
    EXPECT_EQ(ChoiceTexts(), (Strings{"Take the high road", "Continue.", "A locked door", "Wait"}));
    EXPECT_EQ(page().picture->sprite, "art/story/picture_03.png") << "the last picture comes back with the page";
}

TEST_F(StoryPageTest, EveryPartOfAContinuedPageComesBack) {
    OpenShown();
    Press(engine::Key::Num2);  // Continue.
    StepUntilChoicesShown();
    // Continue is the second choice on the first page but the first on the page that follows.
    Press(engine::Key::Num1);  // Continue. again
    StepUntilChoicesShown();
    const Strings lines = PageLines();
    // The first page has five lines, the first Continue adds two and the second one more: eight in
    // all, from three refreshes.
    ASSERT_EQ(lines.size(), FIRST_PAGE.size() + 3);
    Reopen(TestStory("page"));
    StepUntilChoicesShown();
    EXPECT_EQ(PageLines(), lines);
    EXPECT_EQ(ChoiceTexts(), (Strings{"Done"}));
}

TEST_F(StoryPageTest, AnUnreadablePrintedLinesFileShowsTheEmptyPageText) {
    OpenShown();
    // The scene is closed first, so that a save made on the way out can't replace the broken file.
    Close();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before Open reads it.
    std::ofstream(dir / "PrintedLines.sav", std::ios::binary | std::ios::trunc) << "not a save file";
    Open(TestStory("page"));
    StepUntilChoicesShown();
    EXPECT_EQ(PageLines(), (Strings{"\tThe page is empty."}));
    EXPECT_TRUE(world->log().Contains("RenderedContent with PrintedLines is null!", engine::LogLevel::Warning));
    // Only the printed text is lost. The choices come from the story's own state, which this file
    // does not hold.
    EXPECT_EQ(ChoiceTexts().size(), 4u) << "the story's choices are offered as usual";
}

}  // namespace
}  // namespace Kelvane
