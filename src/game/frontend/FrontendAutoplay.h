#pragma once
// Kelvane::FrontendAutoplay: the front-end half of headless autoplay. Before every frame
// it plays whichever front-end scene is active as a player would: on the language scene it
// presses the button of `language`; on the menu it resumes the game in progress, else presses new game;
// on the intro it skips the typing with the Jump key and, once the choices have faded in,
// takes choice K = (intro choices taken so far) mod (choices offered) with its number
// key, and finally presses the character-creation button. The story page is left to the
// story autoplay.
//
// Transcript lines, through `write`: {"scene": NAME} at every scene load, and on the
// intro the story autoplay's forms: {"line": TEXT, "kind": ..., "icon": ...},
// {"command": NAME}, {"choices": [...], "pick": K}, {"buttons": [...], "press": KEY}.
//
// The intro's choices come out of the run's budget (Budget): with none left at a choice
// point it takes none and calls outOfChoices, so an intro that loops cannot play on for
// ever.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"

namespace engine {
class World;
}

namespace Kelvane {

class IntroView;

class FrontendAutoplay {
public:
    using Writer = std::function<void(const std::string& jsonLine)>;

    // The run's choice budget, shared with the story page's autoplay. Unset hooks mean
    // no limit.
    struct Budget {
        std::function<bool()> mayChoose;     // a choice may be taken now
        std::function<void()> chose;         // one was taken
        std::function<void()> outOfChoices;  // a choice point came with none left
    };

    // Make it before the first scene loads, so the first {"scene"} line is written.
    FrontendAutoplay(engine::World& world, std::string language, Writer write, Budget budget = {});

    // Feeds this frame's input. Returns true while a front-end scene is active.
    bool BeforeStep();
    int choicesTaken() const { return taken_; }

    static std::string JsonString(const std::string& text);

private:
    void OnIntroRefreshed(IntroView& page);
    void PlayIntro(IntroView& page);
    void PlayMenu();
    void Tap(engine::Key key);
    void Write(const std::string& line);

    engine::World& world_;
    std::string language_;
    Writer write_;
    Budget budget_;
    engine::Subscription sceneSub_, refreshSub_;
    engine::Ref<IntroView> page_;
    engine::Key held_ = engine::Key::Unknown;
    bool acted_ = false;      // this scene's one-off action is done
    bool awaiting_ = false;   // a choice was taken; wait for the next refresh
    int taken_ = 0;
};

}  // namespace Kelvane
