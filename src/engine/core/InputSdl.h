#pragma once
// The SDL edge of the engine core: turns SDL events into Input calls and application
// events. This is the only part of engine_core that sees SDL (in InputSdl.cpp); the app
// calls it for every polled event before World::Step.

#include "engine/core/Input.h"
#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class World;

// Translates SDL's key code to ours; Key::Unknown for keys the engine does not name.
Key KeyFromSdl(int sdlKeycode);

// The key a game controller button acts as, so every screen answers a controller as it
// answers the keyboard: A is Enter, B is Escape, X is Space (show the rest of a page), Back
// is F1 (the help), the left and right shoulders are Page Up and Page Down. Key::Unknown for
// the others (the d-pad is read as PadButton).
Key KeyFromPadButton(int sdlButton);

// Feeds one event into `input`: key down/up (repeats ignored), game controller buttons
// (KeyFromPadButton, the d-pad as PadButton), both sticks, controllers added (opened) and
// removed (closed, and all they held released), mouse motion, buttons and wheel, finger down/motion/up (SDL's normalized positions are scaled by `windowSize`),
// text input. Mouse events SDL synthesizes from touches are ignored, as the touches
// themselves arrive. Returns true when the event was input.
bool FeedSdlEvent(Input& input, const SDL_Event& event, Vector2 windowSize);

// FeedSdlEvent, plus the application events: focus lost (also releases all input), focus
// gained, render targets or the render device reset (renderTargetsLost), and SDL_QUIT as
// World::RequestQuit(). Returns true when the event was used.
bool DispatchSdlEvent(World& world, const SDL_Event& event, Vector2 windowSize);

}  // namespace engine
