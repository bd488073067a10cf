#pragma once
// The one button click of the whole game. Every button handler of every scene calls
// PlayClickSound (first, or, in the modal dialog, after its action and Hide).
//
// The sound manager serves it: it provides itself as the ClickSound service
// (world.services().Provide<ClickSound>(*this)) and withdraws when it is destroyed. With
// no service provided the click is silent, so scenes and tests run without audio.

namespace engine {
class World;
}

namespace Kelvane {

class ClickSound {
public:
    virtual ~ClickSound() = default;
    // Plays the button click (a short effect at a slightly random pitch).
    virtual void AudioBtnClick() = 0;
};

// Plays the click through the provided ClickSound service; does nothing without one.
void PlayClickSound(engine::World& world);

}  // namespace Kelvane
