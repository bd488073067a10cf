#pragma once
// Kelvane::StoryAutoplay: plays the main scene's story page by simulated input, for tests
// and bug reports. At each choice point it takes choice K = (choices taken so far) mod
// (choices offered), pressing the number key K + 1 (or Down K + 1 times and Enter past
// nine), or the next open one when choice K is locked; where story buttons stand instead it
// presses the battle or tutorial-battle button (the battle scene's own autoplay plays it),
// opens the world map or the secrets window and chooses there (WindowAutoplay.h), or else
// presses the one that keeps the story in the main scene ("go back"). With a tour it first
// opens every side window once when it reaches the main scene, and once a run, three
// choices after the first checkpoint was stored, restarts from the first stored
// checkpoint through the checkpoints window and plays on from there. It waits until the choices have faded in, as a reader
// would, and stops after N choices (once the page after the last one is shown), at the
// end of the story, when only a button that leaves the main scene is offered, or when
// nothing happens for a long while.
//
// The transcript is JSON lines, written through `write` as they happen:
//   {"line": TEXT, "kind": "ordinary"|"meta"|"icon", "icon": NAME}  a displayed line
//   {"command": NAME}                                              a command line
//   {"choices": [TEXT...], "pick": K}    {"buttons": [KEY...], "press": KEY}
//   {"picture": N}    {"checkpoint": ID}    {"checkpoint_load": ID}    {"stop": REASON}
// REASON is "choices", "end", "leaves-scene", "locked" (every choice locked), "stuck"
// (nothing happened for a long while, in any scene), and, from the main loop, "quit" (a
// quit request) or "frames" (the --frames limit).
//
// Choices taken elsewhere (the intro's, through CountChoice) count towards N, and the
// frames of other scenes go through OtherSceneStep, so every run ends by itself.
//
// Make it before the main scene loads (it attaches to each new story page when its scene
// has loaded, before the page's first refresh), and call BeforeStep() before every
// World::Step; it feeds the input of that frame.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "game/main/WindowAutoplay.h"

namespace engine {
class World;
}

namespace Kelvane {

class StoryView;
struct StoryPageEvent;

class StoryAutoplay {
public:
    using Writer = std::function<void(const std::string& jsonLine)>;

    StoryAutoplay(engine::World& world, int maxChoices, Writer write);

    void BeforeStep();
    // For a frame another scene's autoplay plays instead (the front end, a battle): ends
    // the run as "stuck" once `linesWritten` (the run's count of transcript lines) has not
    // changed for as long as a stuck page is given.
    void OtherSceneStep(long linesWritten);
    // A choice taken outside the story page (the intro's); it counts towards N.
    void CountChoice() { ++taken_; }
    bool ChoicesLeft() const { return taken_ < maxChoices_; }
    // Ends the run with {"stop": REASON}; later calls change nothing.
    void Stop(const std::string& reason);
    // Tours the side windows once the story page is first ready, drawing each by `shoot`.
    void SetTour(WindowAutoplay::Shooter shoot) {
        tour_ = std::move(shoot);
        tourPending_ = true;
    }
    int missionsTaken() const { return windows_.missionsTaken(); }
    bool finished() const { return finished_; }
    const std::string& stopReason() const { return stopReason_; }
    int choicesTaken() const { return taken_; }

    // The text of a JSON string literal for `text` (quotes included).
    static std::string JsonString(const std::string& text);

private:
    void Attach(StoryView& page);
    void OnPageEvent(const StoryPageEvent& event);
    bool ChoicesReady(const StoryView& page) const;
    void Decide(StoryView& page);
    void PressChoice(int position);
    bool PressButton(StoryView& page, std::string_view key);
    bool PlayWindowButtons(StoryView& page);
    void Write(const std::string& line);

    engine::World& world_;
    int maxChoices_;
    Writer write_;
    engine::Ref<StoryView> page_;
    engine::Subscription pageSub_;
    engine::Subscription sceneSub_;
    std::vector<engine::Key> keys_;  // still to press, one a frame
    engine::Key held_ = engine::Key::Unknown;
    std::vector<std::string> offered_;
    bool offeredButtons_ = false;
    bool awaitingRefresh_ = false;
    bool finished_ = false;
    std::string stopReason_;
    int taken_ = 0;
    long idleFrames_ = 0;
    long frontEndLines_ = -1;
    long frontEndIdleFrames_ = 0;
    WindowAutoplay windows_;
    WindowAutoplay::Shooter tour_;
    bool tourPending_ = false;
    int checkpointAt_ = -1;  // choices taken when the first checkpoint was stored
    bool checkpointLoaded_ = false;
};

}  // namespace Kelvane
