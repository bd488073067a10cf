#pragma once
// A test player that sees the screen and plays with one device only: a game controller
// (SDL's virtual joystick, read by the game as any plugged-in pad) or the keyboard (key
// events pushed into SDL's queue). It never touches the game's objects: it reads them to
// decide, and acts only through the device, by walking the visible focus to the control
// it wants and pressing it, as a reader without a mouse does.
//
// Its route: English on the language choice, a new game, the intro's first choices and
// character creation, the story's first choices up to the tutorial battle, the battle
// (the autoplay's path policy, one d-pad press or arrow key a turn) and its victory
// window, and back to the story page.

#include <SDL.h>

#include <string>

#include "MainLoop.h"

namespace engine {
class Selectable;
}

namespace Kelvane::testing {

enum class Device { Pad, Keys };

class PadPilot {
public:
    // Attaches the virtual controller for Device::Pad (the game picks it up as plugged in).
    PadPilot(MainLoop& loop, Device device);
    ~PadPilot();
    PadPilot(const PadPilot&) = delete;
    PadPilot& operator=(const PadPilot&) = delete;

    // Call before each frame's events are pumped (MainLoop::beforeFrame).
    void Frame();

    bool done() const { return done_; }
    bool battleWon() const { return battleWon_; }
    int presses() const { return presses_; }
    // What it was doing when it gave up or stopped, for a failure message.
    const std::string& where() const { return where_; }
    SDL_JoystickID padId() const { return padId_; }

private:
    enum class Act { Up, Down, Left, Right, Press, Back, Skip, Next };
    void Tap(Act act);
    void Send(Act act, bool down);
    void Walk(engine::Selectable* target);
    void Decide();
    void DecideBattle();
    void DecideStory();

    MainLoop& loop_;
    Device device_;
    SDL_Joystick* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    bool held_ = false;
    Act heldAct_ = Act::Press;
    int wait_ = 0;
    bool sawBattle_ = false;
    bool battleWon_ = false;
    bool done_ = false;
    bool triedOtherAxis_ = false;
    const engine::Selectable* lastFocus_ = nullptr;
    int presses_ = 0;
    std::string where_;
};

}  // namespace Kelvane::testing
