#pragma once
// Window keys the loop handles itself, before the game sees them: F11 and Alt+Enter switch
// between the window and full screen (the desktop's own mode, so nothing flickers through
// a mode change). The key that toggles is not passed on: Alt+Enter must not also press
// the page's Enter.
//
// The window's place and size are kept across starts as the preference "windowGeometry"
// ("x y w h"), written when the game ends in a window (not full screen) and applied at the
// next start unless --size is given (never in headless runs). A stored place on no display any more (a monitor
// unplugged) keeps the size and leaves the place to the system.

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

namespace Kelvane {

// A first press (not a key repeat) of F11, or of Enter with either Alt held.
bool IsFullscreenToggle(const SDL_Event& event);
// Switches `window` between windowed and desktop full screen; returns whether it is now
// full screen. A refusal by the video driver leaves the window as it was.
bool ToggleFullscreen(SDL_Window* window);

// The help overlay's keys, also handled by the loop: F1, a typed "?" or the controller's
// Back button toggle it; while it is open, Escape and the controller's B close it, and
// every other press is kept from the game (HelpKey::Swallow), so the screen below does not
// act on keys meant for the help. Releases and motion still pass, so nothing stays held.
enum class HelpKey { None, Toggle, Close, Swallow };
HelpKey HelpKeyOf(const SDL_Event& event, bool helpOpen);

// A mouse or touch event (what keyboard- and controller-only play never sends).
bool IsPointerEvent(const SDL_Event& event);

inline constexpr const char* WINDOW_GEOMETRY_KEY = "windowGeometry";
std::string FormatWindowGeometry(const SDL_Rect& r);
// The stored rectangle, or nullopt for text that is not four integers or a size outside
// 200..16384 (a damaged preference must not open a 3-pixel or a giant window).
std::optional<SDL_Rect> ParseWindowGeometry(std::string_view text);
// The window's rectangle when it is in a window; nullopt when full screen or minimized.
std::optional<SDL_Rect> CurrentWindowGeometry(SDL_Window* window);
// Sizes the window as stored, and places it there when that place is on a display.
void ApplyWindowGeometry(SDL_Window* window, const SDL_Rect& r);

}  // namespace Kelvane
