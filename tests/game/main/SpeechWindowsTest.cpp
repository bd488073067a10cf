// Reading aloud beyond the page's lines, on the real main scene with the real synth and
// mixer: a dialog over the page is read (question, then its answers) while the page's
// reading waits, and closing it stops it and lets the page go on; the world map reads its
// title and each site the focus reaches; the line being heard is scrolled into view.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SideWindowsFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/speech/SpeechSynth.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/RectTransform.h"
#include "game/shell/FocusNavigator.h"
#include "game/shell/SpeechManager.h"
#include "game/story/ScrollView.h"

namespace Kelvane {
namespace {

using Heard = std::pair<int, std::string>;

// The main scene with speech on for the run (--speech), mixed and thrown away.
template <class Base>
class WithSpeech : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        this->beforeLoad = [this] {
            mixer_ = std::make_unique<engine::AudioMixer>(engine::AudioMixerDef{.output = engine::AudioOutput::None, .file = {}},
                                                          this->world->log());
            synth_ = std::make_unique<engine::SpeechSynth>(engine::SpeechSynthDef{}, this->world->log());
            this->world->services().Provide(*mixer_);
            this->world->services().Provide(*synth_);
            this->world->services().Provide(launch_);
        };
        this->beforeStep = [this] { mixer_->Step(Base::DT); };
    }
    void TearDown() override {
        spy_ = {};
        Base::TearDown();  // the speech manager and its worker go before the synth
        synth_.reset();
        mixer_.reset();
    }
    // Records every change of what is heard from now on.
    void Listen() {
        ASSERT_TRUE(speech().Enabled()) << speech().Problem();
        spy_ = speech().SpeakingChanged.Subscribe([this](int tag) { heard_.emplace_back(tag, speech().SpeakingText()); });
    }
    SpeechManager& speech() const { return *SpeechManager::Instance; }
    std::vector<std::string> WindowTexts() const {
        std::vector<std::string> texts;
        for (const auto& [tag, text] : heard_)
            if (tag == SpeechManager::WINDOW_TAG) texts.push_back(text);
        return texts;
    }
    void StepUntilSilent(int frames = 60 * 30) {
        this->StepUntil([this] { return speech().SpeakingTag() == SpeechManager::NO_TAG; }, frames);
    }

    SpeechLaunch launch_{.forceOn = true};
    std::unique_ptr<engine::AudioMixer> mixer_;
    std::unique_ptr<engine::SpeechSynth> synth_;
    engine::Subscription spy_;
    std::vector<Heard> heard_;
};

using SpeechDialogTest = WithSpeech<MainSceneTest>;

// A question over the page while a line is read: the line stops, the question and its
// answers are read, the page stays silent behind the dialog, and once it is answered the
// page reads on from the start of the line it was cut off in.
TEST_F(SpeechDialogTest, ADialogIsReadOverThePausedPageAndClosingItLetsThePageGoOn) {
    Open(TestStory("page"));
    Listen();
    StepUntil([&] { return page().isVisible && speech().SpeakingTag() >= 0; }, 120);
    const int cutLine = speech().SpeakingTag();
    const std::string cutText = speech().SpeakingText();
    heard_.clear();
    bool answered = false;
    modal().Choice("Leave the ship now?", [&] { answered = true; }, {});
    Step();
    EXPECT_EQ(speech().SpeakingTag(), SpeechManager::WINDOW_TAG);
    EXPECT_EQ(speech().SpeakingText(), "Leave the ship now?");
    StepUntilSilent();
    EXPECT_EQ(WindowTexts(), (std::vector<std::string>{"Leave the ship now?", "Yes", "No"}));
    for (const auto& [tag, text] : heard_) EXPECT_LT(tag, 0) << "a page line was heard over the dialog: " << text;
    StepSeconds(1);
    EXPECT_EQ(speech().SpeakingTag(), SpeechManager::NO_TAG) << "the page waits while the dialog is open";
    modal().AnswerNegative();
    Step();
    EXPECT_FALSE(answered);
    EXPECT_EQ(speech().SpeakingTag(), cutLine) << "the page goes on with the line that was cut off";
    EXPECT_EQ(speech().SpeakingText(), cutText);
}

