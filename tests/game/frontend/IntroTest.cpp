// The intro page on a small story: typed lines, the continue rule, the skip, the
// choice reveal timing, the character-creation button, the restart button, the skip
// button and the typed header.

#include "FrontendFixture.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Typewriter.h"
#include "game/frontend/IntroView.h"
#include "game/shell/SceneTransition.h"
#include "ink/Story.h"

#include "game/storage/SettingsManager.h"
#include "game/shell/SpeechManager.h"
#include "game/story/StoryWidgets.h"

#include <algorithm>

namespace Kelvane::testing {
namespace {

class IntroTest : public FrontendFixture {
public:
    IntroView& Page() { return *IntroController::Instance->introView; }

    // The intro scene after its opening has started the first refresh.
    void OpenIntro() {
        prefs->SetLanguage("en");
        Load(SceneNames::INTRO);
        Seconds(0.7);
        ASSERT_FALSE(Page().renderedText.empty()) << "the opening starts the first refresh";
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (auto& ref : Page().renderedText)
            if (engine::GameObject* o = ref.get()) out.push_back(o->GetComponent<IntroTextView>()->Text()->text);
        return out;
    }
    std::vector<IntroChoiceView*> Choices() {
        std::vector<IntroChoiceView*> out;
        for (auto& ref : Page().renderedChoices)
            if (engine::GameObject* o = ref.get()) out.push_back(o->GetComponent<IntroChoiceView>());
        return out;
    }
    void Jump() {
        world->input().PressKey(engine::Key::Space);
        Frames(1);
        world->input().ReleaseKey(engine::Key::Space);
    }
    // Skips the typing, waits for the choices and takes the one with this text.
    void Take(const std::string& text) {
        Jump();
        Seconds(0.1 + 0.8 * static_cast<double>(Choices().size()) + 0.1);
        for (IntroChoiceView* choice : Choices()) {
            if (choice->choiceText->text == text) {
                ASSERT_TRUE(Press(choice->button)) << text << " is not interactive yet";
                return;
            }
        }
        FAIL() << "no choice \"" << text << "\"";
    }
};

TEST_F(IntroTest, LinesAreTypedOneAfterAnotherAndOnlyOrdinaryLinesAreIndented) {
    OpenIntro();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"A remark.", "\u2003First line."}));
    auto* meta = Page().renderedText[0]->GetComponent<IntroTextView>();
    auto* second = Page().renderedText[1]->GetComponent<IntroTextView>();
    EXPECT_EQ(meta->Text()->fontStyle, engine::FontStyle::Italic);
    EXPECT_TRUE(Page().isTextAnimated);
    EXPECT_TRUE(meta->Typewriter()->typing());
    EXPECT_FALSE(second->Typewriter()->typing()) << "the second line waits for the first";
    EXPECT_EQ(second->Group()->alpha, 0);
    Seconds(3);
    EXPECT_FALSE(Page().isTextAnimated);
    EXPECT_EQ(second->Group()->alpha, 1);
    ASSERT_EQ(Choices().size(), 1u);
    EXPECT_GT(Choices()[0]->alpha(), 0.99f);
}

// The reader's reveal speed paces the typewriter: instant shows the lines whole, and each
// slower speed takes longer to type the same two lines.
TEST_F(IntroTest, TheRevealSpeedPacesTheTypewriter) {
    std::vector<int> framesToType;  // from the scene's load until both lines are typed
    for (int speed : {3, 2, 1, 0}) {
        SCOPED_TRACE(speed);
        Restart();  // the old world saves its settings on the way out: write ours after
        Settings s;
        s.revealSpeedValue = speed;
        files->Save(s, SettingsManager::FILE_NAME);
        prefs->SetLanguage("en");
        Load(SceneNames::INTRO);
        int frames = 0;
        while ((Page().renderedText.empty() || Page().isTextAnimated) && frames < 900) {
            Frames(1);
            ++frames;
        }
        ASSERT_FALSE(Page().isTextAnimated);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"A remark.", "\u2003First line."}));
        framesToType.push_back(frames);
    }
    EXPECT_LT(framesToType[0], framesToType[1]) << "instant before fast";
    EXPECT_LT(framesToType[1], framesToType[2]) << "fast before normal";
    EXPECT_LT(framesToType[2], framesToType[3]) << "normal before slow";
    EXPECT_GT(framesToType[3] - framesToType[0], 45) << "slow: about 0.05 s a character for twenty-one";
}

