#pragma once
// Window keys the loop handles itself, before the game sees them: F11 and Alt+Enter switch
// between the window and full screen (the desktop's own mode, so nothing flickers through
// a mode change). The key that toggles is not passed on: Alt+Enter must not also press
// the page's Enter.

#include <SDL.h>

namespace Kelvane {

// A first press (not a key repeat) of F11, or of Enter with either Alt held.
bool IsFullscreenToggle(const SDL_Event& event);
// Switches `window` between windowed and desktop full screen; returns whether it is now
// full screen. A refusal by the video driver leaves the window as it was.
bool ToggleFullscreen(SDL_Window* window);

}  // namespace Kelvane
