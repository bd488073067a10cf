// The options window in the real main scene: controls change the settings only on
// apply, the reading settings reach the page at once, the damaged-file warning comes
// once, and a language change asks, resets and leaves nothing of the old game behind.

#include <fstream>

#include "MainSceneFixture.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Toggle.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/storage/SettingsManager.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {
namespace {

// Drives the options window inside a loaded main scene by invoking buttons, setting widgets or
// pressing keys, then compares three places that may differ for a while: the widgets,
// SettingsManager::Current() and the page itself. A test opens a story, opens the window, acts,
// and steps the world so the effect can arrive before it is checked. Tests of what is kept close
// the scene and open another on the same directory, so the second scene can only know what the
// first one wrote.
class OptionsViewTest : public MainSceneTest {
protected:
    // Asks the controller on each call, so after a second Open() it gives the new scene's view. A
    // reference taken before Close() must not be used after it.
    OptionsView& Options() {
        OptionsView* view = controller().optionsView;
        EXPECT_NE(view, nullptr) << "the main scene makes the options window";
        return *view;
    }
    // After the scene's own opening of the story page (at 1 s); the window comes after
    // the story picture's 1.75 s when one is showing.
    void OpenOptions() {
        // Steps only the time still lacking: at 0.5 s it runs 0.7 s, and on a second opening in
        // the same scene it runs nothing.
        if (world->time().time() < 1.2) StepSeconds(1.2 - world->time().time());
        controller().OpenOptionsWindow();
        // At 60 frames a second the limit of 150 is 2.5 s, which leaves room for the 1.75 s of the
        // picture.
        StepUntil([this] { return Options().isVisible; }, 150);
        StepSeconds(0.4);
    }
    // Invokes the handler directly, with no pointer involved, so the interactable check is what
    // stops a test from using a button the player could not press. A failed ASSERT leaves only
    // this helper: the calling test goes on, with the failure recorded.
    static void Click(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsInteractable());
        button->onClick.Invoke();
    }
    // Captions come in the order of Buttons(), the same order by which the tests pick the answer
    // with front().
    std::vector<std::string> ModalButtons() const {
        std::vector<std::string> texts;
        for (engine::Button* b : modal().Modal->Buttons())
            texts.push_back(b->gameObject().GetComponentInChildren<engine::Label>(true)->text);
        return texts;
    }
    // Needs at least one rendered line, since front() of an empty list is undefined; call it once
    // the page has shown its text.
    float FirstLineSize() { return page().renderedText.front()->GetComponentInChildren<engine::Label>(true)->fontSize; }
};

TEST_F(OptionsViewTest, ControlsChangeTheSettingsOnlyOnApplyAndTheTextAtOnce) {
    Open(TestStory("page"));
    StepUntilChoicesShown();
    OpenOptions();
    OptionsView& o = Options();
    EXPECT_TRUE(o.music->isOn());
    EXPECT_FLOAT_EQ(o.musicVolume->value(), 0.35f);
    EXPECT_EQ(FirstLineSize(), 28);

    // These two changes are made on the audio tab, which is inactive by the time apply is clicked.
    // The single apply must still collect them together with the text tab's values.
    o.music->SetIsOn(false);
    o.soundVolume->SetValue(0.5f);
    Click(o.tabButtons[OptionsView::TEXT_TAB]);
    Step();
    EXPECT_TRUE(o.tabContainers[OptionsView::TEXT_TAB]->activeSelf());
    EXPECT_FALSE(o.tabContainers[OptionsView::AUDIO_TAB]->activeSelf());
    EXPECT_FALSE(o.tabButtons[OptionsView::TEXT_TAB]->interactable) << "the open tab's button";
    Click(o.fontSize->decBtn);  // normal -> small
    Click(o.fontStyle->incBtn);  // fancy -> normal
    Step();
    const Settings& before = SettingsManager::Current();
    EXPECT_TRUE(before.musicValue) << "nothing changes before apply";
    EXPECT_EQ(before.fontSizeValue, 1);
    EXPECT_EQ(FirstLineSize(), 28);

    Click(o.applyBtn);
    Step();
    const Settings& after = SettingsManager::Current();
    EXPECT_FALSE(after.musicValue);
    EXPECT_FLOAT_EQ(after.soundVolume, 0.5f);
    EXPECT_EQ(after.fontSizeValue, 0);
    // The line height was never touched, so apply has to write back the index the selector was
    // showing, 1, and not reset it.
    EXPECT_EQ(after.lineHeightValue, 1);
    EXPECT_EQ(after.fontStyleValue, 1);
    EXPECT_EQ(FirstLineSize(), 24) << "the page's text follows at once";
    EXPECT_EQ(page().renderedText.front()->GetComponentInChildren<engine::Label>(true)->font,
              std::string(engine::fonts::SERIF));
    EXPECT_FALSE(modal().IsOpen()) << "no language change, no question";
    EXPECT_TRUE(o.isVisible) << "the window stays open";

    Close();  // saved when the settings manager goes
    // A fresh scene on the same directory: the values below come from the saved file, not from
    // memory.
    Open(TestStory("page"));
    EXPECT_EQ(SettingsManager::Current().fontSizeValue, 0);
    EXPECT_FALSE(SettingsManager::Current().musicValue);
}