// Closed while its question is still being read: the dialog's speech stops at once.
TEST_F(SpeechDialogTest, ClosingADialogStopsItsReading) {
    Open(TestStory("page"));
    Listen();
    StepUntilChoicesShown();
    StepUntilSilent();
    modal().Choice("A long question that takes a good while to read out loud, word after word.", {});
    Step();
    ASSERT_EQ(speech().SpeakingTag(), SpeechManager::WINDOW_TAG);
    heard_.clear();
    modal().AnswerNegative();
    Step();
    EXPECT_EQ(speech().SpeakingTag(), SpeechManager::NO_TAG);
    StepSeconds(0.5);
    EXPECT_TRUE(WindowTexts().empty()) << WindowTexts().front();
}

// The line being heard is brought into view, as the keys would scroll the page: the reader
// scrolls to the page's end while an upper line is read, and the next line heard comes
// back into sight.
TEST_F(SpeechDialogTest, TheHeardLineIsScrolledIntoView) {
    Open(TestStory("page"), "long_read");
    Listen();
    ScrollView& scroll = *page().scrollView;
    StepUntil([&] { return page().isVisible && speech().SpeakingTag() == 1; }, 60 * 20);
    ASSERT_TRUE(scroll.ContentLargerThanArea()) << "the page must overflow for this test";
    const auto inView = [&](int line) {
        engine::ForceUpdateCanvases(*world);
        const engine::UiRect area = scroll.contentRect->canvasRect();
        const engine::UiRect rect = page().renderedText[static_cast<std::size_t>(line)]->GetComponent<engine::RectTransform>()->canvasRect();
        return rect.y >= area.y - 0.5f && rect.YMax() <= area.YMax() - scroll.UITopOffset + 0.5f;
    };
    Step(2);
    EXPECT_TRUE(inView(1));
    scroll.ScrollBy(100000);  // the reader goes to the end of the page
    Step();
    ASSERT_FALSE(inView(2)) << "the next line must start out of view";
    StepUntil([&] { return speech().SpeakingTag() == 2; }, 60 * 20);
    Step(2);
    EXPECT_TRUE(inView(2));
}

using SpeechMapTest = WithSpeech<SideWindowsTest>;

// The map reads its title, then each site as the focus reaches it (its mission's task,
// rewards, time and difficulty, with the panel's captions), and the accept button by name.
TEST_F(SpeechMapTest, TheMapReadsItsTitleAndEachFocusedSite) {
    OpenWindows("board");
    StepUntil([this] { return controller().isMapFunctional; }, 600);
    Listen();
    controller().ShowUIWindow<MapView>();
    Step(2);
    ASSERT_FALSE(WindowTexts().empty());
    EXPECT_EQ(WindowTexts().front(), Text(map().uiTitle));
    auto& focus = *map().GetComponent<FocusNavigator>();
    StepSeconds(0.5);
    int sites = 0;
    for (int i = 0; i < 20 && sites < 2; ++i) {
        heard_.clear();
        Press(engine::Key::Tab);
        auto* site = focus.focused() ? focus.focused()->GetComponent<MapChoiceView>() : nullptr;
        if (!site) continue;
        ++sites;
        SCOPED_TRACE(site->pathToKnot);
        const std::shared_ptr<MissionData> mission = gamebook().MissionFromKnot(site->pathToKnot, true);
        ASSERT_TRUE(mission);
        ASSERT_FALSE(heard_.empty());
        const std::string said = heard_.back().second;
        EXPECT_EQ(heard_.back().first, SpeechManager::WINDOW_TAG);
        for (const std::string& part : {Text(map().uiTask) + ": " + mission->description, Text(map().uiRewards) + ": " + mission->rewards,
                                        Text(map().uiTime) + ": " + mission->time, mission->difficulty})
            EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
    }
    EXPECT_EQ(sites, 2);
    Press(engine::Key::Return);  // chooses the focused site: the accept button can be used
    ASSERT_TRUE(map().missionAccept->IsInteractable());
    focus.Focus(map().missionAccept);
    EXPECT_EQ(speech().SpeakingText(), SpeechManager::SpeakableText(Text(map().missionAcceptLabel)));
}

}  // namespace
}  // namespace Kelvane
