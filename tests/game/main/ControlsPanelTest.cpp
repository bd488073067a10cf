// The controls panel opens and closes the side windows by the window protocol, guards
// against clicks while a window fades out, leaves the planet only from the camp, and is
// reached by the keyboard.

#include "SideWindowsFixture.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/ModalController.h"

namespace Kelvane {
namespace {

// Gives access to the panel's buttons by their index constants. The tests click through onClick or
// the keyboard and then wait 0.4 seconds, so that fades are over before the next click, which
// would otherwise be ignored.
class ControlsPanelTest : public SideWindowsTest {
protected:
    ControlsPanelView& panel() const { return *controller().controlsPanelView; }
    engine::Button& Button(int index) const { return *panel().panelButtons[static_cast<std::size_t>(index)]; }
    // Closes the story page onto the panel, as its panel button does.
    void ToPanel() {
        page().OnCloseButtonClick();
        StepSeconds(0.4);
    }
    std::vector<bool> Interactable() const {
        std::vector<bool> out;
        // The flags come in panelButtons order, so position i speaks for the button that Button(i)
        // returns.
        for (engine::Button* b : panel().panelButtons) out.push_back(b->interactable);
        return out;
    }
};

TEST_F(ControlsPanelTest, CaptionsComeFromTheStoryUpperCased) {
    OpenWindows("main");
    ToPanel();
    std::vector<std::string> captions;
    // A button without a caption label has a null entry; the dash keeps its place, so the captions
    // after it still line up.
    for (engine::Label* label : panel().captions) captions.push_back(label ? label->text : "-");
    EXPECT_EQ(captions, (std::vector<std::string>{"Main menu", "Character sheet", "Mysteries", "World map", "Story", "-",
                                                  "Checkpoints", "Options", "Gallery"}));
    // The label keeps the story's own spelling in `text`, as the list above shows, and capitals
    // are asked for by this flag.
    EXPECT_TRUE(panel().captions[0]->upperCase);
}

TEST_F(ControlsPanelTest, TheMapButtonOpensTheMapAndFreesTheButtonOfTheWindowBefore) {
    OpenWindows("main");
    EXPECT_FALSE(Button(Constants::SHOW_TEXT_BTN).interactable) << "the story page was opened by the scene";
    EXPECT_FALSE(panel().isVisible) << "a window is open: the panel is hidden";
    ToPanel();
    EXPECT_TRUE(panel().isVisible);
    EXPECT_TRUE(Button(Constants::SHOW_TEXT_BTN).interactable) << "closing a window frees every button";
    Button(Constants::MAP_BTN).onClick.Invoke();
    StepSeconds(0.4);
    EXPECT_TRUE(map().isVisible);
    EXPECT_FALSE(panel().isVisible);
    EXPECT_FALSE(Button(Constants::MAP_BTN).interactable);
    EXPECT_TRUE(Button(Constants::SHOW_TEXT_BTN).interactable);

    // Escape closes the map onto the panel; the story button then opens the page again.
    Press(engine::Key::Escape);
    // The window counts as hidden as soon as the key is handled, though its fade still runs. The
    // wait further down is needed before the story button will react.
    EXPECT_FALSE(map().isVisible);
    EXPECT_TRUE(panel().isVisible);
    StepSeconds(0.4);
    Button(Constants::SHOW_TEXT_BTN).onClick.Invoke();
    StepSeconds(0.4);
    EXPECT_TRUE(page().isVisible);
    EXPECT_FALSE(Button(Constants::SHOW_TEXT_BTN).interactable);
    EXPECT_TRUE(Button(Constants::MAP_BTN).interactable);
}

TEST_F(ControlsPanelTest, AClickWhileAWindowFadesOutDoesNothing) {
    OpenWindows("main");
    ToPanel();
    Button(Constants::CHAR_SHEET_BTN).onClick.Invoke();
    StepSeconds(0.4);
    sheet().OnCloseButtonClick();  // starts its hide
    Step();
    // Fatal on purpose: if no hide were running, the ignored click below would prove nothing.
    ASSERT_TRUE(controller().IsDialogueHideAnimationTriggered());
    Button(Constants::SECRETS_BTN).onClick.Invoke();
    // Long enough both for the sheet to finish fading and for a window wrongly opened by that
    // click to show itself.
    StepSeconds(0.4);
    EXPECT_FALSE(secrets().isVisible);
    EXPECT_FALSE(controller().IsDialogueHideAnimationTriggered()) << "a finished hide no longer counts";
    Button(Constants::SECRETS_BTN).onClick.Invoke();
    StepSeconds(0.4);
    EXPECT_TRUE(secrets().isVisible);
}

TEST_F(ControlsPanelTest, LeavingThePlanetIsLockedUntilTheCampThenAsksFirst) {
    OpenWindows();  // the landing: not yet in the camp
    ToPanel();
    engine::Button& leave = Button(ControlsPanelView::LEAVE_PLANET_BTN);
    auto* picture = leave.GetComponent<engine::UiImage>();
    EXPECT_FALSE(leave.interactable);
    EXPECT_EQ(picture->sprite, "art/ui/leave_planet_locked.png");
    // This call enables the panel's buttons as a group, and the step gives the scene a frame in
    // which a lost lock would show.
    panel().SetPanelButtonsActive();
    Step();
    EXPECT_FALSE(leave.interactable) << "enabling the others leaves it locked";
    Close();

    // A new scene is opened at a knot that counts as the camp. `leave` and `picture` belonged to
    // the closed one, so the button is looked up again.
    OpenWindows("main");
    ToPanel();
    engine::Button& open = Button(ControlsPanelView::LEAVE_PLANET_BTN);
    EXPECT_TRUE(open.interactable);
    EXPECT_EQ(open.GetComponent<engine::UiImage>()->sprite, "art/ui/leave_planet.png");
    open.onClick.Invoke();
    Step();
    // The modal's buttons are used next, so the test cannot go on without it.
    ASSERT_TRUE(modal().IsOpen());
    EXPECT_EQ(Text(modal().Modal->question), LEAVE_PLANET_QUESTION);
    modal().Modal->Buttons().at(1)->onClick.Invoke();  // no
    StepSeconds(0.5);
    // Refusing must leave the story untouched: the evaluation knot has not been visited and no
    // reload has begun.
    EXPECT_EQ(gamebook().Story().VisitCountAtPathString("evaluation"), 0);
    EXPECT_FALSE(controller().IsSceneChanging());

    open.onClick.Invoke();
    Step();
    modal().Modal->Buttons().at(0)->onClick.Invoke();  // yes
    Step();
    EXPECT_TRUE(controller().IsSceneChanging()) << "the scene reloads";
    EXPECT_TRUE(gamebook().Story().CanContinue());
    // Continue moves the story on, so this comes last. The line shows that the story was already
    // sent to the evaluation when the reload began.
    EXPECT_EQ(gamebook().Story().Continue(), "The Council hears your report.\n");
}

TEST_F(ControlsPanelTest, TheKeyboardWalksThePanelAndEnterOpensAWindow) {
    OpenWindows("main");
    // In caption order the buttons stand three to a row. Down from the character sheet, position
    // 1, lands on the story, position 4, and Left from there on the map, position 3.
    ToPanel();
    auto* focus = panel().GetComponent<FocusNavigator>();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->focused(), nullptr) << "no frame until a key asks for it";
    Press(engine::Key::Tab);
    EXPECT_EQ(focus->focused(), &Button(Constants::MENU_BTN));
    Press(engine::Key::Right);
    EXPECT_EQ(focus->focused(), &Button(Constants::CHAR_SHEET_BTN));
    Press(engine::Key::Down);
    EXPECT_EQ(focus->focused(), &Button(Constants::SHOW_TEXT_BTN));
    Press(engine::Key::Left);
    EXPECT_EQ(focus->focused(), &Button(Constants::MAP_BTN));
    // A controller's d-pad walks it too, one cell a press however long it is held.
    world->input().PressPad(engine::PadButton::DpadRight);
    // The d-pad stays pressed for five steps, yet the focus must end one cell to the right of the
    // map.
    Step(5);
    world->input().ReleasePad(engine::PadButton::DpadRight);
    Step();
    EXPECT_EQ(focus->focused(), &Button(Constants::SHOW_TEXT_BTN));
    Press(engine::Key::Left);
    EXPECT_EQ(focus->focused(), &Button(Constants::MAP_BTN));
    Step();
    ASSERT_NE(focus->frame, nullptr);
    EXPECT_TRUE(focus->frame->gameObject().activeInHierarchy()) << "the focus is visible";
    Press(engine::Key::Return);
    StepSeconds(0.4);
    EXPECT_TRUE(map().isVisible);
    EXPECT_FALSE(focus->frame->gameObject().activeInHierarchy()) << "the panel is hidden, and so is its focus";
}

TEST_F(ControlsPanelTest, TheStoryPageOffersItsMapAndSecretsWindows) {
    OpenWindows("board");
    StepUntilChoicesShown();
    Press(engine::Key::Num1);  // "Open the map"
    StepSeconds(0.4);
    EXPECT_TRUE(map().isVisible);
    // Opened from the story's offer, the map must also show its locations, and the secrets window
    // further down its load button.
    EXPECT_TRUE(map().locationsContainer->activeSelf());
    EXPECT_FALSE(Button(Constants::MAP_BTN).interactable) << "opened by the scene: its button is disabled";
    // The second half needs a fresh scene at another knot, with no window left over from the
    // first.
    Close();
    OpenWindows("leads");
    StepUntilChoicesShown();
    Press(engine::Key::Num1);  // "Investigate"
    StepSeconds(0.4);
    EXPECT_TRUE(secrets().isVisible);
    EXPECT_TRUE(secrets().loadBtn->gameObject().activeSelf());
    EXPECT_FALSE(Button(Constants::SECRETS_BTN).interactable);
}

}  // namespace
}  // namespace Kelvane