// Auto-continue on the intro: the lone "Continue." is taken after a pause for the two
// lines ("A remark." and "First line.", 20 characters: 2 + 20/15 s), and only when it is on.
TEST_F(IntroTest, AutoContinueTakesTheLoneContinueAfterAReadingPause) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        Restart();
        Settings s;
        s.autoAdvanceValue = on;
        files->Save(s, SettingsManager::FILE_NAME);
        OpenIntro();
        Jump();
        Seconds(0.1 + 0.8);  // the lone choice fades in
        ASSERT_EQ(Choices().size(), 1u);
        ASSERT_EQ(Choices()[0]->choiceText->text, "Continue.");
        Seconds(2.0 + 20.0 / 15.0 - 0.2);
        EXPECT_EQ(Lines().size(), 2u) << "too early";
        Seconds(0.4);
        if (on) {
            EXPECT_GT(Lines().size(), 2u) << "continued: the next lines are appended";
        } else {
            Seconds(20);
            EXPECT_EQ(Lines().size(), 2u);
        }
    }
}

TEST_F(IntroTest, JumpShowsEveryLineAndTheChoicesFadeInInTurn) {
    OpenIntro();
    Take("Continue.");
    ASSERT_EQ(Choices().size(), 3u);
    ASSERT_TRUE(Page().isTextAnimated);
    Jump();
    EXPECT_FALSE(Page().isTextAnimated);
    for (auto& ref : Page().renderedText) EXPECT_FALSE(ref->GetComponent<IntroTextView>()->Typewriter()->typing());
    auto alphas = [&] {
        std::vector<float> a;
        for (IntroChoiceView* c : Choices()) a.push_back(c->alpha());
        return a;
    };
    // One frame has passed since the skip; times below count from the skip.
    Frames(2);  // 0.05 s
    EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 0}));
    Frames(6);  // 0.15 s
    EXPECT_GT(alphas()[0], 0);
    EXPECT_EQ(alphas()[1], 0);
    Frames(42);  // 0.85 s
    EXPECT_EQ(alphas()[1], 0);
    Frames(6);  // 0.95 s
    EXPECT_GT(alphas()[1], 0);
    Frames(42);  // 1.65 s
    EXPECT_EQ(alphas()[2], 0);
    Frames(6);  // 1.75 s
    EXPECT_GT(alphas()[2], 0);
}

TEST_F(IntroTest, TapOnTheTextSkipsTheTypingAndADragDoesNot) {
    OpenIntro();
    engine::GameObject* scroll = Page().introScrollView ? &Page().introScrollView->gameObject() : nullptr;
    ASSERT_NE(scroll, nullptr);
    auto* rect = scroll->GetComponent<engine::RectTransform>();
    const engine::UiRect area = rect->canvasRect();
    auto screen = [&](float dy) {
        return rect->canvas()->CanvasToScreen({area.x + area.width / 2, area.y + area.height / 2 + dy});
    };
    world->input().PressMouse(engine::MouseButton::Left, screen(0));
    Frames(1);
    world->input().MoveMouse(screen(200));
    Frames(1);
    world->input().ReleaseMouse(engine::MouseButton::Left, screen(200));
    Frames(1);
    EXPECT_TRUE(Page().isTextAnimated) << "a drag scrolls; it does not skip";
    world->input().PressMouse(engine::MouseButton::Left, screen(0));
    Frames(1);
    world->input().ReleaseMouse(engine::MouseButton::Left, screen(0));
    Frames(1);
    EXPECT_FALSE(Page().isTextAnimated);
    for (auto& ref : Page().renderedText) EXPECT_FALSE(ref->GetComponent<IntroTextView>()->Typewriter()->typing());
}

TEST_F(IntroTest, ContinueAppendsOtherChoicesClearIncludingTheLocalizedContinueText) {
    OpenIntro();
    Take("Continue.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A remark.", "\u2003First line.", "\u2003Second line."}));
    Take("Two");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"\u2003Two taken."}));
    // "Onward." is the story's own continue text, but the intro compares with "Continue.".
    Take("Onward.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"\u2003Last words."}));
}

TEST_F(IntroTest, MarkerIsNeverShownAndOffersCharacterCreation) {
    OpenIntro();
    Take("Continue.");
    Take("One");
    Take("Onward.");
    for (const std::string& line : Lines()) EXPECT_EQ(line.find(">>>"), std::string::npos) << line;
    EXPECT_TRUE(Page().isCharacterCreate);
    ASSERT_EQ(Choices().size(), 1u);
    EXPECT_EQ(Choices()[0]->choiceText->text, "Create your character");
    Take("Create your character");
    Frames(90);
    EXPECT_EQ(Scene(), SceneNames::MAIN);
    EXPECT_TRUE(Gamebook().Story().CurrentPathString().starts_with("character_creation"));
    Gamebook().Story().ContinueMaximally();
    EXPECT_EQ(Gamebook().Story().CurrentChoices().at(0).text, "Go");
}

TEST_F(IntroTest, WithoutTheMarkerTheEndRestartsTheIntroInPlace) {
    OpenIntro();
    Gamebook().Story().ChoosePathString("no_marker");
    Page().RefreshView();
    ASSERT_EQ(Choices().size(), 1u);
    Take(INTRO_RESTART_TEXT);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A remark.", "\u2003First line."}));
    EXPECT_EQ(Scene(), SceneNames::INTRO);
}

