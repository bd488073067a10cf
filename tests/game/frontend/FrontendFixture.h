#pragma once
// The World of WorldFixture made for every test, the front-end scenes registered, and a
// stand-in for the main scene (its real layout belongs to the story
// page) that records nothing but its arrival.

#include <filesystem>
#include <string>

#include "common/WorldFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/speech/SpeechSynth.h"
#include "engine/widgets/Selectable.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/IntroView.h"
#include "game/gamebook/GamebookManager.h"
#include "game/shell/SceneNames.h"
#include "game/shell/SpeechManager.h"
#include "game/shell/StorySources.h"

namespace Kelvane::testing {

inline std::filesystem::path FrontendStory() { return std::filesystem::path(FRONTEND_TEST_STORIES) / "frontend.json"; }

// Speech on for a run (--speech) with the real synth, its sound mixed and thrown away. The
// test drops the world before this goes: the speech manager's worker uses the synth.
struct RunSpeech {
    engine::Log log{false};
    engine::AudioMixer mixer{engine::AudioMixerDef{.output = engine::AudioOutput::None, .file = {}}, log};
    engine::SpeechSynth synth{engine::SpeechSynthDef{}, log};
    SpeechLaunch launch{.forceOn = true};
};

class FrontendFixture : public test_support::WorldFixture {
public:  // the rows of table tests drive the fixture from outside
    FrontendFixture() : WorldFixture("kelvane-frontend") {}

    void SetUp() override {
        WorldFixture::SetUp();
        MakeWorld();
    }

    // A second run of the program on the same data folder.
    void Restart() {
        DropWorld();
        MakeWorld();
    }

    void MakeWorld() {
        WorldFixture::MakeWorld();
        sources.en = sources.bg = sources.ru = story;
        world->services().Provide(sources);
        RegisterFrontendScenes(world->scenes());
        world->scenes().RegisterLayout(SceneNames::MAIN, [](engine::Scene& scene) { scene.CreateObject("MainStandIn"); });
    }
    // Provides `speech` to the world, for the scenes loaded after this.
    void ProvideSpeech(RunSpeech& speech) {
        world->services().Provide(speech.mixer);
        world->services().Provide(speech.synth);
        world->services().Provide(speech.launch);
        beforeStep = [this, &speech] { speech.mixer.Step(DT); };
    }
    // Space: the intro's typed reveal is shown whole at once.
    void SkipIntroReveal() {
        world->input().PressKey(engine::Key::Space);
        Frames(1);
        world->input().ReleaseKey(engine::Key::Space);
    }
    // In the intro: takes the first choice on each page, its reveal skipped, until the story
    // asks for the character. False (with the failure added) when it never does.
    bool WalkIntroToCharacterCreation() {
        auto* intro = world->FindComponent<IntroView>();
        if (!intro) {
            ADD_FAILURE() << "no intro";
            return false;
        }
        for (int page = 0; page < 8 && !intro->isCharacterCreate; ++page) {
            auto* choice = intro->renderedChoices.empty() ? nullptr : intro->renderedChoices.front()->GetComponent<IntroChoiceView>();
            if (!choice || !Press(choice->button)) {
                ADD_FAILURE() << "the intro offers no choice to take on page " << page;
                return false;
            }
            Seconds(0.5);
            SkipIntroReveal();
            Seconds(3.0);
        }
        if (!intro->isCharacterCreate) ADD_FAILURE() << "the intro never offered character creation";
        return intro->isCharacterCreate;
    }
    void Load(const char* scene) {
        world->scenes().LoadScene(scene);
        Step();
    }
    // The front-end tests' names for Step, StepSeconds and ActiveScene.
    void Frames(int n) { Step(n); }
    void Seconds(double seconds) { StepSeconds(seconds); }
    std::string Scene() const { return ActiveScene(); }

    using WorldFixture::Press;
    // A pointer click: raised only when the button takes input, as the toolkit does.
    static bool Press(engine::Button* button) {
        if (!button || !button->IsInteractable()) return false;
        button->onClick.Invoke();
        return true;
    }
    static GamebookManager& Gamebook() {
        GamebookManager* gm = GamebookManager::Instance.get();
        EXPECT_NE(gm, nullptr) << "no gamebook manager";
        return *gm;
    }
    bool SaveExists(const std::string& name) const { return std::filesystem::exists(dir / (name + ".sav")); }

    std::filesystem::path story = FrontendStory();
    StorySources sources;
};

}  // namespace Kelvane::testing