// Without a pointer: the focus reaches the volume, left and right set it, Enter flips the
// music toggle, and Escape closes the window (the page underneath keeps its place).
TEST_F(OptionsViewTest, KeysAloneSetTheVolumeAndTheToggleAndEscapeCloses) {
    Open(TestStory("page"));
    StepUntilChoicesShown();
    OpenOptions();
    OptionsView& o = Options();
    auto* focus = o.GetComponent<FocusNavigator>();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(focus->active()) << "the window has the keys, not the page below";
    // Tabs until the slider has the focus instead of assuming its place in the order. The limit of
    // 40 turns an unreachable control into a failed assertion below rather than an endless loop.
    for (int i = 0; i < 40 && focus->focused() != o.musicVolume; ++i) Press(engine::Key::Tab);
    ASSERT_EQ(focus->focused(), o.musicVolume);
    const float before = o.musicVolume->value();
    Press(engine::Key::Right);
    EXPECT_GT(o.musicVolume->value(), before);
    EXPECT_EQ(focus->focused(), o.musicVolume) << "the slider keeps the focus";
    // Held for one frame and released in the next, so it counts as a single move. Landing on the
    // starting value again shows that left and right move by equal amounts.
    world->input().PressPad(engine::PadButton::DpadLeft);
    Step();
    world->input().ReleasePad(engine::PadButton::DpadLeft);
    Step();
    EXPECT_FLOAT_EQ(o.musicVolume->value(), before);
    for (int i = 0; i < 40 && focus->focused() != o.music; ++i) Press(engine::Key::Tab);
    ASSERT_EQ(focus->focused(), o.music);
    Press(engine::Key::Return);
    EXPECT_FALSE(o.music->isOn());
    Press(engine::Key::Escape);
    StepSeconds(0.5);
    EXPECT_FALSE(o.isVisible);
}

TEST_F(OptionsViewTest, TheAccessTabSetsTheRevealSpeedAndAutoContinueOnApply) {
    Open(TestStory("page"));
    OpenOptions();
    OptionsView& o = Options();
    Click(o.tabButtons[OptionsView::ACCESS_TAB]);
    Step();
    EXPECT_TRUE(o.tabContainers[OptionsView::ACCESS_TAB]->activeSelf());
    EXPECT_FALSE(o.tabContainers[OptionsView::TEXT_TAB]->activeSelf());
    ASSERT_EQ(o.revealSpeed->selectorOptions.size(), 4u);
    EXPECT_EQ(o.revealSpeed->value, 1) << "normal by default";
    EXPECT_FALSE(o.autoAdvance->isOn()) << "off by default";
    Click(o.revealSpeed->incBtn);
    Step();
    Click(o.revealSpeed->incBtn);  // normal -> fast -> instant
    Step();
    EXPECT_FALSE(o.revealSpeed->incBtn->interactable) << "instant is the last";
    o.autoAdvance->SetIsOn(true);
    // The widgets already stand at index 3 and on, while the stored value is still the default.
    EXPECT_EQ(SettingsManager::Current().revealSpeedValue, 1) << "nothing before apply";
    Click(o.applyBtn);
    Step();
    EXPECT_EQ(SettingsManager::Current().revealSpeedValue, 3);
    EXPECT_TRUE(SettingsManager::Current().autoAdvanceValue);
    EXPECT_FLOAT_EQ(page().reading.lineRevealSeconds, 0.0f) << "the page takes the new speed at once";
    EXPECT_TRUE(page().reading.autoAdvance);
    Close();
    Open(TestStory("page"));
    EXPECT_EQ(SettingsManager::Current().revealSpeedValue, 3) << "kept in the settings file";
    EXPECT_TRUE(SettingsManager::Current().autoAdvanceValue);
}

// Edits that were not applied live only in the widgets, so opening again has to refill them from
// the settings: the volume goes from 0.9 back to 0.35.
TEST_F(OptionsViewTest, ReopeningShowsTheSettingsInForce) {
    Open(TestStory("page"));
    OpenOptions();
    Options().music->SetIsOn(false);
    Options().musicVolume->SetValue(0.9f);
    Options().OnCloseButtonClick();  // closed without apply
    // The window must be hidden before OpenOptions() runs again, because that waits for isVisible
    // and would be satisfied at once by the window still closing.
    StepSeconds(0.5);
    OpenOptions();
    EXPECT_TRUE(Options().music->isOn());
    EXPECT_FLOAT_EQ(Options().musicVolume->value(), 0.35f);
    EXPECT_TRUE(SettingsManager::Current().musicValue);
}