TEST_F(IntroTest, RefreshWithoutALineStillRevealsItsChoices) {
    OpenIntro();
    Gamebook().Story().ChoosePathString("only_choices");
    Page().RefreshView();
    Seconds(2);
    // The story stands at its choices: a second refresh prints nothing.
    Page().RefreshView();
    EXPECT_TRUE(Lines().empty());
    Seconds(2);
    ASSERT_EQ(Choices().size(), 2u);
    EXPECT_GT(Choices()[1]->alpha(), 0.99f) << "with nothing to type, the choices must come at once";
    EXPECT_FALSE(Page().isTextAnimated);
}

TEST_F(IntroTest, IntroStartsFromTheBeginningWhateverPathTheStoryWasSentTo) {
    prefs->SetLanguage("en");
    Load(SceneNames::MENU);
    ASSERT_TRUE(Gamebook().JumpTo("travel_to_doria"));
    Load(SceneNames::INTRO);
    Seconds(0.7);
    EXPECT_EQ(Lines().front(), "A remark.");
}

TEST_F(IntroTest, SkipButtonTappedTwiceLoadsTheMainSceneOnce) {
    OpenIntro();
    engine::Button* skip = IntroController::Instance->skipIntroBtn;
    EXPECT_EQ(skip->gameObject().GetComponentInChildren<engine::Label>()->text, "Skip intro");
    ASSERT_TRUE(Press(skip));
    EXPECT_EQ(skip->onClick.listenerCount(), 0u);
    Frames(30);
    Press(skip);
    Frames(60);
    EXPECT_EQ(Scene(), SceneNames::MAIN);
    Frames(60);
    EXPECT_EQ(Scene(), SceneNames::MAIN);
}

TEST_F(IntroTest, HeaderTypesTheTitleThenCyclesThreeDotsThreeTimes) {
    OpenIntro();
    HeaderTextView& header = *Page().headerTextView;
    ASSERT_TRUE(header.isPlaying);
    const std::string full = header.labelOne + "...";
    EXPECT_EQ(header.labelOne, "Incoming");
    int dotsShown = 0;
    for (int frame = 0; frame < 2000; ++frame) {
        world->Step(DT);
        const std::string& text = header.title->text;
        ASSERT_EQ(full.compare(0, text.size(), text), 0) << "frame " << frame << ": \"" << text << "\"";
        if (text.size() == full.size()) ++dotsShown;
    }
    EXPECT_GT(dotsShown, 0);
    EXPECT_EQ(header.repeat, 3);
    EXPECT_EQ(header.title->text, header.labelOne) << "the header ends without dots";
}

// Reading aloud in the intro, as on the story page: the typed lines in order, then the
// numbered choices, the marker on the one heard; a choice stops it and the new lines are
// read.
TEST_F(IntroTest, ReadAloudLinesThenNumberedChoicesAndAChoiceStopsIt) {
    RunSpeech run;
    ASSERT_TRUE(run.synth.available()) << run.synth.problem();
    ProvideSpeech(run);
    std::vector<std::pair<int, std::string>> heard;
    std::vector<bool> markedRight;
    OpenIntro();
    SpeechManager& speech = *SpeechManager::Instance;
    heard.emplace_back(speech.SpeakingTag(), speech.SpeakingText());
    engine::Subscription spy = speech.SpeakingChanged.Subscribe([&](int tag) {
        heard.emplace_back(tag, speech.SpeakingText());
        bool right = true;
        for (std::size_t i = 0; i < Page().renderedText.size(); ++i)
            if (engine::GameObject* o = Page().renderedText[i].get()) right &= HasSpeakingMarker(*o) == (static_cast<int>(i) == tag);
        for (std::size_t i = 0; i < Page().renderedChoices.size(); ++i)
            if (engine::GameObject* o = Page().renderedChoices[i].get()) right &= HasSpeakingMarker(*o) == (1000 + static_cast<int>(i) == tag);
        markedRight.push_back(right);
    });
    StepUntil([&] { return heard.back().first == SpeechManager::NO_TAG; }, 60 * 20);
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "A remark."}, {1, "First line."}, {1000, "1. Continue."}, {SpeechManager::NO_TAG, ""}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(std::count(markedRight.begin(), markedRight.end(), false), 0) << "the marker was not on the one heard";
    // Taking a choice while the lines are read cuts them off: the new line comes at once.
    heard.clear();
    Take("Continue.");
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(speech.SpeakingText(), "Second line.");
    spy = {};
    DropWorld();  // the speech manager's worker thread stops before the synth it uses goes
}

}  // namespace
}  // namespace Kelvane::testing