// The value is an index into selectorOptions: the decrease arrow is off at 0 and the increase
// arrow at the last index. With two options exactly one arrow works at a time.
TEST_F(OptionsViewTest, SelectorArrowsFollowTheShownOption) {
    Open(TestStory("page"));
    OpenOptions();
    Click(Options().tabButtons[OptionsView::TEXT_TAB]);
    Step();
    SelectorView& lh = *Options().lineHeight;
    EXPECT_TRUE(lh.decBtn->interactable);
    EXPECT_FALSE(lh.incBtn->interactable) << "large is the last of two";
    Click(lh.decBtn);  // large -> normal: index 0
    Step();
    EXPECT_EQ(lh.value, 0);
    EXPECT_FALSE(lh.decBtn->interactable);
    EXPECT_TRUE(lh.incBtn->interactable);
    Click(lh.incBtn);
    Step();
    EXPECT_EQ(lh.value, 1);
    EXPECT_FALSE(lh.incBtn->interactable) << "two options: the line spacing offers normal and large";
    EXPECT_EQ(lh.label->text, lh.selectorOptions[1]);
}

TEST_F(OptionsViewTest, DamagedSettingsFileIsWarnedOnceOnTheFirstOpening) {
    // Written before Open(), because the settings are read while the scene loads. The temporary
    // stream closes at the end of this statement, so the text is on disk by then.
    std::ofstream(dir / "settings.sav") << "not a settings record";
    Open(TestStory("page"));
    EXPECT_TRUE(world->log().Contains("using the default settings", engine::LogLevel::Warning));
    OpenOptions();
    ASSERT_TRUE(modal().IsOpen());
    EXPECT_EQ(modal().Modal->question->text, OptionsView::CORRUPTED_WARNING);
    EXPECT_EQ(ModalButtons(), std::vector<std::string>{"OK"});
    // The warning has to be dismissed here, or the last check would find this dialog still open
    // and not a second one.
    modal().Modal->Buttons().front()->onClick.Invoke();
    Options().OnCloseButtonClick();
    StepSeconds(0.5);
    OpenOptions();
    EXPECT_FALSE(modal().IsOpen()) << "warned once";
}

TEST_F(OptionsViewTest, LanguageChangeAsksResetsAndTheNextStartBeginsAfresh) {
    Open(EnglishStory());
    StepUntilChoicesShown();
    page().PressChoiceAt(0);
    StepUntilChoicesShown();
    // Puts a real save on disk first; without it, the later checks that the files are gone would
    // prove nothing.
    gamebook().SaveGamebookState();
    ASSERT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav"));
    OpenOptions();
    OptionsView& o = Options();
    Click(o.tabButtons[OptionsView::LANGUAGE_TAB]);
    Click(o.language->incBtn);
    Click(o.language->incBtn);  // English -> Bulgarian -> Russian
    EXPECT_EQ(o.language->value, 2);

    Click(o.applyBtn);  // first: declined
    Step();
    ASSERT_TRUE(modal().IsOpen());
    EXPECT_EQ(modal().Modal->question->text, gamebook().UiText("ui_warning_language_reset"));
    // If the text were missing and UiText gave back its key, the comparison above would still
    // hold; this one rules that out.
    EXPECT_NE(modal().Modal->question->text, "ui_warning_language_reset");
    // Declining must leave the language and the running program alone. The selector stays at 2,
    // still different from the language in force, which is why the next apply asks again.
    modal().AnswerNegative();
    Step();
    EXPECT_EQ(prefs->Language(), "en");
    EXPECT_FALSE(world->quitRequested());
    EXPECT_EQ(o.language->value, 2) << "the selector keeps the new choice";

    Click(o.applyBtn);  // asked again: yes
    Step();
    ASSERT_TRUE(modal().IsOpen());
    modal().Modal->Buttons().front()->onClick.Invoke();
    Step();
    EXPECT_EQ(prefs->Language(), "ru");
    EXPECT_TRUE(world->quitRequested()) << "the program ends";
    Close();  // the shutdown saves run here
    // Checked after Close() and not right after the answer, since a save made during shutdown
    // could write the old game back.
    for (const char* name : {"GamebookManager", "GamebookManagerPreBattle", "Checkpoints", "PrintedLines"})
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string(name) + ".sav"))) << name << " would restore the old game";
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.sav")) << "the settings are kept";

    Open(EnglishStory());
    EXPECT_FALSE(gamebook().IsResumeAvailable()) << "nothing to resume: the new language starts at its beginning";
    // Resume could also be unavailable because a leftover save was found and rejected; the log
    // shows that this did not happen.
    EXPECT_FALSE(world->log().Contains("Failed to deserialize"));
}

}  // namespace
}  // namespace Kelvane
